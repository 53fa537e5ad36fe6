// A saved request goes out as it was saved; members the saved state lacks are left as built.
#include "Nimbrel/Utils/RestorableRequestBuilder.h"

#include "Nimbrel/Utils/RequestData.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Utils
{
RestorableRequestBuilder::RestorableRequestBuilder(const Object* owner, const nlohmann::json& savedState)
    : RequestBuilder(owner, 0.0f), m_SavedState(std::make_unique<nlohmann::json>(savedState))
{}

RestorableRequestBuilder::~RestorableRequestBuilder() = default;

RequestData& RestorableRequestBuilder::Build(RequestSender* sender)
{
    RequestData& request = RequestBuilder::Build(sender);
    nlohmann::json& body = request.GetBody();
    nlohmann::json& data = body["data"];
    // The saved state came from a file of an earlier run: a member of the wrong kind is left out.
    const nlohmann::json& saved = m_SavedState->is_object() ? *m_SavedState : nlohmann::json::object();
    auto cmd = saved.find("cmd");
    body["cmd"] = cmd != saved.end() && cmd->is_string() ? *cmd : nlohmann::json("");
    auto pid = saved.find("pid");
    if (pid != saved.end() && pid->is_string())
        data["pid"] = *pid;
    else
        data.erase("pid");
    auto sess = saved.find("sess");
    if (sess != saved.end() && sess->is_object())
        data["sess"] = *sess;
    else if (sess != saved.end())
        data.erase("sess");
    // A request that went out before goes again with its own index: the server then knows it.
    auto index = saved.find("ri");
    if (index != saved.end() && index->is_number_unsigned() && index->get<uint64_t>() != 0)
        data["ri"] = *index;
    else if (index != saved.end())
        data.erase("ri");
    auto ccd = saved.find("ccd");
    request.GetPayloads() = ccd != saved.end() && ccd->is_array() ? *ccd : nlohmann::json::array();
    auto blobs = saved.find("blobs");
    if (blobs != saved.end() && !blobs->is_null() && !blobs->empty())
        data["blobs"] = *blobs;
    data["ccd"] = request.GetPayloads();
    return request;
}
}
}

// A request's copy for the state saver.
#include "Nimbrel/Utils/SavedRequest.h"

#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestData.h"

namespace Nimbrel
{
namespace Utils
{
SavedRequest SavedRequest::From(RequestBuilder& builder, bool sent)
{
    SavedRequest saved;
    RequestData& data = builder.GetRequestData();
    saved.commands.assign(data.GetCommands().begin(), data.GetCommands().end());
    saved.payloads = data.GetPayloads();
    for (const auto& [blob, text] : builder.GetBlobTable())
        saved.blobs[blob->GetName()] = text;
    saved.playerId = builder.GetPlayerId();
    if (!sent)
        return saved;
    saved.sent = true;
    const nlohmann::json& body = data.GetBody();
    const auto members = body.find("data");
    if (members == body.end() || !members->is_object())
        return saved;
    if (const auto sess = members->find("sess"); sess != members->end())
        saved.sess = *sess;
    if (const auto index = members->find("ri");
        index != members->end() && index->is_number_integer() && index->get<int64_t>() >= 0)
        saved.index = index->get<uint64_t>();
    if (const auto pid = members->find("pid"); pid != members->end() && pid->is_string())
        saved.playerId = pid->get<std::string>();
    return saved;
}
}
}

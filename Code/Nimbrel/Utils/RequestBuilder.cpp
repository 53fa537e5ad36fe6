// The request body of a batch.
#include "Nimbrel/Utils/RequestBuilder.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Context/SessionData.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestSender.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Nimbrel
{
namespace Utils
{
namespace
{
bool IsEmptyPayload(const nlohmann::json& payload)
{
    return payload.is_null() || (payload.is_object() && payload.empty()) ||
           (payload.is_array() && payload.empty());
}
}

RequestBuilder::RequestBuilder(const Object* owner, float delay)
    : Object(owner), m_RequestData(std::make_unique<RequestData>()), m_Delay(delay), m_RemainingDelay(delay)
{}

RequestBuilder::~RequestBuilder() = default;

void RequestBuilder::AddCommand(Commands::BaseCommand* command, const nlohmann::json* payload, void* userData)
{
    m_RequestData->AddCommand(command, payload, userData);
}

size_t RequestBuilder::GetCommandCount() const
{
    return m_RequestData->GetCommands().size();
}

void RequestBuilder::Update(float elapsed)
{
    if (m_RemainingDelay > 0.0f)
        m_RemainingDelay -= elapsed;
}

RequestData& RequestBuilder::Build(RequestSender*)
{
    nlohmann::json& body = m_RequestData->GetBody();
    const Context::Settings* settings = GetSettings();
    body["v"] = settings != nullptr ? settings->GetApiVersion() : std::string();
    std::string names;
    for (const Commands::BaseCommand* command : m_RequestData->GetCommands())
        names += (names.empty() ? "" : ":") + command->GetName();
    body["cmd"] = names;
    nlohmann::json data = nlohmann::json::object();
    if (!m_BlobTable.empty()) {
        nlohmann::json blobs = nlohmann::json::object();
        std::vector<Context::Blob*> uploaded;
        for (const auto& [blob, text] : m_BlobTable) {
            blobs[blob->GetName()] = text;
            uploaded.push_back(blob);
        }
        // The reply's outcomes reach the blobs in the order of their names, as "blobs" lists them,
        // not in the order of their addresses.
        std::sort(uploaded.begin(), uploaded.end(),
                  [](const Context::Blob* a, const Context::Blob* b) { return a->GetName() < b->GetName(); });
        m_RequestData->SetBlobs(std::move(uploaded));
        data["blobs"] = std::move(blobs);
    }
    data["gv"] = settings != nullptr ? settings->GetGameVersion() : std::string();
    Context::SessionData* session = GetSession() != nullptr ? GetSession()->GetSessionData() : nullptr;
    if (session != nullptr && !session->GetSid().empty()) {
        nlohmann::json sess = {{"sid", session->GetSid()}};
        const uint64_t playTime = session->GetActiveTime(true);
        if (playTime != 0) {
            sess["t"] = static_cast<double>(playTime);
            sess["p"] = session->GetPauseCount();
        }
        data["sess"] = std::move(sess);
    }
    if (GetDLC() != nullptr) {
        const std::string cid = GetDLC()->GetCid();
        if (!cid.empty())
            data["cid"] = cid;
    }
    if (settings != nullptr && settings->IsSandbox())
        data["sandbox"] = true;
    if (!m_PlayerId.empty())
        data["pid"] = m_PlayerId;
    for (const nlohmann::json& payload : m_RequestData->GetPayloads()) {
        if (!IsEmptyPayload(payload)) {
            data["ccd"] = m_RequestData->GetPayloads();
            break;
        }
    }
    if (session != nullptr && session->GetRequestIndex() != 0)
        data["ri"] = session->GetRequestIndex();
    if (GetManager() != nullptr) {
        for (Modules::BaseModule* module : GetManager()->GetModules())
            module->OnBuildRequest(data);
    }
    if (m_Force)
        data["force"] = true;
    body["data"] = std::move(data);
    return *m_RequestData;
}

void RequestBuilder::AddBlob(Context::Blob* blob, int saveMode)
{
    const std::string& text = blob->GetDataText();
    m_BlobTable[blob] = text.empty() ? std::string("null") : text;
    Context::Session* session = GetSession();
    if (session != nullptr && session->GetState() != Context::SessionState::None && session->GetRequestSender())
        session->GetRequestSender()->GetStateSaver().RequestSave(saveMode);
}

void RequestBuilder::Clear()
{
    m_BlobTable.clear();
    m_RequestData = std::make_unique<RequestData>();
}
}
}

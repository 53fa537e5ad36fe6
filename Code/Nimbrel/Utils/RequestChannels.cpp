#include "Nimbrel/Utils/RequestChannels.h"

#include "Nimbrel/Context/Blob.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Plinth/JsonInput.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr const char* kEventsBlobName = "evnt";

const std::string* TextMember(const nlohmann::json& item, const char* key)
{
    if (!item.is_object())
        return nullptr;
    auto it = item.find(key);
    return it != item.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

nlohmann::json& DataOf(RequestData& request)
{
    nlohmann::json& data = request.GetBody()["data"];
    if (!data.is_object())
        data = nlohmann::json::object();
    return data;
}

struct AttributionField
{
    size_t index;
    const char* key;
};
// A batch of events is compressed into the blobs' one work buffer: more than that can never be sent.
constexpr size_t kMaxPendingEventBytes = Context::Blob::kWorkBufferSize;

const AttributionField kAttributionKeys[] = {
    {0, "trackerToken"}, {2, "network"},    {3, "campaign"}, {4, "adgroup"},
    {5, "creative"},     {6, "clickLabel"}, {7, "adid"},
};
}

RequestChannels::RequestChannels(const Object* owner)
    : m_Owner(owner), m_Events(owner, kEventsName, kMaxPendingEventBytes),
      m_PlayerData(owner, kPlayerDataName), m_Attribution(owner, kAttributionName),
      m_EventsBlob(std::make_unique<Context::Blob>(owner, kEventsBlobName, true, false))
{}

RequestChannels::~RequestChannels() = default;

void RequestChannels::LogEvent(const nlohmann::json& event)
{
    if (m_Owner->GetSettings()->GetEventsVersion() < 2) {
        if (BaseConsole* console = m_Owner->GetConsole())
            console->Log(BaseConsole::Error,
                         "RequestSender::LogEvent('<red>You cannot send V2 events. Set "
                         "manager.GetSettings().SetEventsVersion(2) and read documentation.</>')");
        return;
    }
    AddEvent(nlohmann::json::array({m_Owner->GetSettings()->GetGameVersion(), event}));
}

void RequestChannels::LogEventV1(const std::string& type, const std::string& eventClass,
                                 const std::string& event, const std::string& modifier,
                                 const std::string& action, int64_t value)
{
    AddEvent(nlohmann::json::array(
        {m_Owner->GetSettings()->GetGameVersion(), type, eventClass, event, modifier, action, value}));
}

void RequestChannels::AddEvent(nlohmann::json fields)
{
    const uint64_t now = m_Owner->GetUtils()->GetHelper()->GetTimestamp(false);
    fields.insert(fields.begin(), now);
    m_Events.Add(std::to_string(now), CompactText(fields));
}

void RequestChannels::AddPlayerData(const std::string& key, const std::string& value)
{
    m_PlayerData.Add(key, value);
}

std::string RequestChannels::EventsText(const nlohmann::json& batch)
{
    nlohmann::json texts = nlohmann::json::array();
    if (batch.is_array()) {
        for (const nlohmann::json& item : batch) {
            const std::string* key = TextMember(item, "key");
            const std::string* value = TextMember(item, "val");
            if (key == nullptr || value == nullptr)
                continue;
            if (!value->empty() && value->front() == '[')
                texts.push_back(*value);
            else
                texts.push_back(*key + "," + *value);
        }
    }
    return CompactText(texts);
}

void RequestChannels::AttachEvents(RequestData& request)
{
    const nlohmann::json batch = m_Events.TakeBatch();
    if (batch.empty())
        return;
    const std::string text = EventsText(batch);
    // A text that the blob could not pack would leave its previous data text behind: send nothing
    // rather than old events.
    if (!m_EventsBlob->Update(text.data(), text.size()))
        return;
    DataOf(request)["evnt"] = m_EventsBlob->GetDataText();
}

nlohmann::json RequestChannels::PlayerDataObject(const nlohmann::json& batch)
{
    nlohmann::json update = nlohmann::json::object();
    if (batch.is_array()) {
        for (const nlohmann::json& item : batch) {
            const std::string* key = TextMember(item, "key");
            const std::string* value = TextMember(item, "val");
            if (key != nullptr && value != nullptr)
                update[*key] = *value;
        }
    }
    return update;
}

void RequestChannels::AttachPlayerData(RequestData& request)
{
    const nlohmann::json batch = m_PlayerData.TakeBatch();
    if (batch.empty())
        return;
    DataOf(request)["upd"] = PlayerDataObject(batch);
}

nlohmann::json RequestChannels::AttributionObject(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    if (fields.size() != kAttributionFields)
        return nullptr;
    nlohmann::json attribution = nlohmann::json::object();
    for (const AttributionField& field : kAttributionKeys) {
        if (!fields[field.index].empty())
            attribution[field.key] = fields[field.index];
    }
    return attribution;
}

void RequestChannels::AttachAttribution(RequestData& request)
{
    AttachAttribution(request, Utils::GetAttribution());
}

void RequestChannels::AttachAttribution(RequestData& request, const std::string& current)
{
    Utils& utils = *m_Owner->GetUtils();
    const std::string stored = utils.GetStoredString(kAttributionKey);
    if (!current.empty() && current != stored) {
        m_Attribution.Add("data", current);
        utils.SetStoredString(kAttributionKey, current);
    }
    if (m_Attribution.TakeBatch().empty())
        return;
    nlohmann::json attribution = AttributionObject(current.empty() ? stored : current);
    if (!attribution.is_null())
        DataOf(request)["adjust"] = std::move(attribution);
}

void RequestChannels::Confirm()
{
    m_Events.Confirm();
    m_PlayerData.Confirm();
    m_Attribution.Confirm();
}

void RequestChannels::RecordFailure(int32_t code, const std::string& message)
{
    if (!m_Owner->GetSettings()->IsErrorLogEnabled())
        return;
    Utils& utils = *m_Owner->GetUtils();
    BaseConsole* console = m_Owner->GetConsole();
    nlohmann::json errors = nlohmann::json::array();
    const std::string text = utils.GetStoredString(kErrorCacheKey);
    if (!text.empty()) {
        try {
            nlohmann::json parsed = Plinth::ParseJson(text, "the stored error cache", true);
            if (parsed.is_array()) {
                errors = std::move(parsed);
            } else if (console != nullptr) {
                console->Log(BaseConsole::Warning,
                             "RequestSender::Failed Nimbrel errors is not array. Reset.");
            }
        } catch (const nlohmann::json::exception& e) {
            if (console != nullptr)
                console->Log(BaseConsole::Warning,
                             "RequestSender::Failed failed to parse Nimbrel errors from cache: %s", e.what());
        }
    }
    // A stored cache longer than ours came from elsewhere: it is cut to size as well.
    while (errors.size() >= kErrorCacheSize)
        errors.erase(errors.begin());
    errors.push_back({{"error", message}, {"code", code}, {"ts", utils.GetHelper()->GetTimestamp(false)}});
    utils.SetStoredString(kErrorCacheKey, CompactText(errors));
}

nlohmann::json RequestChannels::GetReportData(uint64_t averageDurationMs) const
{
    nlohmann::json report = {{"avgrd", averageDurationMs}};
    const std::string text = m_Owner->GetUtils()->GetStoredString(kErrorCacheKey);
    if (text.empty())
        return report;
    BaseConsole* console = m_Owner->GetConsole();
    try {
        nlohmann::json parsed = Plinth::ParseJson(text, "the stored error cache", true);
        if (parsed.is_array())
            report["errors"] = std::move(parsed);
        else if (console != nullptr)
            console->Log(BaseConsole::Warning,
                         "RequestSender::Send Nimbrel errors is not array. Not attaching errors.");
    } catch (const nlohmann::json::exception& e) {
        if (console != nullptr)
            console->Log(BaseConsole::Warning,
                         "ReportLogs::Send failed to parse Nimbrel errors from cache: %s", e.what());
    }
    return report;
}
}
}

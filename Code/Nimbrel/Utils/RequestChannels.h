// The data that every request carries besides its commands, which the request sender owns: the
// events, player-data and attribution channels, the events blob that packs the events for the wire,
// and the cache of the last request failures that the log report sends.
//
// Threads: events and player data are added on the caller's thread, the attach operations run on the
// sender's thread and Confirm on the transport's; each channel locks itself and the blob's work buffer
// has its own lock. The error cache is one stored string, read or written in one step.
#pragma once

#include "Nimbrel/Utils/RequestChannel.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Nimbrel
{
class Object;
namespace Context
{
class Blob;
}
namespace Utils
{
class RequestData;

class RequestChannels
{
public:
    static constexpr const char* kEventsName = "Nimbrel::EVENTS";
    static constexpr const char* kPlayerDataName = "Nimbrel::PLAYER_DATA";
    static constexpr const char* kAttributionName = "Nimbrel::ADJUST_DATA";
    static constexpr const char* kAttributionKey = "adjust";
    static constexpr const char* kErrorCacheKey = "nimbrele";
    static constexpr size_t kErrorCacheSize = 6;
    static constexpr size_t kAttributionFields = 11;

    // The owner gives the store, the settings, the clock and the console, and must outlive this.
    explicit RequestChannels(const Object* owner);
    ~RequestChannels();

    // A JSON event; refused with an error line while the settings' events version is below 2.
    void LogEvent(const nlohmann::json& event);
    void LogEventV1(const std::string& type, const std::string& eventClass, const std::string& event,
                    const std::string& modifier, const std::string& action, int64_t value);
    void AddPlayerData(const std::string& key, const std::string& value);

    // Each sets its member of the request body's "data" from the channel's batch, when there is one.
    void AttachEvents(RequestData& request);
    void AttachPlayerData(RequestData& request);
    // The platform's current attribution.
    void AttachAttribution(RequestData& request);
    void AttachAttribution(RequestData& request, const std::string& current);

    // After an "ok" reply: every channel forgets its sent batch.
    void Confirm();

    // Appends the failure to the stored cache, which keeps the newest six.
    void RecordFailure(int32_t code, const std::string& message);
    // {"avgrd": the average request duration, "errors": the cached failures when they can be read}.
    nlohmann::json GetReportData(uint64_t averageDurationMs) const;

    RequestChannel& GetEvents() { return m_Events; }
    RequestChannel& GetPlayerData() { return m_PlayerData; }
    RequestChannel& GetAttribution() { return m_Attribution; }
    Context::Blob& GetEventsBlob() { return *m_EventsBlob; }

    // The text that the events blob packs: one element per item with both texts, the "val" alone when
    // it is an array's text, else "key,val".
    static std::string EventsText(const nlohmann::json& batch);
    // The "upd" object; a later item with the same key wins.
    static nlohmann::json PlayerDataObject(const nlohmann::json& batch);
    // The "adjust" object, or null when the text has not exactly 11 fields.
    static nlohmann::json AttributionObject(const std::string& text);

private:
    void AddEvent(nlohmann::json fields);

    const Object* m_Owner;
    RequestChannel m_Events;
    RequestChannel m_PlayerData;
    RequestChannel m_Attribution;
    std::unique_ptr<Context::Blob> m_EventsBlob;
};
}
}

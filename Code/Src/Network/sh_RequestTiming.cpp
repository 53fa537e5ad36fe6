// The request-timing reporter: the switches, the timing queue and the success and failure reports,
// and the network picture that the bridge's diagnostics records share.
#include "Src/Network/sh_RequestTiming.h"
#include "Src/Network/sh_RequestTiming_private.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Error.h"
#include "Nimbrel/Context/Session.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/RequestSender.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "Nimbrel/Utils/WebSocket.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"
#include "Src/sh_ServerManager.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

namespace Skyhaul
{
namespace
{
namespace Keys = RequestTimingKeys;

// The two switches are atomics, so they can be read without the lock; the mutex guards just the
// queue. Code that touches the queue must hold it.
struct TimingState
{
    std::atomic<bool> measuring{false};
    std::atomic<bool> sending{true};
    std::mutex mutex;
    std::deque<RequestTiming::TimingRecord> queue;
};

// The state is built on the first call, which C++ makes safe when threads race to it, so callers
// need not care about the initialisation order of globals.
TimingState& Timing()
{
    static TimingState state;
    return state;
}

// The first record, taken out; false when not measuring or none is queued.
bool TakeFirstTimingRecord(RequestTiming::TimingRecord& record)
{
    // The switch is tested before the lock, so calls made while measurement is off return without
    // touching the mutex.
    TimingState& timing = Timing();
    if (!timing.measuring)
        return false;
    std::lock_guard<std::mutex> lock(timing.mutex);
    if (timing.queue.empty())
        return false;
    // The copy has to come before the pop, because pop_front destroys the element that front()
    // refers to.
    record = timing.queue.front();
    timing.queue.pop_front();
    return true;
}

// Edits the oldest record in place and leaves it queued, unlike TakeFirstTimingRecord. The change
// runs with the mutex held, and std::mutex is not recursive, so it must not call anything here
// that locks the queue again.
template <typename Change> void ChangeFirstTimingRecord(Change change)
{
    TimingState& timing = Timing();
    if (!timing.measuring)
        return;
    std::lock_guard<std::mutex> lock(timing.mutex);
    if (!timing.queue.empty())
        change(timing.queue.front());
}

// A clock that went back gives 0, not a wrapped duration.
uint64_t TimingDuration(const RequestTiming::TimingRecord& record,
                        const Nimbrel::Utils::ResponseData* response, uint64_t now)
{
    // The response's own request time is preferred because the record taken may belong to another
    // request. Sent at 1000 and now 1250 gives 250; now 900 gives 0, where the plain unsigned
    // subtraction would wrap to a value near 2^64.
    const uint64_t sent = response ? static_cast<uint64_t>(response->GetRequestTime()) : record.requestValue;
    return now > sent ? now - sent : 0;
}

// The wire names of the reply's commands, each followed by "|".
std::string TimingCommandsList(const Nimbrel::Utils::ResponseData& response)
{
    // Commands "a" and "b" give "a|b|", trailing separator included. Null entries are skipped, and
    // a reply without commands gives an empty string.
    std::string list;
    for (const Nimbrel::Commands::BaseCommand* command : response.GetCommands())
        if (command)
            list += command->GetName() + "|";
    return list;
}

// The last non-null "ffData" of the "error" objects in the reply's "ccrd" as compact JSON.
std::string TimingFfData(const Nimbrel::Utils::ResponseData& response)
{
    const nlohmann::json& root = response.GetRoot();
    const auto results = root.is_object() ? root.find("ccrd") : root.end();
    if (!root.is_object() || results == root.end() || !results->is_array())
        return Keys::kNoFfData;
    // Points into the reply's JSON rather than copying each candidate; it stays null until a
    // usable value is found, which selects the fallback text at the end.
    const nlohmann::json* last = nullptr;
    for (const nlohmann::json& result : *results) {
        if (!result.is_object())
            continue;
        const auto error = result.find("error");
        if (error == result.end() || !error->is_object())
            continue;
        const auto ffData = error->find("ffData");
        // Each later match replaces the earlier one, while a null leaves it alone: values 1, null
        // and 2 in turn end with 2, and 1 followed by null ends with 1.
        if (ffData != error->end() && !ffData->is_null())
            last = &*ffData;
    }
    // The replace handler matters because server text may hold invalid UTF-8: the default strict
    // handler makes dump throw, while this one substitutes the replacement character.
    return last ? last->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : Keys::kNoFfData;
}

// The picture and the probes' results, read once for both reports of a failure.
struct TimingFailureContext
{
    RequestTimingReport::ConnectionPicture picture;
    std::vector<std::pair<std::string, int32_t>> pings;
    std::string commands;
};

// Builds the telemetry half of a failure report. The error code goes out as unsigned, so -1 shows
// here as 4294967295, while the crash-report error name prints the same code signed.
void SendTimingFailureEvent(const RequestTiming::TimingRecord& record, int32_t state, uint64_t duration,
                            const Nimbrel::Context::Error& error, const TimingFailureContext& context)
{
    // nlohmann::json turns this list into an object because each entry is a pair that starts with
    // a string; a single entry of another shape would make the whole value an array.
    nlohmann::json event = {
        {Keys::kEventName, Keys::kFailureEvent},
        {Keys::kEventType, Keys::kEventTypeTest},
        {Keys::kNetworkStateOnSend, record.networkStateOnSend},
        {Keys::kNetworkStateOnFinish, state},
        {Keys::kCommandsCount, record.commandsCount},
        {Keys::kDurationMs, duration},
        {Keys::kAppWasPaused, record.appWasPaused},
        {Keys::kPendingRequests, record.pendingRequests},
        {Keys::kTimesFailed, record.timesFailed},
        {Keys::kErrorCode, static_cast<uint32_t>(error.GetCodeValue())},
        {Keys::kErrorDomain, error.GetDomain()},
        {Keys::kCommandsList, context.commands},
        {Keys::kAllErrorStack, Nimbrel_Helper::GetAllErrorStack()},
        {Keys::kAfterRetryErrorStack, Nimbrel_Helper::GetCurrentErrorStack()},
        {Keys::kWebsocketConnected, context.picture.websocketConnected},
    };
    // One key per probed host, made of the prefix and the host name. If a host occurs twice, its
    // later latency overwrites the earlier one.
    for (const auto& [host, ms] : context.pings)
        event[Keys::kPingPrefix + host] = ms;
    EventHelper::SendExternalEventV2(event);
}

void SetTimingText(const char* key, const std::string& value)
{
    CrashReport::SetCustomValue(key, value.c_str());
}

// Writes the crash-report half of a failure. The bridge must exist, since its pointer is used here
// unchecked; ReportRequestFailure tests for it before calling.
void WriteTimingFailureRecord(const RequestTiming::TimingRecord& record, int32_t state, uint64_t duration,
                              const Nimbrel::Context::Error& error, int32_t mode, const std::string& ffData,
                              const TimingFailureContext& context)
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    // An empty stack, domain or player id sets no key at all, whereas the command list and the
    // error histories below are written even when empty.
    if (!error.GetStack().empty())
        SetTimingText(Keys::kStack, error.GetStack());
    if (!error.GetDomain().empty())
        SetTimingText(Keys::kDomain, error.GetDomain());
    const std::string player = bridge->GetRecordedPlayerId();
    if (!player.empty())
        SetTimingText(Keys::kPlayerId, player);
    CrashReport::SetCustomValue(Keys::kNetworkStateOnSend, record.networkStateOnSend);
    CrashReport::SetCustomValue(Keys::kNetworkStateOnFinish, state);
    CrashReport::SetCustomValue(Keys::kCommandsCount, record.commandsCount);
    SetTimingText(Keys::kCommandsList, context.commands);
    CrashReport::SetCustomValue(Keys::kDurationMs, duration);
    CrashReport::SetCustomValue(Keys::kAppWasPaused, record.appWasPaused);
    CrashReport::SetCustomValue(Keys::kPendingRequests, record.pendingRequests);
    CrashReport::SetCustomValue(Keys::kTimesFailed, record.timesFailed);
    SetTimingText(Keys::kAllErrorStack, Nimbrel_Helper::GetAllErrorStack());
    SetTimingText(Keys::kAfterRetryErrorStack, Nimbrel_Helper::GetCurrentErrorStack());
    const RequestTimingReport::ConnectionPicture& picture = context.picture;
    CrashReport::SetCustomValue(Keys::kWebsocketConnected, picture.websocketConnected);
    CrashReport::SetCustomValue(Keys::kOpenSessionFailures, picture.openSessionFailures);
    CrashReport::SetCustomValue(Keys::kLastUnderlyingError, picture.lastUnderlyingError);
    CrashReport::SetCustomValue(Keys::kOnOpenSession, picture.onOpenSession);
    CrashReport::SetCustomValue(Keys::kUnexpectedCloseLocation, picture.closeLocation);
    SetTimingText(Keys::kFfData, ffData);
    // The joined key is a temporary that lives until the end of this statement, so its c_str() is
    // valid for the call but must not be kept in a variable.
    for (const auto& [host, ms] : context.pings)
        CrashReport::SetCustomValue((Keys::kPingPrefix + host).c_str(), static_cast<int>(ms));
    // Mode 2 with code 500 gives "MEASURE_2_Nimbrel_Error_500". Two 32-bit numbers of 11
    // characters each bring the longest name to 46 bytes with the terminator, so 64 leaves room.
    char name[64];
    std::snprintf(name, sizeof(name), "MEASURE_%d_Nimbrel_Error_%d", static_cast<int>(mode),
                  error.GetCodeValue());
    // Recorded last, so the custom values set above are in place when the error is logged.
    CrashReport::RecordError(name, error.GetMessage().c_str());
}
}

// Changes just the switch: records already queued stay there until an outcome takes them or Reset
// clears them.
void RequestTiming::SetMeasureEnabled(bool on)
{
    Timing().measuring = on;
}

// Holds back the telemetry events alone. Records are still queued and taken, and a failure still
// writes its crash-report record.
void RequestTiming::SetSendEnabled(bool on)
{
    Timing().sending = on;
}

bool RequestTiming::IsMeasureEnabled()
{
    return Timing().measuring;
}

bool RequestTiming::IsSendEnabled()
{
    return Timing().sending;
}

// Off the main thread only this append runs: the reports read the bridge and the session.
void RequestTiming::RecordRequestSent(int32_t networkState, const Nimbrel::Utils::RequestData* request,
                                      const Nimbrel::Utils::RequestSender* requestSender)
{
    TimingState& timing = Timing();
    if (!timing.measuring || !request)
        return;
    // The record is filled before the lock is taken, so the mutex is held for the append alone.
    // The fields not set here keep their zero defaults.
    TimingRecord record;
    record.requestValue = request->GetSendTime();
    record.networkStateOnSend = networkState;
    record.commandsCount = static_cast<int32_t>(request->GetCommands().size());
    record.pendingRequests = requestSender ? static_cast<int32_t>(requestSender->GetQueue().size()) : 0;
    std::lock_guard<std::mutex> lock(timing.mutex);
    // Appending at the back while outcomes take from the front keeps the queue in sending order.
    timing.queue.push_back(record);
}

void RequestTiming::ReportRequestSuccess(int32_t state, const Nimbrel::Utils::ResponseData* response,
                                         uint64_t nowMs)
{
    TimingRecord record;
    // The order of the tests matters: the record is taken even when sending is off. With the tests
    // swapped, it would stay queued and be matched to the next outcome.
    if (!TakeFirstTimingRecord(record) || !Timing().sending)
        return;
    EventHelper::SendExternalEventV2({
        {Keys::kEventName, Keys::kSuccessEvent},
        {Keys::kEventType, Keys::kEventTypeTest},
        {Keys::kNetworkStateOnSend, record.networkStateOnSend},
        {Keys::kNetworkStateOnFinish, state},
        {Keys::kNetworkSpeedOnSend, record.networkSpeedOnSend},
        {Keys::kCommandsCount, record.commandsCount},
        {Keys::kDurationMs, TimingDuration(record, response, nowMs)},
        {Keys::kAppWasPaused, record.appWasPaused},
        {Keys::kPendingRequests, record.pendingRequests},
        {Keys::kTimesFailed, record.timesFailed},
    });
}

void RequestTiming::ReportRequestFailure(int32_t state, const Nimbrel::Utils::ResponseData* response,
                                         uint64_t nowMs, const Nimbrel::Context::Error* error, int32_t mode)
{
    TimingRecord record;
    // The pointers are tested first, so a call without a response or an error returns before any
    // record is taken from the queue.
    if (!response || !error || !TakeFirstTimingRecord(record))
        return;
    const uint64_t duration = TimingDuration(record, response, nowMs);
    // The queue's lock was released when the record was taken, so the bridge, session and probe
    // reads here do not hold up a thread that is recording a request.
    const TimingFailureContext context{RequestTimingReport::ReadConnectionPicture(),
                                       RequestTimingReport::ReadPingResults(), TimingCommandsList(*response)};
    if (Timing().sending)
        SendTimingFailureEvent(record, state, duration, *error, context);
    // Independent of the sending switch: with sending off and a bridge present, this is the one
    // report a failure leaves.
    if (Nimbrel_Helper::GetInstance())
        WriteTimingFailureRecord(record, state, duration, *error, mode, TimingFfData(*response), context);
}

// The record stays queued, so the count builds up across retries: two failed attempts and then a
// success report 2. The response is not used.
void RequestTiming::CountFailedAttempt(const Nimbrel::Utils::ResponseData*)
{
    ChangeFirstTimingRecord([](TimingRecord& record) { ++record.timesFailed; });
}

void RequestTiming::MarkAppPaused()
{
    // A flag rather than a count, so several pauses still give 1. Requests queued behind the first
    // record are not marked.
    ChangeFirstTimingRecord([](TimingRecord& record) { record.appWasPaused = 1; });
}

// Copies under the lock, so the caller can walk the result while other threads append. It works
// whether or not measurement is on.
std::vector<RequestTiming::TimingRecord> RequestTiming::GetQueuedRecords()
{
    TimingState& timing = Timing();
    std::lock_guard<std::mutex> lock(timing.mutex);
    return std::vector<TimingRecord>(timing.queue.begin(), timing.queue.end());
}

// These values repeat the initialisers in TimingState; a changed default has to be changed in both
// places.
void RequestTiming::Reset()
{
    TimingState& timing = Timing();
    timing.measuring = false;
    timing.sending = true;
    std::lock_guard<std::mutex> lock(timing.mutex);
    timing.queue.clear();
}

namespace RequestTimingReport
{
// Each link from the manager to the socket may be null, so the picture can be read before a
// connection exists.
ConnectionPicture ReadConnectionPicture()
{
    ConnectionPicture picture;
    const ServerManager* server = ServerManager::GetInstance();
    picture.websocketConnected = server && server->IsWebsocketConnected() ? 1 : 0;
    picture.openSessionFailures = Nimbrel_Helper::GetOpenSessionFailureTime();
    picture.onOpenSession = NimbrelHelperState::Get().sessionOpen ? "False" : "True";
    const Nimbrel::Manager* manager = Nimbrel_Helper::GetManager();
    const Nimbrel::Context::Session* session = manager ? manager->GetSession() : nullptr;
    // Without a socket, both fields keep the defaults that ConnectionPicture gives them.
    if (const Nimbrel::Utils::WebSocket* socket = session ? session->GetWebSocket() : nullptr) {
        picture.lastUnderlyingError = socket->GetLastUnderlyingError();
        picture.closeLocation = CloseLocationName(static_cast<int32_t>(socket->GetUnexpectedCloseLocation()));
    }
    return picture;
}

// The names are indexed by the location's numeric value, so their order must follow it: 2 gives
// "CloseWithPendingRequests", while -1 or 4 gives the fallback text.
const char* CloseLocationName(int32_t location)
{
    static constexpr const char* kNames[] = {"None", "SendWithoutConnection", "CloseWithPendingRequests",
                                             "FailWithPendingRequests"};
    constexpr int32_t kCount = static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]));
    return location >= 0 && location < kCount ? kNames[location] : "unknown, not set";
}

// Without a bridge or its helper the list is empty, and the report loops then add no latency keys.
std::vector<std::pair<std::string, int32_t>> ReadPingResults()
{
    const Nimbrel_Helper* bridge = Nimbrel_Helper::GetInstance();
    const Nimbrel::Utils::UtilsHelper* network = bridge ? bridge->GetUtilsHelper() : nullptr;
    return network ? network->GetPingResults() : std::vector<std::pair<std::string, int32_t>>();
}
}
}

// What the request-timing reporter shares with the bridge's diagnostics records: the report keys,
// named once, and the network picture that both kinds of record carry. For the reporter, the bridge's
// diagnostics and their tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Skyhaul
{
namespace RequestTimingKeys
{
// The telemetry events' keys, in the table's order.
constexpr const char* kEventName = "event_name";
constexpr const char* kEventType = "event_type";
constexpr const char* kNetworkStateOnSend = "network_state_on_send";
constexpr const char* kNetworkStateOnFinish = "network_state_on_finish";
constexpr const char* kNetworkSpeedOnSend = "network_speed_on_send";
constexpr const char* kCommandsCount = "commands_count";
constexpr const char* kCommandsList = "commands_list";
constexpr const char* kDurationMs = "duration_ms";
constexpr const char* kAppWasPaused = "app_was_paused";
constexpr const char* kPendingRequests = "pending_requests";
constexpr const char* kAllErrorStack = "all_error_stack";
constexpr const char* kAfterRetryErrorStack = "after_retry_error_stack";
constexpr const char* kOpenSessionFailures = "open_session_failures";
constexpr const char* kTimesFailed = "times_failed";
constexpr const char* kWebsocketConnected = "websocket_connected";
constexpr const char* kFfData = "ffData";
constexpr const char* kErrorCode = "error_code";
constexpr const char* kErrorDomain = "error_domain";
// The crash-report records' own keys.
constexpr const char* kStack = "stack";
constexpr const char* kDomain = "domain";
constexpr const char* kPlayerId = "pid";
constexpr const char* kNetworkSpeedOnFinish = "network_speed_on_finish";
constexpr const char* kPendingRequestCount = "pending_request_count";
constexpr const char* kLastUnderlyingError = "lastUnderlyingError";
constexpr const char* kOnOpenSession = "onOpenSession";
constexpr const char* kUnexpectedCloseLocation = "EUnexpectedCloseLocation";
// Each probe host's connect time is "ping_" + the host.
constexpr const char* kPingPrefix = "ping_";

constexpr const char* kSuccessEvent = "request_send_success";
constexpr const char* kFailureEvent = "request_send_failure";
constexpr const char* kEventTypeTest = "test";
// "ffData" when the reply holds none.
constexpr const char* kNoFfData = "empty";
}

namespace RequestTimingReport
{
// The connection as the records report it.
struct ConnectionPicture
{
    // 1 while the server manager's live connection is up.
    int32_t websocketConnected = 0;
    // The bridge's open-session failure time; -1 while none is timed.
    float openSessionFailures = -1.0f;
    // The session's WebSocket: its last underlying error and the name of its unexpected close
    // location; 0 and "None" without one.
    int32_t lastUnderlyingError = 0;
    const char* closeLocation = "None";
    // "False" once the session opened, "True" before.
    const char* onOpenSession = "True";
};
ConnectionPicture ReadConnectionPicture();

// "None", "SendWithoutConnection", "CloseWithPendingRequests", "FailWithPendingRequests" for 0 to 3;
// any other value "unknown, not set".
const char* CloseLocationName(int32_t location);

// The connection probes' last results, host and connect time in ms (-1 failed); empty without a
// bridge or a network state.
std::vector<std::pair<std::string, int32_t>> ReadPingResults();
}
}

// Stand-in for the game-services request-timing reporter: records what the game asks of it.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class RequestTiming
{
public:
    // The application paused while a request was under way.
    static void MarkAppPaused();
    // A diagnostics record of the bridge: its name and message.
    static void WriteDiagnostic(const char* name, const char* message);
    // The two switches the saved cache strings "MCP" and "SENDMCP" give: measuring request times, and
    // sending what was measured.
    static void SetMeasuring(bool on);
    static void SetSending(bool on);
    // A request went out / succeeded, with the bridge's start mode as the network state.
    static void RecordRequest(int32_t networkState);
    static void ReportSuccess(int32_t networkState);
    // A failure that will be retried.
    static void CountFailure();
    // A failure reaching the bridge's policy: network state 2 online, 1 offline; mode 1 for a failure
    // the player was shown or that ended the session, 0 for one only reported.
    static void ReportFailure(int32_t code, int32_t networkState, uint64_t serverTimeMs, int32_t mode);
};
}

// The bridge's crash-report records besides the request-timing failures: a failure of its internal
// handlers, and a player-data update skipped or applied after errors. They use the request-timing
// reporter's keys and its network picture.
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Network/sh_Nimbrel_Helper_Services.h"

#include "Nimbrel/Manager.h"
#include "Src/Analytics/sh_CrashReport.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Network/sh_RequestTiming_private.h"
#include "Src/sh_Application.h"

#include <cstdio>
#include <string>

namespace Skyhaul
{
namespace
{
namespace DiagnosticsKeys = RequestTimingKeys;

// Where the data-update records say they come from: a path relative to the tree, fixed so that no
// build's own folder ends up in a report.
constexpr const char* kDiagnosticsSourcePath = "Code/Src/Network/sh_Nimbrel_Helper.cpp";
constexpr int kDataUpdateDiagnosticsLine = 5413;
// Stands in for request figures that a data update does not have, so that they cannot be mistaken
// for a real 0.
constexpr int kNotMeasured = -1;

void SetDiagnosticsText(const char* key, const std::string& value)
{
    CrashReport::SetCustomValue(key, value.c_str());
}
}

std::string Nimbrel_Helper::GetRecordedPlayerId() const
{
    // Empty until a session has opened with a player id, because OnOpenSessionSuccess fills the
    // copy. Callers must handle the empty case.
    return m_Services ? m_Services->playerIdCopy : std::string();
}

void Nimbrel_Helper::ReportError(const ErrorRecord& error)
{
    // Empty fields are not written, so a key is touched only when this error has something to put
    // there.
    if (!error.stack.empty())
        SetDiagnosticsText(DiagnosticsKeys::kStack, error.stack);
    if (!error.domain.empty())
        SetDiagnosticsText(DiagnosticsKeys::kDomain, error.domain);
    const std::string player = GetRecordedPlayerId();
    if (!player.empty())
        SetDiagnosticsText(DiagnosticsKeys::kPlayerId, player);
    // The code is part of the name, so each code gets its own record name: code 10 gives
    // "Nimbrel_Error_10".
    const std::string name = "Nimbrel_Error_" + std::to_string(error.code);
    CrashReport::RecordError(name.c_str(), error.message.c_str());
    const std::string platform = GetPlatformName();
    EventHelper::SendExternalEvent("ERROR", error.domain.c_str(), "", platform.c_str(), "LOG", error.code);
}

// Fills the request-timing keys with fixed values where there is no request to describe. All keys
// are set before RecordError at the end, so a new key belongs above that call.
void Nimbrel_Helper::ReportDataUpdateDiagnostics(bool skipped)
{
    const char* name = skipped ? "OnDataUpdate_Skip" : "OnDataUpdate_AfterError";
    const char* message = skipped ? "Player data update skipped" : "Player data updated after errors";
    const std::string player = GetRecordedPlayerId();
    // A missing id is written as "unknown" here, whereas ReportError leaves the key alone.
    SetDiagnosticsText(DiagnosticsKeys::kPlayerId, player.empty() ? "unknown" : player);
    char stack[128];
    // Gives "Code/Src/Network/sh_Nimbrel_Helper.cpp(5413)", 44 characters, well within the buffer.
    // A longer path would be cut, but still terminated.
    std::snprintf(stack, sizeof(stack), "%s(%d)", kDiagnosticsSourcePath, kDataUpdateDiagnosticsLine);
    SetDiagnosticsText(DiagnosticsKeys::kStack, stack);
    SetDiagnosticsText(DiagnosticsKeys::kDomain, "local");
    for (const char* key : {DiagnosticsKeys::kNetworkStateOnSend, DiagnosticsKeys::kNetworkStateOnFinish,
                            DiagnosticsKeys::kNetworkSpeedOnSend, DiagnosticsKeys::kNetworkSpeedOnFinish,
                            DiagnosticsKeys::kCommandsCount})
        CrashReport::SetCustomValue(key, kNotMeasured);
    // Written as empty text, since no commands belong to this record.
    SetDiagnosticsText(DiagnosticsKeys::kCommandsList, "");
    CrashReport::SetCustomValue(DiagnosticsKeys::kDurationMs, kNotMeasured);
    CrashReport::SetCustomValue(DiagnosticsKeys::kAppWasPaused, Application::IsPaused() ? 1 : 0);
    CrashReport::SetCustomValue(DiagnosticsKeys::kPendingRequestCount, kNotMeasured);
    CrashReport::SetCustomValue(DiagnosticsKeys::kTimesFailed, kNotMeasured);
    // Unlike the request figures this is real data, taken from the bridge's recovered errors.
    SetDiagnosticsText(DiagnosticsKeys::kAllErrorStack, GetRecoveredErrorStack());
    SetDiagnosticsText(DiagnosticsKeys::kAfterRetryErrorStack, "");
    // The picture is read once, so the five connection values below come from the same reading.
    const RequestTimingReport::ConnectionPicture picture = RequestTimingReport::ReadConnectionPicture();
    CrashReport::SetCustomValue(DiagnosticsKeys::kWebsocketConnected, picture.websocketConnected);
    CrashReport::SetCustomValue(DiagnosticsKeys::kLastUnderlyingError, picture.lastUnderlyingError);
    CrashReport::SetCustomValue(DiagnosticsKeys::kOnOpenSession, picture.onOpenSession);
    CrashReport::SetCustomValue(DiagnosticsKeys::kOpenSessionFailures, picture.openSessionFailures);
    CrashReport::SetCustomValue(DiagnosticsKeys::kUnexpectedCloseLocation, picture.closeLocation);
    SetDiagnosticsText(DiagnosticsKeys::kFfData, DiagnosticsKeys::kNoFfData);
    // Comes last, so that the keys set above are in place when the record is made.
    CrashReport::RecordError(name, message);
}
}

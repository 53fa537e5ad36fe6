// Request-timing stand-in.
#include "Src/Network/sh_RequestTiming.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
void RequestTiming::MarkAppPaused()
{
    StandInLog::Record("RequestTiming::MarkAppPaused()");
}

void RequestTiming::WriteDiagnostic(const char* name, const char* message)
{
    StandInLog::Record(StandInCall("RequestTiming::WriteDiagnostic", name, message));
}

void RequestTiming::SetMeasuring(bool on)
{
    StandInLog::Record(StandInCall("RequestTiming::SetMeasuring", on));
}

void RequestTiming::SetSending(bool on)
{
    StandInLog::Record(StandInCall("RequestTiming::SetSending", on));
}

void RequestTiming::RecordRequest(int32_t networkState)
{
    StandInLog::Record(StandInCall("RequestTiming::RecordRequest", networkState));
}

void RequestTiming::ReportSuccess(int32_t networkState)
{
    StandInLog::Record(StandInCall("RequestTiming::ReportSuccess", networkState));
}

void RequestTiming::CountFailure()
{
    StandInLog::Record("RequestTiming::CountFailure()");
}

// The server time is left out: it moves from run to run.
void RequestTiming::ReportFailure(int32_t code, int32_t networkState, uint64_t, int32_t mode)
{
    StandInLog::Record(StandInCall("RequestTiming::ReportFailure", code, networkState, mode));
}
}

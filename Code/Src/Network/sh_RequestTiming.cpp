// Request-timing stand-in.
#include "Src/Network/sh_RequestTiming.h"

#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
void RequestTiming::MarkAppPaused()
{
    StandInLog::Record("RequestTiming::MarkAppPaused()");
}
}

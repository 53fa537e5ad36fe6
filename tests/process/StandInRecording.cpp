// Built into the game's test executable: its tests read the calls that reach the stand-ins, which the
// log keeps only while switched on.
#include "Src/StandIn/sh_StandInLog.h"

namespace
{
const bool g_StandInRecording = [] {
    Skyhaul::StandInLog::SetRecording(true);
    return true;
}();
}

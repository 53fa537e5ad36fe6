// The tournament timer's recorded operations.
#include "Src/UI/sh_TournamentTimer.h"

#include "Src/StandIn/sh_StandInCall.h"
#include "Src/StandIn/sh_StandInLog.h"

namespace Skyhaul
{
// Keeps nothing of the location and type in the control; the call goes to StandInLog with both.
void TournamentTimer::SetTournament(int location, int type)
{
    StandInLog::Record(StandInCall("TournamentTimer::SetTournament", location, type));
}
}

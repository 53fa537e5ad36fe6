// Location context.
#include "Src/Flight/sh_LocationContext.h"

namespace Skyhaul
{
// TODO: grant the first-visit starting upgrades and ask for the flight state once the upgrades and the
// location's levels exist; until then entering changes nothing.
int32_t LocationContext::EnterLocation()
{
    return 0;
}

// TODO: read the level's thresholds once the location's levels are loaded; there are none yet.
int32_t LocationContext::GetLevelData(int32_t, int32_t) const
{
    return 0;
}
}

// Location context.
#include "Src/Flight/sh_LocationContext.h"

#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

namespace Skyhaul
{
// TODO: grant the first-visit starting upgrades once the upgrades and the location's levels exist.
int32_t LocationContext::EnterLocation()
{
    GameContext* context = GameContext::GetInstance();
    if (StateChanger* changer = context ? context->GetStateChanger() : nullptr)
        changer->EnterFlight(nullptr);
    return 0;
}

// TODO: read the level's thresholds once the location's levels are loaded; there are none yet.
int32_t LocationContext::GetLevelData(int32_t, int32_t) const
{
    return 0;
}
}

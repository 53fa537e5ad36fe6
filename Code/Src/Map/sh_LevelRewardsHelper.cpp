// The level rewards of a location.
#include "Src/Map/sh_LevelRewardsHelper.h"

#include "Src/sh_GameData.h"

#include <algorithm>

namespace Skyhaul
{
int32_t LevelRewardsHelper::GetUnclaimedCount(int32_t location, int32_t level)
{
    GameData* data = GameData::GetInstance();
    if (!data || level <= 0)
        return 0;
    // At level 17 with 2 claimed, 17 / 5 gives 3, so one is left; more claimed than due gives 0.
    return std::max(0, level / kLevelsPerReward - data->GetLevelRewardsClaimed(location));
}
}

// The level rewards of a location: one is due every kLevelsPerReward levels. Main thread only.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class LevelRewardsHelper
{
public:
    static constexpr int32_t kLevelsPerReward = 5;

    // The rewards of the location due up to the level and not claimed yet, by the player data's
    // count of claimed rewards; 0 without player data.
    static int32_t GetUnclaimedCount(int32_t location, int32_t level);
};
}

// One level of a challenge: its thresholds, star rewards, medal count and banner, as the location's
// "levelsChallenge" gives them. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Skyhaul
{
// Currency (0 coins, 1 gems, 2 fuel) to amount.
using RewardMap = std::map<int32_t, int32_t>;
// Level-data key (0 "low", 1 "medium", 2 "high", 3 "fuel") to value.
using LevelThresholds = std::map<int32_t, int32_t>;
// Star index (0, 1, 2) to that star's reward.
using StarRewards = std::map<int32_t, RewardMap>;

class Level
{
public:
    Level(int32_t medalCount, LevelThresholds thresholds, StarRewards starRewards, std::string banner);
    virtual ~Level();

    LevelThresholds GetThresholds() const { return m_Thresholds; }
    StarRewards GetStarRewards() const { return m_StarRewards; }
    int32_t GetMedalCount() const { return m_MedalCount; }
    // Empty when the level shows no banner.
    std::string GetBanner() const { return m_Banner; }

private:
    int32_t m_MedalCount;
    LevelThresholds m_Thresholds;
    StarRewards m_StarRewards;
    std::string m_Banner;
};
}

// A challenge level.
#include "Src/Flight/sh_Level.h"

#include <utility>

namespace Skyhaul
{
// The maps and the banner are taken by value and moved, so a caller passing temporaries pays for
// no copy.
Level::Level(int32_t medalCount, LevelThresholds thresholds, StarRewards starRewards, std::string banner)
    : m_MedalCount(medalCount), m_Thresholds(std::move(thresholds)), m_StarRewards(std::move(starRewards)),
      m_Banner(std::move(banner))
{}

Level::~Level() = default;
}

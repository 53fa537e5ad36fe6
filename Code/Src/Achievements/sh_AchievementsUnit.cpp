// The achievements screen's stand-in.
#include "Src/Achievements/sh_AchievementsUnit.h"

namespace Skyhaul
{
namespace
{
struct AchievementsUnitAnswers
{
    bool coins = false;
    bool gems = false;
    bool fuel = false;
};

AchievementsUnitAnswers& AchievementsUnitScript()
{
    static AchievementsUnitAnswers answers;
    return answers;
}
}

AchievementsUnit::AchievementsUnit() = default;
AchievementsUnit::~AchievementsUnit() = default;

bool AchievementsUnit::HasClaimableCoins() const
{
    return AchievementsUnitScript().coins;
}

bool AchievementsUnit::HasClaimableGems() const
{
    return AchievementsUnitScript().gems;
}

void AchievementsUnit::SetClaimable(bool coins, bool gems)
{
    AchievementsUnitScript().coins = coins;
    AchievementsUnitScript().gems = gems;
}

bool AchievementsUnit::HasClaimableFuelReward() const
{
    return AchievementsUnitScript().fuel;
}

void AchievementsUnit::SetClaimableFuel(bool fuel)
{
    AchievementsUnitScript().fuel = fuel;
}
}

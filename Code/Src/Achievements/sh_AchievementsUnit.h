// Stand-in for the achievements screen (unit "Achievements"): answers whether an achievement waits to
// be claimed for coins or gems as a test sets (none until then). The factory row still makes the unit
// base, so only tests load a unit of this class. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
class AchievementsUnit : public BaseUnit
{
public:
    AchievementsUnit();
    ~AchievementsUnit() override;

    bool HasClaimableCoins() const;
    bool HasClaimableGems() const;
    static void SetClaimable(bool coins, bool gems);
    // Whether a fuel achievement waits to be claimed; false until set.
    bool HasClaimableFuelReward() const;
    static void SetClaimableFuel(bool fuel);
};
}

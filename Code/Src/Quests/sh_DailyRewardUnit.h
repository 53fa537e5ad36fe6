// Stand-in for the daily-rewards calendar (unit "DailyRewardUnit"): answers whether a fuel reward of
// the calendar is ready as a test sets (none until then). The factory row still makes the unit base,
// so only tests load a unit of this class. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

namespace Skyhaul
{
class DailyRewardUnit : public BaseUnit
{
public:
    DailyRewardUnit();
    ~DailyRewardUnit() override;

    bool HasFuelRewardReady() const;
    static void SetFuelRewardReady(bool ready);
};
}

// The daily-rewards calendar's stand-in.
#include "Src/Quests/sh_DailyRewardUnit.h"

namespace Skyhaul
{
namespace
{
bool& DailyRewardUnitFuelReady()
{
    static bool ready = false;
    return ready;
}
}

DailyRewardUnit::DailyRewardUnit() = default;
DailyRewardUnit::~DailyRewardUnit() = default;

bool DailyRewardUnit::HasFuelRewardReady() const
{
    return DailyRewardUnitFuelReady();
}

void DailyRewardUnit::SetFuelRewardReady(bool ready)
{
    DailyRewardUnitFuelReady() = ready;
}
}

// The oil rigs' readiness check.
#include "Src/Map/sh_OilRigs.h"

#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/sh_GameConfigs.h"
#include "Src/sh_GameData.h"

#include <string>

namespace Skyhaul
{
namespace
{
// A kind or a level missing from the table reads as 0.
int32_t OilRigsValue(const GameConfigs::OilRig& table, int32_t kind, int32_t level)
{
    // Kinds are keyed by decimal text, but the levels inside them by number.
    const auto levels = table.find(std::to_string(kind));
    if (levels == table.end())
        return 0;
    const auto value = levels->second.find(level);
    return value != levels->second.end() ? value->second : 0;
}
}

int32_t FindReadyOilRig()
{
    const GameConfigs* configs = GameConfigs::GetInstance();
    GameData* data = GameData::GetInstance();
    if (!configs || !data)
        return 0;
    // The walk ends at the first number without configuration, so numbering must have no gaps:
    // with 1, 2 and 4 configured, rig 4 is never looked at.
    for (int32_t rig = 1;; ++rig) {
        const GameConfigs::OilRig* table = configs->GetOilRigConfig(rig);
        if (!table)
            return 0;
        // Checked first: the collection and wear readers make a record for a rig that has none.
        if (data->GetOilRigState(rig) >= 0)
            continue;
        const int32_t rate = OilRigsValue(*table, kOilRigRate, data->GetOilRigUpgrade(rig, kOilRigRate));
        const int32_t capacity =
            OilRigsValue(*table, kOilRigCapacity, data->GetOilRigUpgrade(rig, kOilRigCapacity));
        const int32_t wearLimit =
            OilRigsValue(*table, kOilRigWearLimit, data->GetOilRigUpgrade(rig, kOilRigWearLimit));
        // A missing wear limit reads as 0, so a rig whose odometer is 0 or more is then passed
        // over.
        if (data->GetOilRigOdometer(rig) >= wearLimit)
            continue;
        const int64_t now = Nimbrel_Helper::GetServerTimeMs();
        const int64_t collected = data->GetOilRigCollectTime(rig);
        // A collection time ahead of the server clock counts as no time passed, not as negative
        // production.
        const int64_t elapsed = collected < now ? now - collected : 0;
        // Part seconds are dropped before the hourly rate is applied: rate 120 over 1,800,999 ms
        // is 1800 s and gives 60, which fills a capacity of 60.
        const float produced = static_cast<float>(rate) * static_cast<float>(elapsed / 1000) / 3600.0f;
        if (produced >= static_cast<float>(capacity))
            return rig;
    }
}
}

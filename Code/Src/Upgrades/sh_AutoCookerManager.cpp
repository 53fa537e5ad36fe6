// Auto-cooker manager.
#include "Src/Upgrades/sh_AutoCookerManager.h"

namespace Skyhaul
{
namespace
{
struct AutoCookerStateRecord
{
    int32_t location;
    int32_t apparatusId;
    int32_t state;
};

// Outlives every flight: the states stay known between flights and locations.
std::vector<AutoCookerStateRecord>& AutoCookerStateRecords()
{
    static std::vector<AutoCookerStateRecord> records;
    return records;
}
}

void AutoCookerManager::SetAutoCookerState(int32_t location, int32_t apparatusId, int32_t state)
{
    for (AutoCookerStateRecord& record : AutoCookerStateRecords())
        if (record.location == location && record.apparatusId == apparatusId) {
            record.state = state;
            return;
        }
    AutoCookerStateRecords().push_back({location, apparatusId, state});
}

bool AutoCookerManager::IsAutoCookerSwitchedOn(int32_t location, int32_t apparatusId)
{
    for (const AutoCookerStateRecord& record : AutoCookerStateRecords())
        if (record.location == location && record.apparatusId == apparatusId)
            return record.state == 1;
    return false;
}

std::vector<int32_t> AutoCookerManager::GetSwitchedOnAutoCookers(int32_t location)
{
    std::vector<int32_t> ids;
    for (const AutoCookerStateRecord& record : AutoCookerStateRecords())
        if (record.location == location && record.state == 1)
            ids.push_back(record.apparatusId);
    return ids;
}

void AutoCookerManager::ClearAutoCookerStates()
{
    AutoCookerStateRecords().clear();
}
}

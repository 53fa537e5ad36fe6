// The oil rigs' readiness: which owned rig has filled up to its capacity while the player was away, for
// the map's deep links. Over the rigs' configuration (upgrade kind 0 the production per hour, 1 the
// capacity, 2 the wear limit, each by level), the player's rig records and the server clock. Main
// thread only.
#pragma once

#include <cstdint>

namespace Skyhaul
{
// The upgrade kinds of a rig, keys of its configuration table as decimal text.
constexpr int32_t kOilRigRate = 0;
constexpr int32_t kOilRigCapacity = 1;
constexpr int32_t kOilRigWearLimit = 2;

// The first of the rigs 1, 2, 3 ... (up to the first number without configuration) that is unlocked,
// not worn to its limit and has produced its capacity since its last collection; 0 when none has, or
// without the configuration or the player data.
int32_t FindReadyOilRig();
}

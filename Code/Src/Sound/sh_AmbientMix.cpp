// The shared ambient mix.
#include "Src/Sound/sh_AmbientMix.h"

namespace Skyhaul
{
// Holds the process's one mix, built on first use; a reset rewrites three named groups and leaves
// other entries alone.
AmbientMix& AmbientMix::Get()
{
    static AmbientMix mix;
    return mix;
}

float AmbientMix::GetGroupLevel(int32_t group) const
{
    // Looking up with find adds no entry, whereas operator[] would insert a level of 0.
    const auto found = groupLevels.find(group);
    return found != groupLevels.end() ? found->second : kFallbackLevel;
}

void AmbientMix::ResetGroupLevels()
{
    groupLevels[kKitchenGroup] = 1.0f;
    groupLevels[kPantryGroup] = 0.0f;
    groupLevels[kCartGroup] = 1.0f;
    levelsChanged = false;
}
}

// The mix levels of the galley's ambient sound groups: the flight's cart writes them every frame while it
// moves along the aisle, and the sound curator applies them to the sound module. One process-wide mix.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace Skyhaul
{
struct AmbientMix
{
    static constexpr int32_t kKitchenGroup = 2;
    static constexpr int32_t kPantryGroup = 4;
    static constexpr int32_t kCartGroup = 8;
    // The per-row sound groups kFirstRowGroup .. kFirstRowGroup + kRowCount - 1.
    static constexpr int32_t kRowCount = 30;
    static constexpr int32_t kFirstRowGroup = 100;
    static constexpr float kFallbackLevel = 1.0f;

    static AmbientMix& Get();

    // kFallbackLevel for a group without an entry.
    float GetGroupLevel(int32_t group) const;
    // Kitchen 1, pantry 0, cart 1, the changed flag cleared; the row levels and flags untouched.
    void ResetGroupLevels();

    std::map<int32_t, float> groupLevels;
    // Set by the cart and kept set: only a reset clears it.
    bool levelsChanged = false;
    std::array<float, kRowCount> rowLevels{};
    // Each cleared once its row's level is applied.
    std::array<bool, kRowCount> rowChanged{};
};
}

// The fuel generation manager, owned by the game context. The fuel cap and the hourly generation are
// process-wide, 0 until the game configuration sets them; nothing is generated yet. Main thread only.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class FuelGenerationManager
{
public:
    FuelGenerationManager() = default;
    ~FuelGenerationManager() = default;
    FuelGenerationManager(const FuelGenerationManager&) = delete;
    FuelGenerationManager& operator=(const FuelGenerationManager&) = delete;

    void Init() {}
    void Update(float) {}

    // The fuel level up to which fuel regenerates.
    static int32_t GetFuelCap();
    static void SetFuelCap(int32_t cap);
    // Fuel units regenerated per hour.
    static int32_t GetFuelGeneration();
    static void SetFuelGeneration(int32_t unitsPerHour);
};
}

// Fuel generation manager.
#include "Src/Map/sh_FuelGenerationManager.h"

namespace Skyhaul
{
namespace
{
int32_t g_FuelCap = 0;
int32_t g_FuelGeneration = 0;
}

int32_t FuelGenerationManager::GetFuelCap()
{
    return g_FuelCap;
}

void FuelGenerationManager::SetFuelCap(int32_t cap)
{
    g_FuelCap = cap;
}

int32_t FuelGenerationManager::GetFuelGeneration()
{
    return g_FuelGeneration;
}

void FuelGenerationManager::SetFuelGeneration(int32_t unitsPerHour)
{
    g_FuelGeneration = unitsPerHour;
}
}

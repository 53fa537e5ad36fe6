// The context of the location the player is in, owned by the game context and replaced when another
// location is loaded. The location's level data is not built yet. Main thread only.
#pragma once

#include <cstdint>

namespace Skyhaul
{
class LocationContext
{
public:
    explicit LocationContext(int32_t locationNumber) : m_LocationNumber(locationNumber) {}
    ~LocationContext() = default;
    LocationContext(const LocationContext&) = delete;
    LocationContext& operator=(const LocationContext&) = delete;

    int32_t GetLocationNumber() const { return m_LocationNumber; }
    // The number the flight names the location's resources with.
    int32_t GetCurrentLocation() const { return m_LocationNumber; }

    // Asks for the flight state; what the scripts' "LoadLocation" returns, always 0.
    int32_t EnterLocation();
    // The level's value under key (0 the "low" score threshold). Always 0 for now.
    int32_t GetLevelData(int32_t level, int32_t key) const;

private:
    int32_t m_LocationNumber;
};
}

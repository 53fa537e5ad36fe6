// The name of a location's own resource: the pattern carries one integer conversion for the location
// number, as in "Scene:Environments.Location_%02d.Passengers".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Skyhaul
{
inline std::string LocationResourceName(const char* pattern, int32_t location)
{
    char name[256];
    std::snprintf(name, sizeof name, pattern, location);
    return name;
}

// The location's key in telemetry and analytics, "LOC01" for location 1.
inline std::string LocationKey(int32_t location)
{
    return LocationResourceName("LOC%02d", location);
}
}

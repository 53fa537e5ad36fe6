// Angles in degrees, as skeleton files and bones keep them.
#pragma once

#include <cmath>

namespace Spine
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180;
constexpr float kRadDeg = 180 / kPi;

inline float CosDeg(float degrees)
{
    return std::cos(degrees * kDegRad);
}

inline float SinDeg(float degrees)
{
    return std::sin(degrees * kDegRad);
}

// Into -180 .. 180.
inline float WrapDegrees(float degrees)
{
    degrees = std::fmod(degrees, 360.f);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return degrees;
}
}

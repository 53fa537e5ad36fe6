// Colour conversions and the named colour constants.
#include "Plinth/PlinthMath.h"

namespace
{
uint8_t ChannelToByte(float value)
{
    // Written so that NaN fails both comparisons and lands on 0 instead of an undefined cast.
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f);
}

constexpr float kByteToUnit = 1.0f / 255.0f;
}

const RGBA RGBA::White{255, 255, 255, 255};
const RGBA RGBA::Red{255, 0, 0, 255};
const RGBA RGBA::Green{0, 255, 0, 255};
const RGBA RGBA::Blue{0, 0, 255, 255};
const RGBA RGBA::Black{0, 0, 0, 255};

RGBA::RGBA(const Vector4& colour)
    : r(ChannelToByte(colour.x)), g(ChannelToByte(colour.y)), b(ChannelToByte(colour.z)),
      a(ChannelToByte(colour.w))
{}

Vector4 RGBA::ToVector4() const
{
    return Vector4{r * kByteToUnit, g * kByteToUnit, b * kByteToUnit, a * kByteToUnit};
}

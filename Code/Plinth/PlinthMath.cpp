// Colour conversions, the named colour constants and quaternion interpolation.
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

namespace Plinth
{
namespace
{
constexpr float kSlerpLinearDot = 0.99999f;
constexpr float kSlerpMinLength = 0.0001f;
}

Qt Qt::Slerp(const Qt& a, const Qt& b, float t)
{
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Qt r;
    if (std::fabs(d) > kSlerpLinearDot) {
        r = Qt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    } else {
        // A negative dot product takes the shorter arc: the angle of -d, and b weighted by -t.
        const float dot = d < 0.0f ? -d : d;
        const float tb = d < 0.0f ? -t : t;
        const float angle = std::acos(dot);
        const float s = std::sin(angle);
        const float wa = std::sin((1.0f - t) * angle) / s;
        const float wb = std::sin(tb * angle) / s;
        r = Qt{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    if (length > kSlerpMinLength)
        r = Qt{r.x / length, r.y / length, r.z / length, r.w / length};
    return r;
}
}

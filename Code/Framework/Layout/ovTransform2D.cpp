// Composition of placement records.
#include "Framework/Layout/ovTransform2D.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Layout
{
namespace
{
// Channels in 0..1 multiplied, clamped and truncated back to bytes.
uint8_t MultiplyChannel(uint8_t a, uint8_t b)
{
    const float product = std::clamp((a / 255.0f) * (b / 255.0f), 0.0f, 1.0f);
    return static_cast<uint8_t>(product * 255.0f);
}
}

// Most parents are not turned. The cosine of a zero angle is 1 and its sine the zero itself, sign
// included, so the short way gives the same bits.
Vector2 Transform2D::Rotate(const Vector2& v, float angle)
{
    const bool still = angle == 0.0f;
    const float c = still ? 1.0f : std::cos(angle);
    const float s = still ? angle : std::sin(angle);
    return Vector2{c * v.x + s * v.y, -s * v.x + c * v.y};
}

Transform2D Transform2D::Compose(const Transform2D& parent, const Transform2D& child)
{
    Transform2D out;
    const Vector2 turned =
        Rotate(Vector2{child.position.x * parent.scale.x, child.position.y * parent.scale.y}, parent.angle);
    out.position = Vector2{parent.position.x + turned.x, parent.position.y + turned.y};
    out.scale = Vector2{parent.scale.x * child.scale.x, parent.scale.y * child.scale.y};
    out.angle = parent.angle + child.angle;
    // A channel of 255 times any byte gives that byte back through the float round trip.
    const RGBA& tint = parent.colour;
    if (tint == RGBA::White)
        out.colour = child.colour;
    else
        out.colour = RGBA(MultiplyChannel(tint.r, child.colour.r), MultiplyChannel(tint.g, child.colour.g),
                          MultiplyChannel(tint.b, child.colour.b), MultiplyChannel(tint.a, child.colour.a));
    out.flipX = parent.flipX ^ child.flipX;
    out.flipY = parent.flipY ^ child.flipY;
    return out;
}
}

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

Vector2 Transform2D::Rotate(const Vector2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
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
    out.colour = RGBA(
        MultiplyChannel(parent.colour.r, child.colour.r), MultiplyChannel(parent.colour.g, child.colour.g),
        MultiplyChannel(parent.colour.b, child.colour.b), MultiplyChannel(parent.colour.a, child.colour.a));
    out.flipX = parent.flipX ^ child.flipX;
    out.flipY = parent.flipY ^ child.flipY;
    return out;
}
}

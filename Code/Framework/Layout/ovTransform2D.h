// The placement record of a layout object: position, scale, angle, colour and flips, and how a
// child's record is put into its parent's space.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Orvane::Layout
{
struct Transform2D
{
    Vector2 position{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    // Radians; with y pointing up a positive angle turns clockwise on the screen.
    float angle = 0.0f;
    RGBA colour = RGBA::White;
    uint8_t flipX = 0;
    uint8_t flipY = 0;

    // The child's record in the parent's space: position rotated and scaled by the parent, scales
    // multiplied, angles added, colours multiplied per channel, flips exclusive-ored.
    static Transform2D Compose(const Transform2D& parent, const Transform2D& child);

    // The vector turned by an angle the way Compose turns a child's position.
    static Vector2 Rotate(const Vector2& v, float angle);
};
}

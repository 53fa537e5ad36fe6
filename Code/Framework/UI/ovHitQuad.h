// Point tests shared by the UI and the layout: the four-corner hit quad of touch zones and control
// active areas, the point-in-triangle test of mesh-shaped dummy objects, and the rotated-rectangle
// test of object hit tests.
#pragma once

#include "Plinth/PlinthMath.h"

namespace Orvane
{
// A convex quad in either winding, with the result of its last containment test. Users build it from
// a rectangle's half size, corners (-w/2, -h/2), (-w/2, h/2), (w/2, h/2), (w/2, -h/2), then move it.
class HitQuad
{
public:
    static constexpr int kCornerCount = 4;

    // Every corner at (0, 0); result false.
    HitQuad() = default;
    HitQuad(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3);

    // The result is not touched.
    void Set(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3);
    void Translate(const Vector2& offset);
    // Inside when the signed areas of the point with the four edges are all >= 0 or all < 0; so a point
    // on an edge is inside only for corners in counter-clockwise order. The result is also stored.
    bool Contains(const Vector2& point);

    const Vector2& GetCorner(int index) const { return m_Corners[index]; }
    bool GetLastResult() const { return m_Result; }

private:
    Vector2 m_Corners[kCornerCount] = {};
    bool m_Result = false;
};

// Strictly inside the triangle, in either winding: a point on an edge or a corner is outside, unless
// the triangle is degenerate and the point on its line.
bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c);

// Strictly inside the rectangle of that size centred on the centre and turned by the angle (radians,
// the layout's way: positive turns clockwise with y up).
bool PointInRotatedRect(const Vector2& point, const Vector2& centre, const Vector2& size, float angle);
}

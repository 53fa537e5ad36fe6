// Hit quads and the triangle and rotated-rectangle tests.
#include "Framework/UI/ovHitQuad.h"

#include <cmath>

namespace Orvane
{
namespace
{
float SignedArea(const Vector2& s, const Vector2& e, const Vector2& q)
{
    return 0.5f * (s.x * (e.y - q.y) + e.x * (q.y - s.y) + q.x * (s.y - e.y));
}

float Cross(const Vector2& u, const Vector2& v)
{
    return u.x * v.y - v.x * u.y;
}

Vector2 Minus(const Vector2& a, const Vector2& b)
{
    return Vector2{a.x - b.x, a.y - b.y};
}

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
}

HitQuad::HitQuad(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3)
{
    Set(p0, p1, p2, p3);
}

void HitQuad::Set(const Vector2& p0, const Vector2& p1, const Vector2& p2, const Vector2& p3)
{
    m_Corners[0] = p0;
    m_Corners[1] = p1;
    m_Corners[2] = p2;
    m_Corners[3] = p3;
}

void HitQuad::Translate(const Vector2& offset)
{
    for (Vector2& corner : m_Corners) {
        corner.x += offset.x;
        corner.y += offset.y;
    }
}

bool HitQuad::Contains(const Vector2& point)
{
    bool allNonNegative = true;
    bool allNegative = true;
    for (int i = 0; i < kCornerCount; ++i) {
        const float area = SignedArea(m_Corners[i], m_Corners[(i + 1) % kCornerCount], point);
        allNonNegative = allNonNegative && area >= 0.0f;
        allNegative = allNegative && area < 0.0f;
    }
    m_Result = allNonNegative || allNegative;
    return m_Result;
}

bool PointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c)
{
    const float products[] = {Cross(Minus(p, c), Minus(b, c)), Cross(Minus(p, a), Minus(c, a)),
                              Cross(Minus(p, b), Minus(a, b))};
    // A product that is not a number has no sign; such a point is nowhere.
    for (float product : products) {
        if (std::isnan(product))
            return false;
    }
    const int d1 = Sign(products[0]);
    const int d2 = Sign(products[1]);
    const int d3 = Sign(products[2]);
    const auto agrees = [d1](int d) { return d == 0 ? d1 == 0 : d == d1; };
    return agrees(d2) && agrees(d3);
}

bool PointInRotatedRect(const Vector2& point, const Vector2& centre, const Vector2& size, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    const float x = centre.x + dx * c - dy * s;
    const float y = centre.y + dx * s + dy * c;
    return centre.x - size.x * 0.5f < x && x < centre.x + size.x * 0.5f && centre.y - size.y * 0.5f < y &&
           y < centre.y + size.y * 0.5f;
}
}

// The engine's small value types: float vectors, the row-major 4x4 matrix with row-vector
// points (point x world x view x projection), the 2x2 rotation matrix and the 8-bit colour.
#pragma once

#include <cmath>
#include <cstdint>

namespace Plinth
{
struct V2
{
    float x;
    float y;
};

struct V3
{
    float x;
    float y;
    float z;
};

struct V4
{
    float x;
    float y;
    float z;
    float w;
};

// The 3-vector of animation tracks: three floats, twelve bytes.
struct V3X
{
    float x;
    float y;
    float z;
};

// A rotation as a quaternion x, y, z, w.
struct Qt
{
    float x;
    float y;
    float z;
    float w;

    // From a (t = 0) to b (t = 1) along the shorter arc, normalised: for a negative dot product the
    // arc ends on -b, the same rotation. Inputs whose dot product is within 0.00001 of +-1 are blended
    // linearly as they stand (b is not negated), and a result too short to normalise comes back as it
    // is.
    static Qt Slerp(const Qt& a, const Qt& b, float t);
};

// 16 floats, element index = row * 4 + column. Points are row vectors multiplied from the left,
// so the translation sits in elements 12..14.
struct M4
{
    float m[16];

    static M4 MakeIdentity() { return MakeScaling(1.0f, 1.0f, 1.0f); }
    static M4 MakeUniformScaling(float s) { return MakeScaling(s, s, s); }
    static M4 MakeScaling(float x, float y, float z) { return MakeScalingTranslation(x, y, z, 0, 0, 0); }
    static M4 MakeTranslation(float x, float y, float z) { return MakeScalingTranslation(1, 1, 1, x, y, z); }
    static M4 MakeScalingTranslation(float sx, float sy, float sz, float tx, float ty, float tz)
    {
        return M4{{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, tx, ty, tz, 1}};
    }

    float& At(int row, int column) { return m[row * 4 + column]; }
    float At(int row, int column) const { return m[row * 4 + column]; }

    void SetTranslation(const V3& t)
    {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }
    V3 GetTranslation() const { return V3{m[12], m[13], m[14]}; }

    // out = a x b. Every element is a[i][1]*b[1][j], then fused multiply-adds of the k = 0, 2 and 3
    // terms in that order, so results are the same on every target. out may be a or b.
    static void Multiply(M4& out, const M4& a, const M4& b)
    {
        M4 product;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                float sum = a.At(i, 1) * b.At(1, j);
                sum = std::fma(a.At(i, 0), b.At(0, j), sum);
                sum = std::fma(a.At(i, 2), b.At(2, j), sum);
                sum = std::fma(a.At(i, 3), b.At(3, j), sum);
                product.At(i, j) = sum;
            }
        }
        out = product;
    }
    // out = b x a.
    static void MultiplyReverse(M4& out, const M4& a, const M4& b) { Multiply(out, b, a); }
};

struct M2
{
    float m00;
    float m01;
    float m10;
    float m11;

    static M2 Rotation(float angle)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return M2{c, s, -s, c};
    }
};
}

// A float 4-vector; as a colour x, y, z, w are r, g, b, a in 0..1.
using Vector4 = Plinth::V4;
using Vector2 = Plinth::V2;

// Three floats padded to sixteen bytes; the fourth is kept at 0.
struct Vector3
{
    float x;
    float y;
    float z;
    float w;
};

struct Quat
{
    float x;
    float y;
    float z;
    float w;
};

struct RGBA
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    constexpr RGBA() : r(0), g(0), b(0), a(0) {}
    constexpr RGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {}
    // Each channel clamped to 0..1 (NaN counts as 0), times 255, truncated toward zero.
    explicit RGBA(const Vector4& colour);

    // Each channel times the float nearest 1/255.
    Vector4 ToVector4() const;

    constexpr bool operator==(const RGBA& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    constexpr bool operator!=(const RGBA& other) const { return !(*this == other); }

    static const RGBA White;
    static const RGBA Red;
    static const RGBA Green;
    static const RGBA Blue;
    static const RGBA Black;
};

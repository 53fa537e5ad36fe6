// Matrix factories and products (row vectors: point x A x B applies A first), the fused
// accumulation order of the product, rotations, the 8-bit / float colour conversions and the named colours.
#include "Plinth/PlinthMath.h"

#include "Plinth/TextView/NamedColors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using Plinth::M2;
using Plinth::M4;
using Plinth::V3;
using Plinth::V4;

namespace
{
// As a float this is slightly off pi, so sines and cosines taken at its multiples miss 0 by about
// 1e-7 or less; the rotation checks allow for that.
constexpr float kPi = 3.14159265358979f;

// Result component j is the dot product of p with column j, elements j, j + 4, j + 8 and j + 12. A
// w of 1 therefore adds the translation in elements 12 to 14, and a w of 0 drops it. The sums are
// written out here so that the product tests are checked by arithmetic that does not go through
// M4::Multiply.
V4 Transform(const V4& p, const M4& m)
{
    return V4{p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + p.w * m.m[12],
              p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + p.w * m.m[13],
              p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + p.w * m.m[14],
              p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + p.w * m.m[15]};
}

// The expectations are non-fatal, so one run lists all differing elements. EXPECT_FLOAT_EQ accepts
// a distance of up to 4 units in the last place.
void ExpectMatrixEq(const M4& expected, const M4& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], actual.m[i]) << "element " << i;
}

// A rotation about +z by a quarter turn for row vectors: x goes to y.
const M4 kRotateZ90{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Element i holds i + 1, so no two are equal and a swapped or transposed index changes the result.
const M4 kCounting{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
// The last column is 0, 0, 1, 0 instead of the affine 0, 0, 0, 1, so a product that assumed affine
// operands would fail.
const M4 kSparse{{2, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 3, 1, 0}};

struct FactoryCase
{
    const char* name;
    M4 made;
    M4 expected;
};

TEST(PlinthMathM4, FactoriesFillTheDocumentedElements)
{
    const FactoryCase cases[] = {
        {"identity", M4::MakeIdentity(), {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}},
        {"uniform scaling", M4::MakeUniformScaling(3), {{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}}},
        {"scaling", M4::MakeScaling(2, -1, 0.5f), {{2, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}}},
        {"translation", M4::MakeTranslation(4, 5, 6), {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}}},
        {"scaling and translation",
         M4::MakeScalingTranslation(2, 3, 4, 7, 8, 9),
         {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 7, 8, 9, 1}}},
    };
    for (const FactoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison works because the inputs, small integers and 0.5, have exact float
        // forms.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c.expected.m[i], c.made.m[i]) << "element " << i;
    }
}

TEST(PlinthMathM4, SetTranslationWritesOnlyTheLastRow)
{
    // Starting from nonzero elements makes a stray write visible, which an identity or zero matrix
    // could hide.
    M4 m = kCounting;
    m.SetTranslation(V3{-1, -2, -3});
    M4 expected = kCounting;
    expected.m[12] = -1;
    expected.m[13] = -2;
    expected.m[14] = -3;
    ExpectMatrixEq(expected, m);
    const V3 t = m.GetTranslation();
    EXPECT_EQ(-1, t.x);
    EXPECT_EQ(-2, t.y);
    EXPECT_EQ(-3, t.z);
    // The fourth element of the last row must keep its value.
    EXPECT_EQ(16, m.At(3, 3));
    // At takes row, then column: (1, 2) is element 1 * 4 + 2 = 6, which holds 7. Swapped arguments
    // would read element 9, which holds 10.
    EXPECT_EQ(7, m.At(1, 2));
}

struct ProductCase
{
    const char* name;
    M4 a;
    M4 b;
    M4 product;  // a x b
    M4 reversed; // b x a
};

TEST(PlinthMathM4, MultiplyAndMultiplyReverse)
{
    // In the first case the order shows in the last row: translating first lets the scaling double
    // (1, 2, 3) to (2, 4, 6), while scaling first leaves it alone. In the dense case element 0 is
    // 1 * 2 + 2 * 1 + 3 * 0 + 4 * 0 = 4.
    const ProductCase cases[] = {
        {"translation by (1, 2, 3) and uniform scaling by 2",
         M4::MakeTranslation(1, 2, 3),
         M4::MakeUniformScaling(2),
         {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}},
         {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}},
        {"dense by sparse",
         kCounting,
         kSparse,
         {{4, 14, 4, 3, 16, 30, 8, 7, 28, 46, 12, 11, 40, 62, 16, 15}},
         {{2, 4, 6, 8, 6, 8, 10, 12, 13, 14, 15, 16, 24, 28, 32, 36}}},
        {"identity on the left", M4::MakeIdentity(), kCounting, kCounting, kCounting},
        {"rotation then translation",
         kRotateZ90,
         M4::MakeTranslation(10, 0, 0),
         {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}},
         {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1}}},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.name);
        M4 out;
        M4::Multiply(out, c.a, c.b);
        ExpectMatrixEq(c.product, out);
        // The operands are passed in the same order as above; only the function swaps their roles.
        // As out still holds the first product, each element has to be overwritten.
        M4::MultiplyReverse(out, c.a, c.b);
        ExpectMatrixEq(c.reversed, out);
    }
}

struct PointCase
{
    const char* name;
    M4 matrix;
    V4 point;
    V4 expected;
};

TEST(PlinthMathM4, ProductsTransformRowVectorsLeftOperandFirst)
{
    // The two orders must differ: (1, 0, 0) turns to (0, 1, 0) and moves to (10, 1, 0), but moved
    // first it is (11, 0, 0) and turns to (0, 11, 0).
    M4 rotateThenMove;
    M4::Multiply(rotateThenMove, kRotateZ90, M4::MakeTranslation(10, 0, 0));
    M4 moveThenRotate;
    M4::Multiply(moveThenRotate, M4::MakeTranslation(10, 0, 0), kRotateZ90);
    M4 scaleThenMove;
    M4::Multiply(scaleThenMove, M4::MakeScaling(2, 3, 4), M4::MakeTranslation(1, 1, 1));

    const PointCase cases[] = {
        {"rotate (1, 0, 0) then move by 10 along x", rotateThenMove, {1, 0, 0, 1}, {10, 1, 0, 1}},
        {"move (1, 0, 0) by 10 along x then rotate", moveThenRotate, {1, 0, 0, 1}, {0, 11, 0, 1}},
        {"directions ignore the translation", rotateThenMove, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"scale then move", scaleThenMove, {1, 1, 1, 1}, {3, 4, 5, 1}},
        {"translation factory", M4::MakeTranslation(-1, 2, 5), {1, 1, 1, 1}, {0, 3, 6, 1}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        const V4 p = Transform(c.point, c.matrix);
        EXPECT_FLOAT_EQ(c.expected.x, p.x);
        EXPECT_FLOAT_EQ(c.expected.y, p.y);
        EXPECT_FLOAT_EQ(c.expected.z, p.z);
        EXPECT_FLOAT_EQ(c.expected.w, p.w);
    }
}

// (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 needs 25 bits; only a fused multiply-add of that term onto
// the already computed a[0][1] * b[1][0] = -1 keeps the 2^-24.
TEST(PlinthMathM4, MultiplyFusesTheTermsInTheDocumentedOrder)
{
    // Exact in a float, but its square lies halfway between two floats. Rounded by itself the
    // square becomes 1 + 2^-11, and adding -1 would then give 2^-11 alone.
    const float nearOne = 1.0f + std::ldexp(1.0f, -12);
    M4 a{};
    M4 b{};
    a.At(0, 0) = nearOne;
    b.At(0, 0) = nearOne;
    a.At(0, 1) = -1.0f;
    b.At(1, 0) = 1.0f;
    M4 out;
    M4::Multiply(out, a, b);
    // The expected sum fits a float exactly, so any tolerance would only hide the lost 2^-24.
    EXPECT_EQ(std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24), out.At(0, 0));

    // The k = 2 and 3 terms are fused after it: -1 + (1 + 2^-11 + 2^-24) computed exactly.
    M4 c{};
    M4 d{};
    c.At(0, 1) = -1.0f;
    d.At(1, 0) = 1.0f;
    c.At(0, 3) = nearOne;
    d.At(3, 0) = nearOne;
    M4::Multiply(out, c, d);
    EXPECT_EQ(std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24), out.At(0, 0));
}

TEST(PlinthMathM4, MultiplyIntoAnOperandGivesTheSameProduct)
{
    M4 expected;
    M4::Multiply(expected, kCounting, kSparse);
    // Writing results straight into the operand would spoil later sums: out[0][2] = 4 would
    // replace the 3 in a[0][2], and out[0][3] would become 4 instead of 3.
    M4 left = kCounting;
    M4::Multiply(left, left, kSparse);
    ExpectMatrixEq(expected, left);
    // Here row 0 of the result would overwrite row 0 of b, which the later rows still need:
    // out[1][0] would be 5 * 4 + 6 * 1 = 26 instead of 16.
    M4 right = kSparse;
    M4::Multiply(right, kCounting, right);
    ExpectMatrixEq(expected, right);
}

// The angle is in radians, and the expected elements are listed as m00, m01, m10, m11.
struct RotationCase
{
    float angle;
    M2 expected;
};

TEST(PlinthMathM2, RotationIsCosSinMinusSinCos)
{
    const RotationCase cases[] = {
        {0.0f, {1, 0, 0, 1}},
        {kPi / 2, {0, 1, -1, 0}},
        {kPi, {-1, 0, 0, -1}},
        {-kPi / 2, {0, -1, 1, 0}},
        {kPi / 6, {0.8660254f, 0.5f, -0.5f, 0.8660254f}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.angle);
        const M2 r = M2::Rotation(c.angle);
        // The tolerance is absolute because a comparison in units of the last place would reject a
        // cosine of about -4e-8 where 0 is expected.
        EXPECT_NEAR(c.expected.m00, r.m00, 1e-6f);
        EXPECT_NEAR(c.expected.m01, r.m01, 1e-6f);
        EXPECT_NEAR(c.expected.m10, r.m10, 1e-6f);
        EXPECT_NEAR(c.expected.m11, r.m11, 1e-6f);
    }
}

struct ToBytesCase
{
    const char* name;
    Vector4 colour;
    RGBA expected;
};

TEST(PlinthMathRGBA, FromVector4ClampsScalesAndTruncates)
{
    // Ordered comparisons with a NaN are false, so a clamp can let it through, and converting it
    // to an integer is undefined. It has to become 0 before the conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The values separate truncation from rounding: 0.5 * 255 = 127.5 gives 127, and 0.999 * 255 =
    // 254.745 gives 254, where rounding would give 128 and 255.
    const ToBytesCase cases[] = {
        {"half, over, negative, almost one", {0.5f, 1.2f, -3.0f, 0.999f}, {127, 255, 0, 254}},
        {"exact ends", {0.0f, 1.0f, 0.0f, 1.0f}, {0, 255, 0, 255}},
        {"just under a step", {2.0f / 255.0f - 1e-6f, 0.25f, 0.75f, 0.1f}, {1, 63, 191, 25}},
        {"not numbers and infinities", {nan, inf, -inf, nan}, {0, 255, 0, 0}},
    };
    for (const ToBytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RGBA bytes(c.colour);
        EXPECT_EQ(c.expected.r, bytes.r);
        EXPECT_EQ(c.expected.g, bytes.g);
        EXPECT_EQ(c.expected.b, bytes.b);
        EXPECT_EQ(c.expected.a, bytes.a);
    }
}

TEST(PlinthMathRGBA, ToVector4DividesBy255)
{
    const Vector4 v = RGBA(255, 0, 128, 255).ToVector4();
    EXPECT_FLOAT_EQ(1.0f, v.x);
    EXPECT_EQ(0.0f, v.y);
    EXPECT_NEAR(0.50196f, v.z, 1e-5f);
    // Exact equality pins the multiplication by the float reciprocal; a true division may round
    // differently in the last bit.
    EXPECT_EQ(128 * (1.0f / 255.0f), v.z);
    EXPECT_FLOAT_EQ(1.0f, v.w);

    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<uint8_t>(value);
        const RGBA back(RGBA(byte, byte, byte, byte).ToVector4());
        // A byte survives the trip when its float lands on or just above value / 255.
        EXPECT_LE(value - 1, back.r) << value;
        // Truncation can cost one step when the float falls just below value / 255, but the trip
        // must never raise a byte.
        EXPECT_GE(value, back.r) << value;
    }
}

// The colour constants are the CSS colours of their names, save green: CSS green is half intensity,
// the constant is CSS's full-intensity "lime".
TEST(PlinthMathRGBA, NamedColoursAreTheirCssNamesakes)
{
    Plinth::Text::NamedColors css;
    css.Fill();
    // Packs r, g, b and a from the highest byte down, so one comparison covers all four channels.
    // The casts come before the shifts because a promoted int cannot hold 255 << 24.
    const auto bytes = [](const RGBA& c) {
        return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    };
    const struct
    {
        const RGBA& colour;
        const char* cssName;
    } colours[] = {
        {RGBA::White, "white"}, {RGBA::Red, "red"},     {RGBA::Green, "lime"},
        {RGBA::Blue, "blue"},   {RGBA::Black, "black"},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(c.cssName);
        RGBA named;
        // A fatal check, so that named is not compared when the lookup found nothing.
        ASSERT_TRUE(css.Find(c.cssName, named));
        EXPECT_EQ(bytes(c.colour), bytes(named));
    }
    // Four one-byte channels with no padding or further members.
    EXPECT_EQ(4u, sizeof(RGBA));
}
}

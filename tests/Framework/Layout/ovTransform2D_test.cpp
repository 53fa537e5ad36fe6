// Placement records: the tint a parent passes on, channel by channel, and the turn of an unturned
// parent down to the sign of a zero.
#include "Framework/Layout/ovTransform2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using Orvane::Layout::Transform2D;

namespace
{
Transform2D Tinted(RGBA colour)
{
    Transform2D t;
    t.colour = colour;
    return t;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}

TEST(Transform2D, ComposeTintsEveryChannelByTheParentsTruncatingTheProduct)
{
    struct Case
    {
        RGBA parent;
        RGBA child;
        RGBA expected;
    };
    const Case cases[] = {
        {RGBA(255, 255, 255, 255), RGBA(10, 20, 30, 40), RGBA(10, 20, 30, 40)},
        {RGBA(255, 255, 255, 255), RGBA(0, 1, 254, 255), RGBA(0, 1, 254, 255)},
        // Only the alpha is below 255: it alone changes, truncated.
        {RGBA(255, 255, 255, 254), RGBA(10, 20, 30, 40), RGBA(10, 20, 30, 39)},
        {RGBA(255, 255, 255, 254), RGBA(255, 255, 255, 255), RGBA(255, 255, 255, 254)},
        {RGBA(128, 255, 0, 255), RGBA(200, 100, 50, 255), RGBA(100, 100, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent " << int(c.parent.r) << "," << int(c.parent.g) << ","
                                        << int(c.parent.b) << "," << int(c.parent.a));
        const RGBA out = Transform2D::Compose(Tinted(c.parent), Tinted(c.child)).colour;
        EXPECT_EQ(out.r, c.expected.r);
        EXPECT_EQ(out.g, c.expected.g);
        EXPECT_EQ(out.b, c.expected.b);
        EXPECT_EQ(out.a, c.expected.a);
    }
}

// A parent at angle 0 or -0 must give the bits the cosine and sine of that angle give, zeros' signs
// included.
TEST(Transform2D, UnturnedParentGivesTheBitsOfTheFullTurn)
{
    const float angles[] = {0.0f, -0.0f};
    const Vector2 positions[] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.5f, -0.25f}};
    for (float angle : angles) {
        for (const Vector2& p : positions) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " position " << p.x << "," << p.y);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const Vector2 turned = Transform2D::Rotate(p, angle);
            EXPECT_TRUE(SameBits(turned.x, c * p.x + s * p.y));
            EXPECT_TRUE(SameBits(turned.y, -s * p.x + c * p.y));
        }
    }
}

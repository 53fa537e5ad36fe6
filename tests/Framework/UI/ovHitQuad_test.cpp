// The point tests: the hit quad's signed-area rule in both windings with its stored result, the
// triangle test that leaves edges and corners out, and the rotated rectangle without its border,
// each over a table of points inside, outside and on the edges.
#include "Framework/UI/ovHitQuad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Orvane::HitQuad;

constexpr float kPi = 3.14159265358979f;

struct SPointCase
{
    Vector2 point;
    bool inside;
};

TEST(HitQuad, SignedAreasDecideAndEdgesCountOnlyCounterClockwise)
{
    // Clockwise in y-up space: (0,0) (0,1) (1,1) (1,0).
    HitQuad clockwise(Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0});
    HitQuad counter(Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1});
    const struct
    {
        Vector2 point;
        bool clockwise;
        bool counter;
    } cases[] = {
        {{0.5f, 0.5f}, true, true},  {{1.5f, 0.5f}, false, false}, {{0.5f, -0.01f}, false, false},
        {{0.0f, 0.5f}, false, true}, {{1.0f, 0.5f}, false, true},  {{0.5f, 1.0f}, false, true},
        {{0.0f, 0.0f}, false, true}, {{1.0f, 1.0f}, false, true},  {{0.99f, 0.01f}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(clockwise.Contains(c.point), c.clockwise);
        EXPECT_EQ(clockwise.GetLastResult(), c.clockwise);
        EXPECT_EQ(counter.Contains(c.point), c.counter);
    }
}

TEST(HitQuad, TranslateMovesEveryCornerAndSetKeepsTheLastResult)
{
    // Built from a half size as the users do: a 2 x 1 rectangle moved to (3, 4).
    HitQuad quad(Vector2{-1.0f, -0.5f}, Vector2{-1.0f, 0.5f}, Vector2{1.0f, 0.5f}, Vector2{1.0f, -0.5f});
    quad.Translate(Vector2{3.0f, 4.0f});
    EXPECT_FLOAT_EQ(quad.GetCorner(2).x, 4.0f);
    EXPECT_FLOAT_EQ(quad.GetCorner(2).y, 4.5f);
    EXPECT_TRUE(quad.Contains(Vector2{3.9f, 4.4f}));
    EXPECT_FALSE(quad.Contains(Vector2{0.0f, 0.0f}));
    quad.Set(Vector2{-1, -1}, Vector2{-1, 1}, Vector2{1, 1}, Vector2{1, -1});
    EXPECT_FALSE(quad.GetLastResult());
    EXPECT_TRUE(quad.Contains(Vector2{0, 0}));
    quad.Set(Vector2{5, 5}, Vector2{5, 6}, Vector2{6, 6}, Vector2{6, 5});
    EXPECT_TRUE(quad.GetLastResult()) << "Set leaves the result alone";
    HitQuad fresh;
    EXPECT_FALSE(fresh.GetLastResult());
    EXPECT_FLOAT_EQ(fresh.GetCorner(0).x, 0.0f);
}

TEST(PointInTriangle, InsideInBothWindingsAndNeverOnTheEdges)
{
    const Vector2 a{0, 0}, b{1, 0}, c{0, 1};
    const SPointCase cases[] = {
        {{1.0f / 3, 1.0f / 3}, true}, {{0.1f, 0.1f}, true},   {{0.5f, 0.0f}, false}, {{0.5f, 0.5f}, false},
        {{0.0f, 0.5f}, false},        {{0.0f, 0.0f}, false},  {{1.0f, 0.0f}, false}, {{0.6f, 0.6f}, false},
        {{-0.1f, 0.2f}, false},       {{0.2f, -0.1f}, false},
    };
    for (const SPointCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "(" << t.point.x << ", " << t.point.y << ")");
        EXPECT_EQ(Orvane::PointInTriangle(t.point, a, b, c), t.inside);
        EXPECT_EQ(Orvane::PointInTriangle(t.point, a, c, b), t.inside);
    }
    // A degenerate triangle holds the points of its line only.
    EXPECT_TRUE(Orvane::PointInTriangle(Vector2{2, 2}, Vector2{0, 0}, Vector2{1, 1}, Vector2{3, 3}));
    EXPECT_FALSE(Orvane::PointInTriangle(Vector2{2, 2.1f}, Vector2{0, 0}, Vector2{1, 1}, Vector2{3, 3}));
    EXPECT_FALSE(Orvane::PointInTriangle(Vector2{std::nanf(""), 0.2f}, a, b, c));
}

TEST(PointInRotatedRect, TurnsThePointBackAndExcludesTheBorder)
{
    const Vector2 centre{1.0f, 2.0f};
    const Vector2 size{4.0f, 2.0f};
    // Unturned: x in (-1, 3), y in (1, 3).
    const SPointCase flat[] = {
        {{1.0f, 2.0f}, true},  {{2.9f, 2.9f}, true},  {{3.0f, 2.0f}, false}, {{-1.0f, 2.0f}, false},
        {{1.0f, 3.0f}, false}, {{1.0f, 1.0f}, false}, {{3.1f, 2.0f}, false}, {{1.0f, 2.95f}, true},
    };
    for (const SPointCase& t : flat) {
        SCOPED_TRACE(testing::Message() << "flat (" << t.point.x << ", " << t.point.y << ")");
        EXPECT_EQ(Orvane::PointInRotatedRect(t.point, centre, size, 0.0f), t.inside);
    }
    // A quarter turn stands the rectangle up: 2 wide and 4 tall around the centre.
    const SPointCase turned[] = {
        {{1.0f, 3.8f}, true},  {{1.0f, 0.2f}, true},  {{1.9f, 2.0f}, true},
        {{2.5f, 2.0f}, false}, {{1.0f, 4.2f}, false}, {{2.9f, 2.0f}, false},
    };
    for (const SPointCase& t : turned) {
        SCOPED_TRACE(testing::Message() << "turned (" << t.point.x << ", " << t.point.y << ")");
        EXPECT_EQ(Orvane::PointInRotatedRect(t.point, centre, size, kPi / 2), t.inside);
    }
    // An eighth of a turn: the corner direction (1, 1) of the unturned square reaches its edge
    // at distance 1 on the diagonal, the axis direction at distance 1.414.
    const Vector2 unit{2.0f, 2.0f};
    EXPECT_TRUE(Orvane::PointInRotatedRect(Vector2{1.3f, 0.0f}, Vector2{0, 0}, unit, kPi / 4));
    EXPECT_FALSE(Orvane::PointInRotatedRect(Vector2{0.8f, 0.8f}, Vector2{0, 0}, unit, kPi / 4));
    EXPECT_TRUE(Orvane::PointInRotatedRect(Vector2{0.8f, 0.8f}, Vector2{0, 0}, unit, 0.0f));
}
}

// The easing curves over a table of times: the midpoint, both ends, a tween that starts elsewhere,
// times past the duration, and the zero time and zero duration that give the start.
#include "Src/UI/Controllers/sh_Easing.h"

#include <gtest/gtest.h>

#include <string>

namespace EasingTests
{
namespace
{
TEST(Easing, CurvesRunFromStartToStartPlusChangeOverTheDuration)
{
    const struct
    {
        float t;
        float start;
        float change;
        float duration;
        float smoothStep;
        float outQuint;
    } cases[] = {
        {0.5f, 0.0f, 1.0f, 1.0f, 0.5f, 0.96875f},
        {0.25f, 0.0f, 1.0f, 1.0f, 0.15625f, 0.7626953125f},
        {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {0.25f, 2.0f, 4.0f, 0.5f, 4.0f, 5.875f},
        // Past the end the polynomials go on: at twice the duration 3p^2 - 2p^3 is -4 and
        // 1 - (1 - p)^5 is 2.
        {2.0f, 1.0f, 1.0f, 1.0f, -3.0f, 3.0f},
        {0.0f, 3.0f, 5.0f, 1.0f, 3.0f, 3.0f},
        {0.5f, 3.0f, 5.0f, 0.0f, 3.0f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("t " + std::to_string(c.t) + " duration " + std::to_string(c.duration));
        EXPECT_FLOAT_EQ(Skyhaul::EaseSmoothStep(c.t, c.start, c.change, c.duration), c.smoothStep);
        EXPECT_FLOAT_EQ(Skyhaul::EaseOutQuint(c.t, c.start, c.change, c.duration), c.outQuint);
    }
}
}
}

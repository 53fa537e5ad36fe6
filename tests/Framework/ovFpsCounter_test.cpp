// The frames-per-second counter over a clock the test moves: the mean rate over each interval, the
// first value before any interval ended, and a clock that goes back.
#include "Framework/Core/Debug/ovFpsCounter.h"

#include <gtest/gtest.h>

using namespace Orvane;

namespace
{
float g_Now = 0.0f;
float Now()
{
    return g_Now;
}

// Renders frames of the given length and returns the rate after each.
std::vector<float> RunFrames(FpsCounter& counter, float frame, int frames)
{
    std::vector<float> rates;
    for (int i = 0; i < frames; ++i) {
        g_Now += frame;
        counter.Render();
        rates.push_back(counter.GetFps());
    }
    return rates;
}

TEST(FpsCounter, SixtyFramesASecondUpdateTheRateOnTheSeventhFrameOfEachInterval)
{
    g_Now = 0.0f;
    FpsCounter counter("FpsCounter", nullptr, &Now);
    std::vector<float> rates;
    for (int i = 1; i <= 14; ++i) {
        g_Now = float(i) / 60.0f;
        counter.Render();
        rates.push_back(counter.GetFps());
    }
    // Six frames make exactly 0.1 s, which is not more than the interval.
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(rates[size_t(i)], FpsCounter::kInitialFps) << i;
    EXPECT_NEAR(rates[6], 60.0f, 0.01f);
    EXPECT_NEAR(rates[13], 60.0f, 0.01f);
}

TEST(FpsCounter, TheRateIsTheMeanOverTheIntervalAtEachFrameLength)
{
    const struct
    {
        float interval;
        std::vector<float> frames;
        float rate;
    } cases[] = {
        {0.1f, {0.05f, 0.05f, 0.05f}, 20.0f},
        // Uneven frames: 4 frames in 0.5 s.
        {0.4f, {0.1f, 0.1f, 0.1f, 0.2f}, 8.0f},
        {1.0f, std::vector<float>(31, 1.0f / 30.0f), 30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        g_Now = 5.0f;
        FpsCounter counter("FpsCounter", nullptr, &Now);
        counter.SetUpdateInterval(c.interval);
        for (float frame : c.frames) {
            g_Now += frame;
            counter.Render();
        }
        EXPECT_NEAR(counter.GetFps(), c.rate, c.rate * 1e-4f);
    }
}

TEST(FpsCounter, AClockThatGoesBackStartsANewIntervalWithoutAValue)
{
    g_Now = 10.0f;
    FpsCounter counter("FpsCounter", nullptr, &Now);
    RunFrames(counter, 0.05f, 3);
    EXPECT_NEAR(counter.GetFps(), 20.0f, 0.01f);
    g_Now = 2.0f;
    counter.Render();
    EXPECT_NEAR(counter.GetFps(), 20.0f, 0.01f);
    // Counting restarted at 2.0: one frame of 0.25 s gives 4.
    RunFrames(counter, 0.25f, 1);
    EXPECT_NEAR(counter.GetFps(), 4.0f, 0.01f);
}

TEST(FpsCounter, ShowingAndHidingChangeOnlyTheVisibleFlag)
{
    FpsCounter counter("FpsCounter", nullptr, &Now);
    const uint32_t flags = counter.GetFlags();
    counter.SetVisible(false);
    EXPECT_FALSE(counter.IsVisible());
    EXPECT_EQ(counter.GetFlags(), flags & ~2u);
    counter.SetVisible(true);
    EXPECT_TRUE(counter.IsVisible());
    EXPECT_EQ(counter.GetFlags(), flags | 2u);
}
}

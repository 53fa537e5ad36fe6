// The frames-per-second counter over clocks the test moves: the mean rate and CPU time over each
// interval, the first values before any interval ended, a clock that goes back, and the line drawn.
#include "Framework/Core/Debug/ovFpsCounter.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

using namespace Orvane;

namespace
{
float g_Now = 0.0f;
float Now()
{
    return g_Now;
}

double g_Cpu = 0.0;
double Cpu()
{
    return g_Cpu;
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

TEST(FpsCounter, TheLineShowsTheRateAndTheMeanCpuMillisecondsOfTheIntervalsFrames)
{
    const struct
    {
        std::vector<double> cpuPerFrame;
        float cpuMilliseconds;
        const char* text;
    } cases[] = {
        {std::vector<double>(7, 0.004), 4.0f, "FPS: 60  CPU: 4.0 ms"},
        // The mean of the interval's frames, not the last frame's.
        {{0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.0075}, 4.07f, "FPS: 60  CPU: 4.1 ms"},
        // A frame dearer than its share of the wall clock still shows its own cost.
        {std::vector<double>(7, 0.0305), 30.5f, "FPS: 60  CPU: 30.5 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        g_Now = 0.0f;
        g_Cpu = 100.0;
        FpsCounter counter("FpsCounter", nullptr, &Now, &Cpu);
        EXPECT_STREQ(counter.GetText(), "FPS: 60  CPU: 0.0 ms");
        for (size_t i = 0; i < c.cpuPerFrame.size(); ++i) {
            g_Now = float(i + 1) / 60.0f;
            g_Cpu += c.cpuPerFrame[i];
            counter.Render();
            if (i + 1 < c.cpuPerFrame.size())
                EXPECT_STREQ(counter.GetText(), "FPS: 60  CPU: 0.0 ms") << "before the interval ended";
        }
        EXPECT_NEAR(counter.GetCpuMilliseconds(), c.cpuMilliseconds, 0.01f);
        EXPECT_STREQ(counter.GetText(), c.text);
    }
}

TEST(FpsCounter, EachIntervalCountsOnlyItsOwnCpuTime)
{
    g_Now = 0.0f;
    g_Cpu = 3.0;
    FpsCounter counter("FpsCounter", nullptr, &Now, &Cpu);
    counter.SetUpdateInterval(0.12f);
    // Frames of 50 ms: three of 10 ms CPU end the first interval, three of 2 ms the second.
    const double cpuPerFrame[] = {0.010, 0.010, 0.010, 0.002, 0.002, 0.002};
    for (size_t i = 0; i < std::size(cpuPerFrame); ++i) {
        g_Now = 0.05f * float(i + 1);
        g_Cpu += cpuPerFrame[i];
        counter.Render();
        if (i == 2)
            EXPECT_STREQ(counter.GetText(), "FPS: 20  CPU: 10.0 ms");
    }
    EXPECT_NEAR(counter.GetFps(), 20.0f, 0.01f);
    EXPECT_NEAR(counter.GetCpuMilliseconds(), 2.0f, 0.01f);
    EXPECT_STREQ(counter.GetText(), "FPS: 20  CPU: 2.0 ms");
}
}

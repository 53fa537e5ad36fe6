#include "Plinth/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
float g_ExternalNow = 0.0f;
float ExternalClock()
{
    return g_ExternalNow;
}
}

TEST(Timer, TicksToSecondsIsZeroWhenEndPrecedesStart)
{
    EXPECT_EQ(Plinth::Timer::TicksToSeconds(10, 5), 0.0f);
}

TEST(Timer, TicksToSecondsKeepsPrecisionOnceStarted)
{
    Plinth::Timer::Init();
    EXPECT_EQ(Plinth::Timer::GetTicksPerSecond(), 1000000u);
    EXPECT_FLOAT_EQ(Plinth::Timer::TicksToSeconds(0, 2500000), 2.5f);
    // A day and a half plus one microsecond: a single float division would lose the microsecond's
    // neighbourhood.
    const uint64_t start = 1'700'000'000'000'000ull;
    EXPECT_NEAR(Plinth::Timer::TicksToSeconds(start, start + 129'600'000'001ull), 129600.0f, 0.01f);
}

TEST(Timer, FrameDeltaFollowsTheClockAndNeverGoesNegative)
{
    Plinth::Timer::Init();
    Plinth::Timer::SetExternalClock(&ExternalClock);
    g_ExternalNow = 10.0f;
    Plinth::Timer::ResetFrameTime();

    struct Step
    {
        float now;
        float delta;
    };
    const Step steps[] = {{10.25f, 0.25f}, {10.25f, 0.0f}, {10.0f, 0.0f}, {11.0f, 1.0f}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        g_ExternalNow = step.now;
        Plinth::Timer::UpdateFrameTime();
        EXPECT_FLOAT_EQ(Plinth::Timer::GetFrameDelta(), step.delta);
        EXPECT_FLOAT_EQ(Plinth::Timer::GetFrameTime(), step.now - 10.0f);
    }
    Plinth::Timer::SetExternalClock(nullptr);
}

TEST(Timer, FrameClockIsReadOnAnotherThreadWhileItAdvances)
{
    // The loading screen's thread advances the clock while the main thread reads it, and the other
    // way round; a reader must only ever see whole values that never run backwards.
    constexpr int kSteps = 2000;
    static std::atomic<int> s_Now{0};
    Plinth::Timer::Init();
    Plinth::Timer::SetExternalClock([] { return static_cast<float>(s_Now.load()); });
    Plinth::Timer::ResetFrameTime();
    std::atomic<bool> done{false};
    float last = 0.0f;
    int backwards = 0;
    std::thread reader([&] {
        for (;;) {
            // One more look once the writer is done, so the last value is seen.
            const bool finished = done;
            const float time = Plinth::Timer::GetFrameTime();
            const float delta = Plinth::Timer::GetFrameDelta();
            if (time < last || delta < 0.0f || delta > 1.0f)
                ++backwards;
            last = time;
            if (finished)
                return;
        }
    });
    for (int step = 1; step <= kSteps; ++step) {
        s_Now = step;
        Plinth::Timer::UpdateFrameTime();
    }
    done = true;
    reader.join();
    Plinth::Timer::SetExternalClock(nullptr);
    EXPECT_EQ(backwards, 0);
    EXPECT_FLOAT_EQ(last, static_cast<float>(kSteps));
}

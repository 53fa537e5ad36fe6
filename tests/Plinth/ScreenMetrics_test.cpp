// Viewport fitting between the aspect-ratio limits, and when the screen-metrics hook fires.
#include "Plinth/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace SM = Plinth::ScreenMetrics;

namespace
{
constexpr float kGameMinAspect = 1.3333334f;
constexpr float kGameMaxAspect = 2.1666667f;

int g_HookCalls = 0;

void CountHook()
{
    ++g_HookCalls;
}

class ScreenMetrics : public testing::Test
{
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }

    static void Restore()
    {
        SM::SetScreenMetricsHook(nullptr);
        SM::ResetAspectLimits();
        Plinth::Render::SetBackBufferSize(0, 0, 0);
        g_HookCalls = 0;
    }
};

struct FitCase
{
    const char* name;
    uint32_t width;
    uint32_t height;
    float minAspect;
    float maxAspect;
    SM::Viewport expected;
};

const FitCase kFitCases[] = {
    {"16:9 inside the limits", 1920, 1080, kGameMinAspect, kGameMaxAspect, {0, 0, 1920, 1080}},
    {"2.164 phone just inside the maximum", 2688, 1242, kGameMinAspect, kGameMaxAspect, {0, 0, 2688, 1242}},
    {"4:3 tablet at the minimum", 2048, 1536, kGameMinAspect, kGameMaxAspect, {0, 0, 2048, 1536}},
    {"3:1 gets bars left and right", 3000, 1000, kGameMinAspect, kGameMaxAspect, {416, 0, 2167, 1000}},
    {"square gets bars top and bottom", 1000, 1000, kGameMinAspect, SM::kNoMaxAspect, {0, 125, 1000, 750}},
    {"portrait under the minimum", 1080, 1920, kGameMinAspect, kGameMaxAspect, {0, 555, 1080, 810}},
    {"odd leftover goes to the far side", 1001, 1000, SM::kNoMinAspect, 1.0f, {0, 0, 1000, 1000}},
    {"no limits keep any screen", 100000, 10, SM::kNoMinAspect, SM::kNoMaxAspect, {0, 0, 100000, 10}},
    {"no screen yet", 0, 0, kGameMinAspect, kGameMaxAspect, {0, 0, 0, 0}},
};

void ExpectViewport(const SM::Viewport& actual, const SM::Viewport& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}
}

TEST_F(ScreenMetrics, FitsTheViewportBetweenTheLimitsAndCentresIt)
{
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.name);
        SM::SetMinAspect(c.minAspect);
        SM::SetMaxAspect(c.maxAspect);
        SM::SetScreenSize(c.width, c.height);
        ExpectViewport(SM::GetViewport(), c.expected);
        EXPECT_EQ(SM::GetViewportX(), c.expected.x);
        EXPECT_EQ(SM::GetViewportY(), c.expected.y);
        EXPECT_EQ(SM::GetScreenWidth(), c.width);
        EXPECT_EQ(SM::GetScreenHeight(), c.height);
        const float aspect =
            c.expected.height ? static_cast<float>(c.expected.width) / c.expected.height : 1.0f;
        EXPECT_FLOAT_EQ(SM::GetAspect(), aspect);
        Restore();
    }
}

TEST_F(ScreenMetrics, LimitsSetAfterTheSizeRefitTheViewport)
{
    SM::SetScreenSize(3000, 1000);
    ExpectViewport(SM::GetViewport(), {0, 0, 3000, 1000});
    SM::SetMaxAspect(kGameMaxAspect);
    ExpectViewport(SM::GetViewport(), {416, 0, 2167, 1000});
    SM::ResetAspectLimits();
    ExpectViewport(SM::GetViewport(), {0, 0, 3000, 1000});
}

TEST_F(ScreenMetrics, BackBufferSizeReachesTheMetricsAndKeepsTheColourBuffer)
{
    SM::SetScreenMetricsHook(&CountHook);
    SM::SetMaxAspect(kGameMaxAspect);
    g_HookCalls = 0;
    Plinth::Render::SetBackBufferSize(3000, 1000, 7);
    EXPECT_EQ(g_HookCalls, 1);
    EXPECT_EQ(Plinth::Render::GetColourRenderBuffer(), 7u);
    ExpectViewport(SM::GetViewport(), {416, 0, 2167, 1000});
    Plinth::Render::SetBackBufferSize(3000, 1000, 9);
    EXPECT_EQ(g_HookCalls, 1);
    EXPECT_EQ(Plinth::Render::GetColourRenderBuffer(), 9u);
}

TEST_F(ScreenMetrics, HookRunsOnlyWhenSomethingChanged)
{
    struct HookCase
    {
        const char* name;
        std::function<void()> action;
        int expectedCalls;
    };
    const HookCase cases[] = {
        {"same size", [] { SM::SetScreenSize(1920, 1080); }, 0},
        {"new width", [] { SM::SetScreenSize(1921, 1080); }, 1},
        {"new height", [] { SM::SetScreenSize(1920, 1081); }, 1},
        {"minimum within tolerance", [] { SM::SetMinAspect(kGameMinAspect + 0.00009f); }, 0},
        {"maximum within tolerance", [] { SM::SetMaxAspect(kGameMaxAspect - 0.00009f); }, 0},
        {"minimum beyond tolerance", [] { SM::SetMinAspect(kGameMinAspect + 0.0002f); }, 1},
        {"maximum beyond tolerance", [] { SM::SetMaxAspect(kGameMaxAspect - 0.0002f); }, 1},
        {"reset from set limits", [] { SM::ResetAspectLimits(); }, 1},
        {"reset twice",
         [] {
             SM::ResetAspectLimits();
             SM::ResetAspectLimits();
         },
         1},
        {"unchanged viewport still reports", [] { SM::SetMaxAspect(3.0f); }, 1},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.name);
        SM::SetScreenSize(1920, 1080);
        SM::SetMinAspect(kGameMinAspect);
        SM::SetMaxAspect(kGameMaxAspect);
        SM::SetScreenMetricsHook(&CountHook);
        g_HookCalls = 0;
        c.action();
        EXPECT_EQ(g_HookCalls, c.expectedCalls);
        Restore();
    }
}

TEST_F(ScreenMetrics, LimitWithinToleranceIsStoredWithoutRefitting)
{
    SM::SetMinAspect(kGameMinAspect);
    SM::SetMinAspect(kGameMinAspect + 0.00005f);
    EXPECT_FLOAT_EQ(SM::GetMinAspect(), kGameMinAspect + 0.00005f);
    SM::SetMaxAspect(2.0f);
    SM::SetMaxAspect(2.00005f);
    EXPECT_FLOAT_EQ(SM::GetMaxAspect(), 2.00005f);
}

TEST_F(ScreenMetrics, NoHookAfterItIsRemoved)
{
    SM::SetScreenMetricsHook(&CountHook);
    SM::SetScreenMetricsHook(nullptr);
    SM::SetScreenSize(800, 600);
    EXPECT_EQ(g_HookCalls, 0);
    ExpectViewport(SM::GetViewport(), {0, 0, 800, 600});
}

TEST_F(ScreenMetrics, LimitThatIsNotAPositiveNumberIsFatal)
{
    const float bad[] = {0.0f, -1.5f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (const float value : bad) {
        SCOPED_TRACE(value);
        EXPECT_DEATH(SM::SetMinAspect(value),
                     "Plinth/ScreenMetrics\\([0-9]+\\): Aspect ratio limit .* is not a "
                     "positive number");
        EXPECT_DEATH(SM::SetMaxAspect(value), "Aspect ratio limit .* is not a positive number");
    }
}

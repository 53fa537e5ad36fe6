// The logo timing on a fixed clock: fades, holds and cancels, with step sizes exact in binary so
// that every boundary is met exactly.
#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Core/Application/ovLogoDirectory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orvane;

namespace
{
constexpr float kStep = 0.125f;

// One second with quarter-second fades.
CLogoConfig ExactConfig()
{
    CLogoConfig config;
    config.showTime = 1.0f;
    config.fadeTime = 0.25f;
    return config;
}

// The alpha after each of count steps.
std::vector<int> Alphas(CLogoBase& logo, int count, float step = kStep)
{
    std::vector<int> alphas;
    for (int i = 0; i < count; ++i) {
        logo.Update(step);
        alphas.push_back(logo.GetAlpha());
    }
    return alphas;
}

TEST(Logo, FadesInStaysAndFadesOutOverItsShowTime)
{
    CLogoConfig config = ExactConfig();
    CLogoDirectory logo("Logos/Studio", &config, 0);
    EXPECT_EQ(logo.GetAlpha(), 0);
    EXPECT_EQ(Alphas(logo, 7), (std::vector<int>{127, 255, 255, 255, 255, 255, 127}));
    EXPECT_FALSE(logo.IsFinished());
    EXPECT_EQ(Alphas(logo, 1), std::vector<int>{0});
    EXPECT_TRUE(logo.IsFinished());
    // A logo of no content resource shows only its background.
    EXPECT_EQ(logo.GetResource(), nullptr);
}

TEST(Logo, TheDefaultsFadeForATenthOfItsSecondEachWay)
{
    CLogoConfig config;
    EXPECT_EQ(config.backgroundColor.r & config.backgroundColor.g & config.backgroundColor.b, 0xFF);
    CLogoDirectory logo("Logos/Studio", &config, 0);
    const std::vector<int> alphas = Alphas(logo, 19, 0.05f);
    EXPECT_NEAR(alphas[1], 127, 1);  // 0.1 s
    EXPECT_NEAR(alphas[3], 255, 1);  // 0.2 s
    EXPECT_EQ(alphas[9], 255);       // 0.5 s
    EXPECT_NEAR(alphas[17], 127, 1); // 0.9 s
    EXPECT_FALSE(logo.IsFinished());
    Alphas(logo, 2, 0.05f);
    EXPECT_TRUE(logo.IsFinished());
}

TEST(Logo, ACancelJumpsToTheFadeOutFromTheBrightnessReached)
{
    CLogoConfig config = ExactConfig();
    CLogoDirectory logo("Logos/Studio", &config, 0);
    logo.Cancel();
    logo.Update(kStep);
    // Half way into the fade-in: the fade-out starts at that brightness and takes as long.
    EXPECT_EQ(logo.GetTimeLeft(), kStep);
    EXPECT_EQ(logo.GetAlpha(), 127);
    EXPECT_FALSE(logo.IsCancelRequested());
    EXPECT_EQ(Alphas(logo, 2, kStep / 2), (std::vector<int>{63, 0}));
    EXPECT_TRUE(logo.IsFinished());
}

TEST(Logo, ACancelWaitsForTheMinimumTimeAndForPermission)
{
    struct Case
    {
        const char* what;
        float minTime;
        bool allowCancel;
        std::vector<int> alphas;
        bool pendingAtTheEnd;
    };
    const Case cases[] = {
        // Remembered until 0.5 s, then straight to the full fade-out.
        {"before the minimum time", 0.5f, true, {127, 255, 255, 255, 127, 0}, false},
        {"not allowed", 0.0f, false, {127, 255, 255, 255, 255, 255}, true},
    };
    for (const Case& c : cases) {
        CLogoConfig config = ExactConfig();
        config.minTime = c.minTime;
        config.allowCancel = c.allowCancel;
        CLogoDirectory logo("Logos/Studio", &config, 0);
        logo.Cancel();
        EXPECT_EQ(Alphas(logo, 6), c.alphas) << c.what;
        EXPECT_EQ(logo.IsFinished(), c.allowCancel) << c.what;
        EXPECT_EQ(logo.IsCancelRequested(), c.pendingAtTheEnd) << c.what;
    }
}

TEST(Logo, WithoutFadesItIsOpaqueUntilItsTimeIsUp)
{
    CLogoConfig config;
    config.showTime = 0.5f;
    config.fadeTime = 0.0f;
    CLogoDirectory logo("Logos/Studio", &config, 0);
    EXPECT_EQ(Alphas(logo, 4), (std::vector<int>{255, 255, 255, 0}));
    EXPECT_TRUE(logo.IsFinished());
}

TEST(Logo, AHeldLogoStaysOpaqueBeforeItsFadeOutUntilReleased)
{
    CLogoConfig config = ExactConfig();
    CLogoDirectory logo("Logos/Studio", &config, 0);
    logo.SetHold(true);
    std::vector<int> expected(20, 255);
    expected[0] = 127;
    EXPECT_EQ(Alphas(logo, 20), expected);
    EXPECT_FLOAT_EQ(logo.GetTimeLeft(), 0.375f);
    EXPECT_FALSE(logo.IsFinished());
    logo.SetHold(false);
    EXPECT_EQ(Alphas(logo, 3), (std::vector<int>{255, 127, 0}));
    EXPECT_TRUE(logo.IsFinished());
}

TEST(Logo, ResetStartsTheClockAgain)
{
    CLogoConfig config = ExactConfig();
    CLogoDirectory logo("Logos/Studio", &config, 0);
    Alphas(logo, 8);
    logo.Cancel();
    logo.Reset();
    EXPECT_FLOAT_EQ(logo.GetTimeLeft(), 1.0f);
    EXPECT_EQ(logo.GetAlpha(), 0);
    EXPECT_FALSE(logo.IsCancelRequested());
}
}

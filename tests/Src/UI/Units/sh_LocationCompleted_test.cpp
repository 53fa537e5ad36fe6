// The location-completed popup over the game's own layout and skeletons ("Start_2" 0.7 s, "Start_3"
// 1 s after the stars' delay of 0.1 s; the gift's "Open_Gems" 1 s), in location 7's flight: which stars
// and text each result shows, when the claim opens, that the gems are paid once at 90 % of the
// opening, and that the popup closes when the opening ends, a reward of 0 included; and over a layout
// without stars and gift.
#include "Src/UI/Units/sh_LocationCompleted.h"

#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Control.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/ReportsRig.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/UI/sh_OverTopObjects_private.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameplayManagerTests
{
namespace
{
using Skyhaul::LocationCompleted;

constexpr float kCompletedFrame = 0.05f;

class LocationCompletedTest : public GameplayManagerTest
{
protected:
    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadGroups({{"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        ASSERT_TRUE(m_Reports.Start());
        m_Popup = dynamic_cast<LocationCompleted*>(Dialogs().LoadUnit(
            LocationCompleted::kUnitId, "Layout2D:GUI.Units.LocationCompleted", "LocationCompleted"));
        ASSERT_NE(m_Popup, nullptr);
        ASSERT_NE(m_Popup->GetLayout(), nullptr);
    }
    void TearDown() override
    {
        m_Reports.Stop();
        GameplayManagerTest::TearDown();
    }

    Skyhaul::DialogManager& Dialogs() { return *m_GameContext->GetDialogManager(); }
    // Shown as the gameplay manager shows it, with the reward and stars set before.
    void Open(int32_t reward, bool threeStars)
    {
        // A hidden popup may have been unloaded; the gameplay manager finds it anew each time too.
        m_Popup = dynamic_cast<LocationCompleted*>(Dialogs().FindUnit(LocationCompleted::kUnitId));
        if (!m_Popup)
            m_Popup = dynamic_cast<LocationCompleted*>(Dialogs().LoadUnit(
                LocationCompleted::kUnitId, "Layout2D:GUI.Units.LocationCompleted", "LocationCompleted"));
        ASSERT_NE(m_Popup, nullptr);
        m_Popup->SetReward(reward);
        m_Popup->SetThreeStars(threeStars);
        Data().SetGems(0, true);
        m_Reports.Clear();
        Dialogs().ShowPopup(Skyhaul::DialogManager::kPopupLocationCompleted);
        for (int frame = 0; frame < 10 && m_Popup->IsInactive(); ++frame)
            Frames(1);
        ASSERT_FALSE(m_Popup->IsInactive());
    }
    // Each case starts from a popup of its own, as a new flight's would.
    void CloseAndUnload()
    {
        Dialogs().HideAllUnitsNow();
        Dialogs().UnloadUnit(LocationCompleted::kUnitId);
        m_Popup = nullptr;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Dialogs().Update(kCompletedFrame);
    }
    Orvane::CSpineAnimation& Stars() { return *m_Popup->GetStars()->GetAnimation(); }
    Orvane::CSpineAnimation& Gift() { return *m_Popup->GetGift()->GetAnimation(); }
    Orvane::Layout::IObject* Object(const char* id)
    {
        return Skyhaul::FindLayoutChildById(m_Popup->GetLayout(), id);
    }
    Orvane::UI::Control& Claim() { return *m_Popup->GetControl(LocationCompleted::kClaimButton); }
    // Claimed once the button is enabled, after the stars came in.
    void ClaimWhenReady()
    {
        for (int frame = 0; frame < 40 && !Claim().IsEnabled(); ++frame)
            Frames(1);
        ASSERT_TRUE(Claim().IsEnabled());
        m_Popup->OnClaim(nullptr);
        ASSERT_STREQ(Gift().GetCurrentAnimationName(0), "Open_Gems");
    }

    TestSupport::ReportsRig m_Reports;
    LocationCompleted* m_Popup = nullptr;
};

TEST_F(LocationCompletedTest, TheStarsAndTheTextFollowWhetherEveryLevelHasThreeStars)
{
    const struct
    {
        bool threeStars;
        const char* start;
        const char* idle;
        float claimAfter;
    } cases[] = {
        {false, "Start_2", "Idle_2", 0.8f},
        {true, "Start_3", "Idle_3", 1.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ASSERT_NO_FATAL_FAILURE(Open(5, c.threeStars));
        ASSERT_NE(m_Popup->GetStars(), nullptr);
        ASSERT_TRUE(Stars().HasSkeletonData());
        EXPECT_EQ(Object("CompletedAll")->IsVisible(), c.threeStars);
        EXPECT_EQ(Object("CompletedUnfinished")->IsVisible(), !c.threeStars);
        EXPECT_FALSE(Object("RewardValue")->IsVisible()) << "the gems show when the gift opens";
        Frames(4);
        EXPECT_STREQ(Stars().GetCurrentAnimationName(0), c.start);
        EXPECT_FALSE(Stars().IsLooped(0));
        EXPECT_FALSE(Claim().IsEnabled()) << "not while the stars come in";
        // The frame before the claim delay runs out, then the one after.
        const int before = static_cast<int>(c.claimAfter / kCompletedFrame) - 6;
        Frames(before);
        EXPECT_FALSE(Claim().IsEnabled());
        Frames(2);
        EXPECT_TRUE(Claim().IsEnabled());
        Frames(2);
        EXPECT_STREQ(Stars().GetCurrentAnimationName(0), c.idle);
        EXPECT_TRUE(Stars().IsLooped(0));
        CloseAndUnload();
    }
}

TEST_F(LocationCompletedTest, TheGemsArePaidOnceAtNinetyPercentAndThePopupClosesAtTheEnd)
{
    const struct
    {
        int32_t reward;
        const char* shown;
    } cases[] = {{30, "30"}, {0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        ASSERT_NO_FATAL_FAILURE(Open(c.reward, false));
        ASSERT_NO_FATAL_FAILURE(ClaimWhenReady());
        EXPECT_FALSE(Claim().IsEnabled());
        auto* value = dynamic_cast<Orvane::Layout::CTextObject*>(Object("RewardValue"));
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(value->IsVisible());
        EXPECT_STREQ(value->GetText(), c.shown);
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 1u) << "the gift is over the top while it opens";

        // 0.85 s into the opening.
        Frames(17);
        EXPECT_LT(Gift().GetAnimationProgress(0), LocationCompleted::kPayProgress);
        EXPECT_EQ(Data().GetGems(), 0);
        EXPECT_EQ(m_Popup->GetReward(), c.reward);
        Frames(2);
        EXPECT_TRUE(Gift().IsPlaying(0));
        EXPECT_EQ(Data().GetGems(), c.reward);
        EXPECT_EQ(m_Popup->GetReward(), 0);
        EXPECT_FALSE(m_Popup->IsInactive());

        Frames(30);
        EXPECT_EQ(Data().GetGems(), c.reward) << "paid once";
        EXPECT_TRUE(m_Popup->IsInactive()) << "it hid itself";
        EXPECT_FALSE(m_Popup->IsClaimed());
        EXPECT_EQ(Skyhaul::CountUnitAnimations(), 0u);
        CloseAndUnload();
    }
}

// A layout with the claim button but neither stars nor gift: nothing to wait for, so the claim opens
// at once, pays and closes.
TEST_F(LocationCompletedTest, WithoutStarsAndGiftTheClaimOpensAtOnceAndPays)
{
    m_Popup = dynamic_cast<LocationCompleted*>(Dialogs().LoadUnit(
        LocationCompleted::kUnitId, "Layout2D:GUI.Units.PresentScreen", "LocationCompleted"));
    ASSERT_NE(m_Popup, nullptr);
    ASSERT_NO_FATAL_FAILURE(Open(30, false));
    ASSERT_EQ(m_Popup->GetStars(), nullptr);
    ASSERT_EQ(m_Popup->GetGift(), nullptr);
    ASSERT_NE(m_Popup->GetControl(LocationCompleted::kClaimButton), nullptr);
    // Input reaches the popup only once it is in.
    for (int frame = 0; frame < 20 && !m_Popup->IsActive(); ++frame)
        Frames(1);
    ASSERT_TRUE(m_Popup->IsActive());
    EXPECT_TRUE(Claim().IsEnabled());
    m_Popup->OnClaim(nullptr);
    Frames(10);
    EXPECT_EQ(Data().GetGems(), 30);
    EXPECT_TRUE(m_Popup->IsInactive());
    CloseAndUnload();
}

TEST_F(LocationCompletedTest, TheShowingReportsTheLocationsEndAndItsReward)
{
    const struct
    {
        bool threeStars;
        const char* reward;
    } cases[] = {
        {false, R"(["LOCATION","LOC07","","GEMS","ENDREWARD",25])"},
        {true, R"(["LOCATION","LOC07","3STARS","GEMS","ENDREWARD",25])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reward);
        ASSERT_NO_FATAL_FAILURE(Open(25, c.threeStars));
        EXPECT_EQ(m_Reports.Telemetry("LOCATION"),
                  (std::vector<std::string>{R"(["LOCATION","LOC07","","","END",0])", c.reward}));
        const std::vector<std::string> analytics = TestSupport::ReportsRig::AdEventCalls("location_finished");
        ASSERT_EQ(analytics.size(), 1u);
        for (const char* part : {"LOC07", "gems", "25"})
            EXPECT_NE(analytics[0].find(part), std::string::npos) << analytics[0];
        CloseAndUnload();
    }
}
}
}

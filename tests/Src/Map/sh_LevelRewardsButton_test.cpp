// The level rewards button over its layout in the game data, with tiers at 5 (100 coins), 10 (5 gems and
// 10 fuel) and 20 (50 coins, 5 gems and 5 fuel) in the game configuration, the player data, the event
// bus, a content helper and a game-services client whose telemetry waits in its request sender: the
// look of each tier with the amounts at their places, the claim through the claim button, the completed
// levels of levels won out of order, the all-claimed looks, hiding, a layout of fewer parts, and its
// golden image.
#include "Src/Map/sh_LevelRewardsButton.h"

#include "Framework/Core/Particles/ovEffectEmitter.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Layout/ovEffectObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Action.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Map/sh_LevelRewards.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/ReportsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_CurrencySegment.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace LevelRewardsButtonTests
{
namespace
{
using Skyhaul::CurrencySegment;
using Skyhaul::LevelRewards;
using Skyhaul::LevelRewardsButton;
using Strings = std::vector<std::string>;

// The same number is the key in ButtonTiers and appears as LOC02 and "loc":2 in the claim reports.
constexpr int32_t kLocation = 2;
// The button is drawn at the size it is shown, about a quarter of the screen's width.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr const char* kLayout = "Layout2D:GUI.Skins.LevelRewardsButton";
constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/level_rewards_button.png";
// Enough for rounding between GL drivers, not for a missing or moved segment or icon or a bar filled a
// step more or less (some 200 pixels each); a single digit is below it, which Look checks instead.
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.0002};

// The keys are the completed levels a tier needs. A JSON object of this library sorts its keys as
// text, giving "10", "20", "5", so the tests also depend on the tiers being put in order by
// number.
nlohmann::json ButtonTiers()
{
    const nlohmann::json rewards = {{"5", {{"coins", 100}, {"gems", 0}, {"fuel", 0}}},
                                    {"10", {{"coins", 0}, {"gems", 5}, {"fuel", 10}}},
                                    {"20", {{"coins", 50}, {"gems", 5}, {"fuel", 5}}}};
    return {{"locations", {{std::to_string(kLocation), {{"rewards", rewards}}}}}};
}

// A test sets the stars and the claimed tiers in m_Data, calls SetLocation to make the button read
// them, and compares what is shown with one line of text from Look. The order in SetUp matters,
// and TearDown takes the button away before the things it was built over.
class LevelRewardsButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in the rig leaves the rig's function only; this wrapper ends SetUp as
        // well.
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(kWidth, kHeight));
        // The layouts name their controls as text, so these names must be registered before Build
        // loads a layout.
        m_Picture.RegisterControl<LevelRewardsButton>("LevelRewardsButton");
        m_Picture.RegisterControl<Skyhaul::SmartButton>("SmartButton");
        m_Picture.RegisterControl<CurrencySegment>("CurrencySegment");
        // The tiers are cached statically, so those of an earlier test would otherwise hide the
        // configuration set next.
        LevelRewards::ClearCache();
        SetGameConfig(ButtonTiers());
        m_Content = std::make_unique<TestSupport::ContentHelperRig>();
        // The bus knows its event names only with a script state.
        m_Lua = std::make_unique<Orvane::LuaState>(true);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_BusEvents);
        // Made after the content helper's client, so the telemetry goes to this one.
        ASSERT_TRUE(m_Reports.Start());
        // Drops the calls recorded during the setup, so that a test sees its own.
        Skyhaul::StandInLog::Clear();
    }

    void TearDown() override
    {
        // The controls go first, while the bus, the content helper and the reports still exist.
        m_Picture.TearDownPicture();
        m_Reports.Stop();
        m_Bus.reset();
        m_Lua.reset();
        // The current script state is a static pointer and must not be left pointing at the
        // destroyed one.
        Orvane::LuaState::SetCurrent(nullptr);
        m_Content.reset();
        SetGameConfig(nlohmann::json());
        LevelRewards::ClearCache();
        Skyhaul::StandInLog::Clear();
    }

    // Taken by value, so a temporary such as the result of ButtonTiers can be passed.
    static void SetGameConfig(nlohmann::json config) { Skyhaul::GameData::SetGameConfig(config); }

    LevelRewardsButton* Build(const char* layout = kLayout)
    {
        auto* button = dynamic_cast<LevelRewardsButton*>(m_Picture.Build(layout, "LevelRewardsButton"));
        // This does not end the test, so a null button is returned and each caller asserts on it
        // again.
        EXPECT_NE(button, nullptr);
        return button;
    }

    // Levels 1 to count won, the next one unlocked.
    void CompleteLevels(int32_t count)
    {
        // The level after the last one won is unlocked but has no stars, so it does not add to the
        // completed levels.
        m_Data.UnlockLevelsUpTo(kLocation, count + 1);
        for (int32_t level = 1; level <= count; ++level)
            m_Data.SetLevelStars(kLocation, level, 1);
    }

    // What the button shows: each amount with its currency and the dummy it stands at, then the count of
    // levels still missing, the bar's fill, the claim text, the glow playing, the claim button enabled,
    // and the all-claimed plates.
    static std::string Look(const LevelRewardsButton& button)
    {
        // Indexed by GetKind, so the order must match the values of the kinds, and a new kind
        // needs an entry here.
        static const char* const kKinds[] = {"coins", "gems", "fuel"};
        std::string look;
        for (const CurrencySegment* segment : button.GetCurrencySegments()) {
            // A segment can be hidden itself or through its host object in the layout; either way
            // it is not seen.
            if (!segment->IsVisible() || !segment->GetHostObject()->IsVisible())
                continue;
            const Vector2 at = segment->GetHostObject()->GetOffset();
            // The place is found by comparing offsets with a small tolerance. A "?" remains when
            // an amount stands at none of the dummies.
            std::string place = "?";
            for (const auto& [number, dummy] : button.GetPositionDummies())
                if (std::fabs(dummy->GetOffset().x - at.x) < 1e-4f &&
                    std::fabs(dummy->GetOffset().y - at.y) < 1e-4f)
                    place = std::to_string(number);
            look += (look.empty() ? "" : ", ") + std::to_string(segment->GetAmount()) + " " +
                    kKinds[segment->GetKind()] + "@" + place;
        }
        const auto part = [&look](const std::string& text) { look += (look.empty() ? "" : " | ") + text; };
        if (const Orvane::Layout::CTextObject* text = button.GetCompleteMoreLevelsText();
            text && text->IsVisible())
            part(std::string(text->GetText() ? text->GetText() : "") + " more");
        if (const Orvane::Layout::CSpineAnimObject* bar = button.GetProgressObject();
            bar && bar->IsVisible()) {
            // The fill is read from the horizontal scale of the bone behind the slot "fill", the
            // value that is drawn. -1.00 in the text means that the animation or the slot is
            // missing.
            const Spine::Slot* fill = bar->GetAnimation() ? bar->GetAnimation()->FindSlot("fill") : nullptr;
            char value[32];
            std::snprintf(value, sizeof value, "bar %.2f", fill ? fill->bone.scaleX : -1.0f);
            part(value);
        }
        if (button.GetClaimText() && button.GetClaimText()->IsVisible())
            part("claim text");
        if (button.GetGlowObject() && button.GetGlowObject()->IsVisible())
            part(button.GetGlowObject()->AnimationIsPlaying() ? "glow" : "glow still");
        if (button.GetClaimButton() && button.GetClaimButton()->IsEnabled())
            part("claim on");
        for (const Orvane::Layout::IObject* object : button.GetRewardsClaimedObjects())
            if (object->IsVisible())
                part(std::string("all stars ") + object->GetName());
        for (const Orvane::Layout::IObject* object : button.GetRewardsClaimedUncompleteObjects())
            if (object->IsVisible())
                part(std::string("all claimed ") + object->GetName());
        return look;
    }

    TestSupport::ControlPictureRig m_Picture;
    std::unique_ptr<TestSupport::ContentHelperRig> m_Content;
    Skyhaul::GameData m_Data;
    // The bus is given the address of this dispatcher, which is declared before it and so is
    // destroyed after it.
    Orvane::CEventDispatcher m_BusEvents;
    std::unique_ptr<Orvane::LuaState> m_Lua;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
    TestSupport::ReportsRig m_Reports;
};

TEST_F(LevelRewardsButtonTest, EachTierShowsItsAmountsAtTheirPlacesAndTheLevelsMissing)
{
    LevelRewardsButton* button = Build();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetCurrencySegments().size(), 3u);
    ASSERT_EQ(button->GetPositionDummies().size(), 5u);
    // In order of completed levels: the player data only gains stars.
    const struct
    {
        int32_t claimed;
        int32_t completed;
        bool claimable;
        const char* look;
    } cases[] = {
        {0, 0, false, "100 coins@2 | 5 more | bar 0.00"},
        {0, 3, false, "100 coins@2 | 2 more | bar 0.60"},
        {0, 7, true, "100 coins@2 | claim text | glow | claim on"},
        {1, 7, false, "5 gems@4, 10 fuel@5 | 3 more | bar 0.40"},
        {2, 12, false, "50 coins@1, 5 gems@2, 5 fuel@3 | 8 more | bar 0.00"},
        {2, 20, true, "50 coins@1, 5 gems@2, 5 fuel@3 | claim text | glow | claim on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.claimed) + " claimed, " + std::to_string(c.completed) + " completed");
        m_Data.SetLevelRewardsClaimed(kLocation, c.claimed);
        CompleteLevels(c.completed);
        // The changes to the player data do not reach the button by themselves in this loop; this
        // call makes it read them.
        button->SetLocation(kLocation);
        EXPECT_EQ(button->IsClaimable(), c.claimable);
        EXPECT_EQ(Look(*button), c.look);
    }
}

TEST_F(LevelRewardsButtonTest, TheClaimButtonClaimsTheTierReportsItAndShowsTheNext)
{
    LevelRewardsButton* button = Build();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetClaimButton(), nullptr);
    ASSERT_NE(button->GetClaimButton()->GetExtraAction(), nullptr);
    CompleteLevels(7);
    button->SetLocation(kLocation);
    ASSERT_TRUE(button->IsClaimable());
    auto* effect = dynamic_cast<Orvane::Layout::CEffectObject*>(button->GetClaimEffect());
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->GetEmitter(), nullptr);
    // The effect must be idle before the claim, or the check after it would prove nothing.
    EXPECT_FALSE(effect->GetEmitter()->IsActive());
    Skyhaul::Nimbrel_Helper bridge;
    Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
    m_Reports.Clear();

    // Runs the action of the claim button, so its connection to the button's claim is tested too,
    // unlike the direct OnClaim below.
    button->GetClaimButton()->GetExtraAction()->Execute();
    EXPECT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), 1);
    EXPECT_EQ(m_Data.GetCoins(), 100);
    EXPECT_TRUE(
        Skyhaul::StandInLog::Contains(R"(Nimbrel_Helper::ClaimLevelReward(claim-lr, {"loc":2,"nr":1}))"));
    // LR05 carries the level of the tier, 5, while "nr":1 in the request goes by the tier's
    // position.
    EXPECT_EQ(m_Reports.Telemetry("LOCATION"),
              Strings{R"(["LOCATION","LOC02","LR05","COINS","REWARD",100])"});
    EXPECT_EQ(TestSupport::ReportsRig::AdEventCalls("task_complete"),
              Strings{"Events::SendEvent(1, task_complete, {location=LOC02, task=LR05, type=location_task, "
                      "virtual_currency_name=coins}, {value=100})"});
    EXPECT_TRUE(effect->IsVisible());
    EXPECT_TRUE(effect->GetEmitter()->IsActive());
    // The look changes without another SetLocation: the claim itself moves on to the tier at 10,
    // for which 7 levels are 3 too few.
    EXPECT_FALSE(button->IsClaimable());
    EXPECT_EQ(Look(*button), "5 gems@4, 10 fuel@5 | 3 more | bar 0.40");

    // Both records are emptied, so anything found below comes from the second claim, which must do
    // nothing.
    m_Reports.Clear();
    Skyhaul::StandInLog::Clear();
    button->OnClaim();
    EXPECT_EQ(m_Data.GetLevelRewardsClaimed(kLocation), 1) << "nothing claimable at 7 after the first tier";
    EXPECT_EQ(m_Data.GetGems(), 0);
    EXPECT_TRUE(m_Reports.Telemetry("LOCATION").empty());
    EXPECT_TRUE(Skyhaul::StandInLog::GetCalls().empty());
    EXPECT_EQ(Look(*button), "5 gems@4, 10 fuel@5 | 3 more | bar 0.40");
    // The bridge is local to this test and must be unregistered before it goes. The checks above
    // are EXPECTs, which do not leave the test early.
    Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
}

// Levels can be won out of order: the count is the highest level with stars at or below the last
// unlocked one, not the number of levels with stars.
TEST_F(LevelRewardsButtonTest, CompletedLevelsAreTheHighestStarredLevelAtOrBelowTheLastUnlocked)
{
    // Each row has a location of its own, since stars once set would carry over. In the second row
    // level 6 has stars but lies above the last unlocked level 4, so the count falls back to 2.
    const struct
    {
        int32_t location;
        int32_t lastUnlocked;
        std::vector<int32_t> starred;
        int32_t completed;
    } cases[] = {
        {11, 8, {1, 2, 7}, 7},
        {12, 4, {1, 2, 6}, 2},
        {13, 5, {}, 0},
        {14, 3, {1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        m_Data.UnlockLevelsUpTo(c.location, c.lastUnlocked);
        for (int32_t level : c.starred)
            m_Data.SetLevelStars(c.location, level, 2);
        EXPECT_EQ(LevelRewardsButton::GetCompletedLevels(c.location), c.completed);
    }

    LevelRewardsButton* button = Build();
    ASSERT_NE(button, nullptr);
    m_Data.UnlockLevelsUpTo(kLocation, 8);
    for (int32_t level : {1, 2, 7})
        m_Data.SetLevelStars(kLocation, level, 3);
    button->SetLocation(kLocation);
    // The first tier needs 5 levels: the highest starred level, 7, reaches it, while a count of
    // the three wins would not.
    EXPECT_TRUE(button->IsClaimable()) << "level 7 counts, not the three levels won";
}

TEST_F(LevelRewardsButtonTest, AllTiersClaimedShowTheThreeStarLookOnlyWithEveryLevelAtThree)
{
    LevelRewardsButton* button = Build();
    ASSERT_NE(button, nullptr);
    m_Data.SetLevelRewardsClaimed(kLocation, 3);
    m_Data.UnlockLevelsUpTo(kLocation, LevelRewardsButton::kLevelCount);
    // The last level is left out here; the cases below set its stars, first 2 and then 3, because
    // stars can only rise.
    for (int32_t level = 1; level < LevelRewardsButton::kLevelCount; ++level)
        m_Data.SetLevelStars(kLocation, level, 3);
    const struct
    {
        int32_t lastLevelStars;
        const char* look;
    } cases[] = {
        {2, "all claimed AllClaimed"},
        {3, "all stars AllStarsBadge | all stars AllStars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLevelStars);
        m_Data.SetLevelStars(kLocation, LevelRewardsButton::kLevelCount, c.lastLevelStars);
        button->SetLocation(kLocation);
        EXPECT_FALSE(button->IsClaimable());
        EXPECT_EQ(Look(*button), c.look);
        EXPECT_FALSE(button->GetClaimButton()->GetHostObject()->IsVisible());
    }
    // As for another location of the same screen with tiers left.
    m_Data.SetLevelRewardsClaimed(kLocation, 1);
    button->SetLocation(kLocation);
    EXPECT_TRUE(button->GetClaimButton()->GetHostObject()->IsVisible());
}

TEST_F(LevelRewardsButtonTest, HiddenTheButtonShowsNoObjectAndShownAgainItRefreshes)
{
    LevelRewardsButton* button = Build();
    ASSERT_NE(button, nullptr);
    CompleteLevels(3);
    button->SetLocation(kLocation);
    button->SetShown(false);
    const Orvane::Layout::CLayout2D* layout = m_Picture.GetLayout();
    // Goes through the objects of the layout itself and not the button's lists, so a part that the
    // button does not know would be found too.
    for (size_t i = 0; i < layout->GetObjectCount(); ++i)
        EXPECT_FALSE(layout->GetObject(static_cast<int>(i))->IsVisible())
            << layout->GetObject(static_cast<int>(i))->GetName();
    EXPECT_EQ(button->GetAlwaysOnObjects().size(), layout->GetObjectCount()) << "every object is always on";

    // The levels change while the button is hidden, and SetLocation is not called again, so
    // showing it has to read the data anew. 5 completed levels are exactly what the first tier
    // needs, which makes it claimable.
    CompleteLevels(5);
    button->SetShown(true);
    EXPECT_TRUE(button->IsClaimable());
    EXPECT_EQ(Look(*button), "100 coins@2 | claim text | glow | claim on");
}

// A layout of the game's downloads may lack parts or get their kinds wrong: what is there still shows.
TEST_F(LevelRewardsButtonTest, ALayoutOfFewerPartsShowsTheFirstAmountsOnly)
{
    const auto object = [](const char* type, const char* name, const std::string& properties) {
        return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
               "</Properties></Object>";
    };
    const auto id = [](const char* value) {
        return std::string("<UI_ObjectID Type=\"string\">") + value + "</UI_ObjectID>";
    };
    // A place is a dummy with the ID PosDummy, and its number is in the additional int property.
    // Look prints this number after the "@".
    const auto place = [&id](int number, const char* offset) {
        return id("PosDummy") + "<Offset Type=\"Vector2\">" + offset +
               "</Offset><AdditionalIntProperty Type=\"int\">" + std::to_string(number) +
               "</AdditionalIntProperty>";
    };
    // One amount segment for two places, no texts, glow or claim button, and a plain dummy where
    // the progress bar should be. The dummy must be reported and then treated as no bar.
    m_Picture.AddFile(
        "Tests/ShortRewards.2dl",
        "<Layout><Version>1.8</Version><Resources><Directory Path=\"GUI\\Skins\\\" ExplicitDir=\"True\">"
        "<Layout2D Name=\"Layout2D:GUI.Skins.CurrencySegment\" FileName=\"CurrencySegment\"/></Directory>"
        "</Resources><Objects>" +
            object("Layout2D", "Amount",
                   "<Asset Type=\"Asset\">Layout2D:GUI.Skins.CurrencySegment</Asset>"
                   "<UI_Control Type=\"string\">CurrencySegment</UI_Control>") +
            object("Dummy", "Left", place(4, "-0.5;0")) + object("Dummy", "Right", place(5, "0.5;0")) +
            object("Dummy", "Bar", id("RewardProgress")) + "</Objects></Layout>");
    TestSupport::LogCapture log;
    LevelRewardsButton* button = Build("Layout2D:Tests.ShortRewards");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(log.Contains("\"RewardProgress\" root/Bar is no Spine object"));
    // The next tier pays gems and fuel. The one segment takes the gems and stands at place 4, the
    // first of the two, and the fuel is left out.
    m_Data.SetLevelRewardsClaimed(kLocation, 1);
    CompleteLevels(7);
    button->SetLocation(kLocation);
    EXPECT_EQ(Look(*button), "5 gems@4");
    EXPECT_EQ(button->GetClaimButton(), nullptr);
}

TEST_F(LevelRewardsButtonTest, DrawsTheNextTierAtItsPlacesLikeItsGoldenImage)
{
    LevelRewardsButton* button = Build();
    ASSERT_NE(button, nullptr);
    m_Data.SetLevelRewardsClaimed(kLocation, 1);
    CompleteLevels(8);
    button->SetLocation(kLocation);
    // Checked before drawing, so a wrong state is reported as readable text and does not end up in
    // a newly written golden image.
    ASSERT_EQ(Look(*button), "5 gems@4, 10 fuel@5 | 2 more | bar 0.60");
    // The segments show their icons from their first update on.
    m_Picture.Frames(10, 0.05f);
    m_Picture.ExpectLikeGolden(kGolden, kTolerance);
    // The picture has just been written and not compared, so the test counts as skipped and not as
    // passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}

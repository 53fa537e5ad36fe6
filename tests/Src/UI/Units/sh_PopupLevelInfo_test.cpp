// The level info popup over the game's two layouts, in the gameplay rig's flight moved to location 1
// with the rig's controller (ten levels, level n costing n + 3 fuel), with the flight's start action
// "RestartLevel" bound as the flight state binds it, and one challenge "K" of that location (cid 3: level 1
// without a banner, level 2 with "Storm", level 3 with "Fog", which the layout has not). Then the popup's
// golden image.
#include "Src/UI/Units/sh_PopupLevelInfo.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Src/ChallengeRig.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Units/sh_Factories.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace LevelInfoTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using Skyhaul::PopupLevelInfo;

// The location and challenge numbers are used both as JSON keys in the config and as arguments to
// the game data calls, so the two must stay the same.
constexpr int32_t kLocation = 1;
constexpr int32_t kCid = 3;
// Each name serves twice: it is the unit's name in the dialogs and, after "Layout2D:GUI.Units.",
// the name of its layout resource. SetUp builds the one from the other, so renaming here also
// means renaming the entry in kLayouts.
constexpr const char* kPlain = "PopupLevelInfo";
constexpr const char* kChallenge = "PopupLevelInfoChallenge";
constexpr const char* kGolden = SKYHAUL_TEST_DATA "ui/level_info.png";
constexpr TestSupport::SGoldenTolerance kTolerance{24, 0.003};

constexpr const char* kLayouts = R"(<Resources>
    <Directory Path="GUI\Units\" ExplicitDir="True">
        <Layout2D Name="Layout2D:GUI.Units.PopupLevelInfo" FileName="PopupLevelInfo"/>
        <Layout2D Name="Layout2D:GUI.Units.PopupLevelInfoChallenge" FileName="PopupLevelInfoChallenge"/>
    </Directory>
    <Directory Path="Environments\Location_01\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_01.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_01.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
</Resources>)";

// The challenge's prices lie far from the location's, so a price alone tells which config a level
// was read from: level 3 costs 3 + 3 = 6 in the location and 22 in the challenge.
nlohmann::json LevelInfoConfig()
{
    nlohmann::json levels = nlohmann::json::object();
    for (int level = 1; level <= 10; ++level)
        levels[std::to_string(level)] = {{"fuel", level + 3}};
    const nlohmann::json challenge = {{"1", {{"fuel", 20}}},
                                      {"2", {{"fuel", 21}, {"levelBanner", "Storm"}}},
                                      {"3", {{"fuel", 22}, {"levelBanner", "Fog"}}}};
    // The braces nest by the JSON library's rule that a list made only of pairs with a string
    // first becomes an object. The numbers go through std::to_string because object keys must be
    // strings.
    return {{"locations",
             {{std::to_string(kLocation),
               {{"levels", levels}, {"levelsChallenge", {{std::to_string(kCid), challenge}}}}}}}};
}

// Both layouts are opened through one unit class here: kPlain for a level of the location and
// kChallenge for a level of a challenge. Open shows a unit and runs the frames it needs, Close
// hides it and waits until it is gone, and Marks and Texts turn what the popup shows into strings
// that a table of cases can hold.
class PopupLevelInfoTest : public GameplayManagerTest
{
protected:
    PopupLevelInfoTest() { m_ExtraResources = kLayouts; }

    // The rig's recording controller flies location 1 too.
    void WriteFiles() override
    {
        m_Dir.WriteFile("Environments/Location_01/Config/Flight.lua", "Flight = {}\n");
        m_Dir.WriteFile("Environments/Location_01/Config/Gameplay.lua", GameplayManagerTests::kController);
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        // A fatal failure in the base's SetUp leaves only that function, so it has to be asked for
        // here before the rig's objects are used.
        if (HasFatalFailure())
            return;
        MoveFlightTo(kLocation);
        // The script's highest level is the upper bound the popup holds its arguments against; the
        // refusals in the arguments test name the range 1 to 10.
        Run("Gameplay.maxLevel = 10");
        nlohmann::json config = LevelInfoConfig();
        Skyhaul::GameData::SetGameConfig(config);
        Data().AddPlayerTag("C_Meadow");
        // Level 8 is unlocked but gets no stars in these tests, which makes it the level that was
        // never played.
        Data().UnlockLevelsUpTo(kLocation, 8);
        Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
        ASSERT_NE(challenges, nullptr);
        ASSERT_NE(
            challenges->AddChallenge(TestSupport::ChallengeBoard(
                "K", {{"cid", kCid}, {"locations", {kLocation}}, {"min_level_show", 1}}, 0, 2000000000000)),
            nullptr);
        // The challenge has to be available before a popup opens, or the cases with "_K" would
        // fall back to the location's levels as the unknown key does.
        ASSERT_NE(challenges->FindAvailableChallenge("K"), nullptr);

        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        Orvane::UI::Registry* registry = ui->GetRegistry();
        // The factory has to be registered before the units are created below, since CreateUnit
        // names the class by this string.
        registry->RegisterUnitFactory("PopupLevelInfoUnderTest",
                                      new Orvane::GenericTypedFactory<Orvane::UI::Unit, PopupLevelInfo>());
        // The action holds the plain address of the rig's gameplay manager, so it may only run
        // while that manager lives. The start button reaches RestartLevel through this name.
        registry->RegisterAction(
            "RestartLevel",
            Orvane::FunctionMember<void, Skyhaul::GameplayManager, Orvane::UI::ActionParameters*>(
                m_Gameplay.get(), &Skyhaul::GameplayManager::RestartLevel));
        const Skyhaul::GameContext::TouchActionIds& touch = m_GameContext->GetTouchActionIds();
        // CreateUnit is given the address of this member and not of a local, so the ids stay valid
        // for as long as the units of the fixture exist.
        m_Ids = {touch.held, touch.pressed, touch.released};
        for (const char* name : {kPlain, kChallenge})
            ASSERT_NE(ui->CreateUnit(name, (std::string("Layout2D:GUI.Units.") + name).c_str(),
                                     "PopupLevelInfoUnderTest", m_Resources, &m_Ids),
                      nullptr);
    }

    void TearDown() override
    {
        // The test framework runs TearDown even when SetUp failed, and then the context may not
        // have been made. The units are hidden and destroyed before the base takes down the rig
        // they stand on.
        if (m_GameContext) {
            HideUnits();
            for (const char* name : {kPlain, kChallenge})
                m_GameContext->GetUIManager()->DestroyUnit(name);
        }
        GameplayManagerTest::TearDown();
    }

    // Shows the unit with its arguments, for example "7" for the location's level 7 or "2_K" for
    // level 2 of challenge "K". The unit to show is the second parameter of the action; Close puts
    // its unit in the first, the one to hide.
    PopupLevelInfo& Open(const char* unit, const char* arguments)
    {
        Orvane::UI::ActionParameters show("", unit, false, false, false, nullptr, arguments, 0);
        Dialogs().ShowUnit(&show);
        DialogFrames();
        auto* popup = dynamic_cast<PopupLevelInfo*>(Dialogs().FindUnit(unit));
        EXPECT_TRUE(popup && popup->IsActive()) << unit << " " << arguments;
        return *popup;
    }
    void Close(const char* unit)
    {
        Orvane::UI::ActionParameters hide(unit, "", false, false, false, nullptr, "", 0);
        Dialogs().HideUnit(&hide);
        Settle(unit);
    }
    // The dialog frames until the unit is closed and unloaded, 20 at most.
    void Settle(const char* unit)
    {
        // The state is asked before each frame, so a unit already gone costs no frame, while one
        // that stays open gets all 20 steps of 0.1. That is what lets a test say that a popup did
        // not close late.
        for (int frame = 0; frame < 20 && Shown(unit); ++frame)
            DialogFrames(1, 0.1f);
    }
    // Until its hide is finished the unit stays on top and holds its resources.
    bool Shown(const char* unit) const
    {
        // A unit the dialogs do not find counts as not shown. One that is already inactive still
        // counts while it holds its activation resources, so that the next Open does not meet a
        // half-closed popup.
        const Skyhaul::BaseUnit* popup = Dialogs().FindUnit(unit);
        return popup && (!popup->IsInactive() || popup->HoldsActivationResources());
    }

    // The ids of the popup's marks that show, in layout order, and its three texts.
    static std::string Marks(const PopupLevelInfo& popup)
    {
        std::string shown;
        const Orvane::Layout::CLayout2D* layout = popup.GetLayout();
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
            const std::string id = Skyhaul::GetObjectStringProperty(object, "UI_ObjectID", "");
            // Searching for "laimed" without its first letter finds both the claimed and the
            // unclaimed marks. The rfind from position 0 is a test for the beginning of the id,
            // which takes LevelStars1 to LevelStars3 together.
            const bool mark = id.rfind("LevelStars", 0) == 0 || id == "LevelToken" ||
                              id.find("laimed") != std::string::npos ||
                              id.find("Banner") != std::string::npos;
            if (mark && object->IsVisible())
                shown += (shown.empty() ? "" : " ") + id;
        }
        return shown;
    }
    static std::string Text(const PopupLevelInfo& popup, const char* id)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(popup.GetLayout(), id));
        // A missing object and an object that is no text both end here, because the cast gives
        // null for either; the words in brackets then show up in the failed comparison.
        return text ? text->GetText() : "(no text)";
    }
    // Joins the three texts into one line, such as "level 7, fuel 10, to win 1". A dash stands
    // where the popup shows no number.
    static std::string Texts(const PopupLevelInfo& popup)
    {
        return "level " + Text(popup, "LevelSelectionTitle") + ", fuel " + Text(popup, "CostFuelBlack") +
               ", to win " + Text(popup, "unclaimedStarRewardCnt");
    }

    Orvane::UI::InputIds m_Ids;
};

TEST_F(PopupLevelInfoTest, TheLevelsStarsRewardMarksAndPriceShow)
{
    // Of three stars, level 7 has two and leaves 3 - 2 = 1 to win, level 3 has all and shows the
    // claimed mark, and level 5 has a stored 0 and leaves 3.
    Data().SetLevelStars(kLocation, 7, 2);
    Data().SetLevelStars(kLocation, 3, 3);
    Data().SetLevelStars(kLocation, 5, 0);
    const struct
    {
        const char* arguments;
        const char* marks;
        const char* texts;
    } cases[] = {
        {"3", "LevelStars1 LevelStars2 LevelStars3 claimedCashReg", "level 3, fuel 6, to win -"},
        {"7", "LevelStars1 LevelStars2 unclaimedStarReward unclaimedStarRewardCnt unclaimedCashReg",
         "level 7, fuel 10, to win 1"},
        {"5", "unclaimedStarReward unclaimedStarRewardCnt unclaimedCashReg", "level 5, fuel 8, to win 3"},
        // Never played: stored stars -1 count as none.
        {"8", "unclaimedStarReward unclaimedStarRewardCnt unclaimedCashReg", "level 8, fuel 11, to win 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        PopupLevelInfo& popup = Open(kPlain, c.arguments);
        EXPECT_EQ(Marks(popup), c.marks);
        EXPECT_EQ(Texts(popup), c.texts);
        EXPECT_EQ(popup.GetMaxStars(), 3);
        const Orvane::UI::Control* go = popup.GetControl("GoToLevelButton");
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->GetAction(), nullptr);
        // The button hands on the popup's own argument string, so the start action learns the
        // level from the button and not from the popup.
        EXPECT_STREQ(go->GetAction()->GetParameters()->GetArguments(), c.arguments);
        Close(kPlain);
    }
}

// Unlimited fuel counts only with a known server time and a bought period.
TEST_F(PopupLevelInfoTest, ThePriceIsZeroOnlyWhileUnlimitedFuelIsActive)
{
    // Level 7 costs 7 + 3 = 10. An end of 5000 at time 1000 is still running and gives 0; an end
    // of 500 is over. In the last case the end lies after the time, yet a time of 0 means the
    // server time is not known, so the full price stays.
    const struct
    {
        int64_t end, now;
        const char* price;
    } cases[] = {
        {5000, 1000, "0"},
        {500, 1000, "10"},
        {0, 0, "10"},
        {5000, 0, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("end " + std::to_string(c.end) + " now " + std::to_string(c.now));
        Data().SetUnlimitedFuelEndTime(c.end);
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(c.now);
        // Text returns a string of its own, so the comparison does not depend on the popup staying
        // open.
        EXPECT_EQ(Text(Open(kPlain, "7"), "CostFuelBlack"), c.price);
        Close(kPlain);
    }
}

TEST_F(PopupLevelInfoTest, AChallengeLevelShowsItsTokenAndOnlyItsOwnBanner)
{
    // A progress of 2 makes levels 1 and 2 of the challenge won and level 3 still open. The two
    // stars on the location's own level 3 must not count for "3_K", which therefore shows no
    // token; they matter only for the unknown key.
    Data().SetChallengeProgress(kLocation, kCid, 2);
    Data().SetLevelStars(kLocation, 3, 2);
    const struct
    {
        const char* arguments;
        const char* marks;
        const char* texts;
        const char* log;
    } cases[] = {
        {"1_K", "LevelToken claimedCashReg", "level 1, fuel 20, to win -", ""},
        {"2_K", "LevelToken ChallengeBanner_Storm_Background ChallengeBanner_Storm_Text claimedCashReg",
         "level 2, fuel 21, to win -", ""},
        // A banner name the layout has not shows none.
        {"3_K", "unclaimedStarReward unclaimedStarRewardCnt unclaimedCashReg", "level 3, fuel 22, to win 1",
         ""},
        // An unknown key: the location's level 3, whose two stars show the token but not its claim.
        {"3_Nope", "LevelToken unclaimedStarReward unclaimedStarRewardCnt unclaimedCashReg",
         "level 3, fuel 6, to win 1",
         "PopupLevelInfo: PopupLevelInfoChallenge: no challenge \"Nope\"; the level shows as the "
         "location's\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The capture starts before the popup opens, because the message about an unknown
        // challenge is written while it fills. Each case has its own, so no message carries over.
        TestSupport::LogCapture log;
        PopupLevelInfo& popup = Open(kChallenge, c.arguments);
        // A challenge layout has one star to win where the plain one has three, and this holds for
        // the unknown key too, although its level comes from the location.
        EXPECT_EQ(popup.GetMaxStars(), 1);
        EXPECT_EQ(Marks(popup), c.marks);
        EXPECT_EQ(Texts(popup), c.texts);
        EXPECT_EQ(Skyhaul::ChallengeManager::GetInstance()->GetCurrentChallenge(), nullptr)
            << "selected only while the popup fills";
        // Only a case that expects a message looks at the log.
        if (*c.log)
            EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        Close(kChallenge);
    }
}

TEST_F(PopupLevelInfoTest, ArgumentsOutsideTheLocationsLevelsOpenNoLevel)
{
    // One number below the range, one above it and one text that is no number. In the messages the
    // first name is the log's prefix and the second is the unit, as the "PopupLevelInfoChallenge"
    // message of the unknown key shows.
    const struct
    {
        const char* arguments;
        const char* log;
    } cases[] = {
        {"0", "PopupLevelInfo: PopupLevelInfo: arguments \"0\" name no level of 1 to 10; no level opens\n"},
        {"999",
         "PopupLevelInfo: PopupLevelInfo: arguments \"999\" name no level of 1 to 10; no level opens\n"},
        {"next",
         "PopupLevelInfo: PopupLevelInfo: arguments \"next\" name no level of 1 to 10; no level opens\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        TestSupport::LogCapture log;
        PopupLevelInfo& popup = Open(kPlain, c.arguments);
        EXPECT_TRUE(log.Contains(c.log)) << log.Text();
        // The popup itself still opens and becomes active, which Open checks; only its start
        // button is refused.
        EXPECT_FALSE(popup.GetControl("GoToLevelButton")->IsEnabled());
        EXPECT_EQ(Texts(popup), "level -, fuel -, to win -") << "nothing filled";
        Close(kPlain);
    }
    // The same unit is shown once more with a good level, so the disabled button must not carry
    // over to a later showing.
    EXPECT_TRUE(Open(kPlain, "4").GetControl("GoToLevelButton")->IsEnabled()) << "a level again";
}

// The start is the flight's action with the popup's arguments.
TEST_F(PopupLevelInfoTest, TheStartButtonStartsTheLevelOrAsksForTheMissingFuel)
{
    // Level 7 costs 10. With 7 fuel the start is refused, 10 - 7 = 3 is noted as missing and the
    // fuel stays untouched; with 12 the level starts and 12 - 10 = 2 is left.
    const struct
    {
        int32_t fuel;
        bool started;
        int32_t fuelAfter, missing;
        std::vector<std::string> popups;
    } cases[] = {
        {7, false, 7, 3, {"Popup_FuelNotEnough"}},
        {12, true, 2, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fuel);
        // Starting from level 2 shows that the 7 expected below came from the button's arguments.
        // The missing fuel and the recorder's log are emptied for the same reason, so that each
        // value read later belongs to this press.
        SetLevel(2);
        Data().SetFuel(c.fuel);
        Data().SetMissingFuel(0);
        m_Recorder.log.clear();
        Open(kPlain, "7").GetControl("GoToLevelButton")->ExecuteAction();
        // The level becomes the current one in both cases, also when the fuel is refused; only the
        // pending start tells them apart.
        EXPECT_EQ(m_Gameplay->GetCurrentLevel(), 7);
        EXPECT_EQ(m_Gameplay->IsLevelStartPending(), c.started);
        EXPECT_EQ(Data().GetFuel(), c.fuelAfter);
        EXPECT_EQ(Data().GetMissingFuel(), c.missing);
        EXPECT_EQ(m_Recorder.Heard("NotEnoughFuel chosen"), !c.started)
            << testing::PrintToString(m_Recorder.log);
        EXPECT_EQ(Dialogs().GetQueuedPopups(), c.popups);
        // The refused case leaves a popup in the queue, and the case after it expects an empty
        // one.
        Dialogs().FlushPendingUnits();
        HideUnits();
    }
}

TEST_F(PopupLevelInfoTest, APressOutsideTheBackgroundFrameClosesThePopup)
{
    const struct
    {
        const char* name;
        Plinth::V2 point;
        bool closes;
    } cases[] = {
        {"inside the frame", {0.2f, 0.1f}, false},
        {"on the start button", {0.0f, -0.58f}, false},
        {"beside the frame", {1.0f, 0.0f}, true},
        {"below the frame", {0.0f, -0.9f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupLevelInfo& popup = Open(kPlain, "3");
        Orvane::CMappedInput input;
        input.AddPointer(m_Ids.Pointer, c.point);
        input.AddPointer(m_Ids.Press, c.point);
        // The popup takes the input in all four cases, inside its frame as well as outside, so the
        // return value does not tell whether it closes.
        EXPECT_TRUE(popup.ProcessInput(input));
        Settle(kPlain);
        EXPECT_EQ(Shown(kPlain), !c.closes);
        Close(kPlain);
    }
}

TEST_F(PopupLevelInfoTest, ResumingClosesThePopupOnceItsChallengeIsGone)
{
    const struct
    {
        const char* name;
        bool lost;
        bool closes;
    } cases[] = {
        {"still available", false, false},
        {"lost meanwhile", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The progress is set anew at the top, so a case does not depend on the one before it
        // having lost the challenge.
        Data().SetChallengeProgress(kLocation, kCid, 1);
        Open(kChallenge, "2_K");
        ShowUnit("Popup");
        DialogFrames();
        // Without the pause there would be no resuming to test, as the popup looks for its
        // challenge again when the unit above it closes.
        ASSERT_TRUE(Dialogs().FindUnit(kChallenge)->IsPaused());
        // A progress of -1 is what takes the challenge away while the popup is covered.
        Data().SetChallengeProgress(kLocation, kCid, c.lost ? -1 : 1);
        Close("Popup");
        Settle(kChallenge);
        EXPECT_EQ(Shown(kChallenge), !c.closes);
        Close(kChallenge);
    }
}

// Level 7 won with two stars, one star still to win, at 10 fuel.
TEST(PopupLevelInfoPicture, TheGamesLevelInfoPopupDrawsLikeItsGoldenImage)
{
    TestSupport::ControlPictureRig picture;
    ASSERT_NO_FATAL_FAILURE(picture.SetUpPicture(320, 180));
    // The control classes must be known to the registry before BuildUnit makes the layout's
    // controls.
    Skyhaul::RegisterControlFactories(picture.GetRegistry());
    auto* unit = picture.BuildUnit<PopupLevelInfo>("Layout2D:GUI.Units.PopupLevelInfo", kPlain);
    ASSERT_NE(unit, nullptr);
    unit->Activate(false);
    // Fill is called directly with the level, the stars and the price, so the picture needs no
    // game data, flight or challenge.
    unit->Fill(7, 2, 10);
    picture.Frames(2, 0.05f);
    picture.ExpectLikeGolden(kGolden, kTolerance);
    picture.TearDownPicture();
    // A run that wrote the image has compared nothing, so it reports itself as skipped and not as
    // passed.
    if (TestSupport::IsUpdatingGoldenImages())
        GTEST_SKIP() << "wrote " << kGolden;
}
}
}

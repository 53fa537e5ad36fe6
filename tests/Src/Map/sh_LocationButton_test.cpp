// A location button of a game unit over small looks of our own (a "Locked" look with its glow, plain
// looks for the other states and the tournament), a badge and a glow, with the dialog fixture's units,
// the player data and configuration, the tournament and challenge stand-ins and the string cache: the
// look of each stored state, the star glow, the badge and what opening the statistics stores, the new
// day, the tournament intros, where a tap leads, and the challenge listeners. Last, the game's own
// layout.
#include "Src/Map/sh_LocationButton.h"

#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/ChallengeRig.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/GameDataRig.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/ControlPictureRig.h"
#include "Src/UI/Controllers/sh_Badge.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace LocationButtonTests
{
namespace
{
using namespace UITest;
using Orvane::Layout::IObject;
using Skyhaul::LocationButton;
using Skyhaul::SavesHelper;
using Skyhaul::StandInLog;
using Skyhaul::TournamentManager;

// The location number shows up in two forms below: padded in unit names and texts, such as
// UnlockLoc03, and plain in stored keys and arguments, such as Location3Event1.
constexpr int32_t kLocation = 3;
constexpr int32_t kStarsRequired = 10;
constexpr int kMapStateId = 7;
constexpr const char* kButtonFactory = "LocationButton";

constexpr const char* kLocationUnits = R"(<UI><Units>
  <Unit ID="LocationDownload" ResourceID="Layout2D:Plain1"/>
  <Unit ID="UnlockLoc03" ResourceID="Layout2D:Plain2"/>
  <Unit ID="LocationStatistics_03" ResourceID="Layout2D:Plain3"/>
</Units></UI>)";

// Joins the XML as plain text without escaping, so names, properties and body must already be
// valid markup. The body follows the properties, where a text object's source belongs.
std::string LocObject(const char* type, const char* name, const std::string& properties,
                      const std::string& body = "")
{
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + body + "</Object>";
}

// One look of the button. Its name doubles as its UI_ControlState, which lets FindState look it up
// by the same word.
std::string LocLook(const char* name, const char* skin, const std::string& extra = "")
{
    return LocObject("Layout2D", name,
                     "<Asset Type=\"Asset\">" + std::string(skin) + "</Asset>" +
                         StringProperty("UI_ControlState", name) + extra);
}

class LocationButtonTest : public DialogTest::DialogManagerTest
{
protected:
    // Layouts are loaded from the innermost outwards: badge and looks, then the button that refers
    // to them, then the map unit around the button. The button is made last, once data, managers
    // and the action it names are in place.
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kLocationUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        m_Data = std::make_unique<Skyhaul::GameData>();
        SetLocationConfig({{"stars", kStarsRequired}});
        Skyhaul::StateChanger::SetMapStateId(kMapStateId);
        // The current state is given the map's id, so the tests run as if the map were open.
        Skyhaul::StateChanger::SetCurrentStateId(kMapStateId);
        // In seconds, and inside the span from 1100 to 2000 during which the challenges of
        // AddChallenge are open.
        Skyhaul::Nimbrel_Helper::SetServerTime(1200);
        Skyhaul::ChallengeManager::SetInstance(m_Challenges.get());
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(m_Tournaments);

        // The dash is a placeholder: a test that finds other text in the object knows that the
        // button wrote it.
        const std::string text =
            "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>";
        Hold(LoadLayout(
            "Layout2D:LocBadge", "LocBadge",
            LayoutTest::LayoutXml(
                "1.8", LocObject("Text", "TextValue", StringProperty("UI_ObjectID", "TextValue"), text) +
                           LocObject("Dummy", "CircleSmall", StringProperty("UI_ObjectID", "CircleSmall")) +
                           LocObject("Dummy", "CircleBig", StringProperty("UI_ObjectID", "CircleBig")))));
        // The glow has different values for its Name and its UI_ObjectID. The tests find it by
        // Name, so the two must not be mixed up.
        Hold(LoadLayout(
            "Layout2D:LocLocked", "LocLocked",
            LayoutTest::LayoutXml(
                "1.8",
                LocObject("Dummy", "Idle",
                          StringProperty("UI_ControlState", "Idle") + StringProperty("UI_ObjectID", "Idle")) +
                    LocObject("Dummy", "LockedGlow", StringProperty("UI_ObjectID", "LocLockedGlow")))));
        Hold(LoadLayout("Layout2D:LocLook", "LocLook",
                        LayoutTest::LayoutXml(
                            "1.8", LocObject("Dummy", "Plate", StringProperty("UI_ControlState", "Idle")))));
        Hold(LoadLayout(
            "Layout2D:LocButton", "LocButton",
            LayoutTest::LayoutXml(
                "1.8",
                LocObject("Text", "Name", "", text) +
                    LocObject("Dummy", "Glow", StringProperty("UI_ObjectID", "Glow")) +
                    LocLook("Locked", "Layout2D:LocLocked", StringProperty("UI_Action", "LocUnlockLook")) +
                    LocLook("Unlocked", "Layout2D:LocLook") + LocLook("Completed", "Layout2D:LocLook") +
                    LocLook("CompletedMax", "Layout2D:LocLook") + LocLook("Tournament", "Layout2D:LocLook") +
                    ControlObject("Badge", "Layout2D:LocBadge", "Badge", "0;0"))));
        // Wraps the button in a unit, so that it is built by its factory name and fetched through
        // GetControl("Loc").
        Hold(LoadLayout(
            "Layout2D:LocMap", "LocMap",
            LayoutTest::LayoutXml("1.8", ControlObject("Loc", "Layout2D:LocButton", kButtonFactory, "0;0",
                                                       StringProperty("UI_ObjectID", "Loc")))));
        // The press replaces the layout's callable; it never runs.
        m_Manager.GetRegistry()->RegisterAction(
            "LocUnlockLook", Orvane::FunctionMember<void, LocationButtonTest, Orvane::UI::ActionParameters*>(
                                 this, &LocationButtonTest::OnLayoutAction));
        MakeButton();
    }
    // The unit goes first, so the button is destroyed while the challenge manager, the tournaments
    // and the player data still exist.
    void TearDown() override
    {
        m_Unit.reset();
        m_Challenges.reset();
        m_Tourneys.reset();
        Skyhaul::StateChanger::ResetStates();
        m_Data.reset();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    // Fails the test if the action named in the layout runs, which shows that the button put its
    // own in its place.
    void OnLayoutAction(Orvane::UI::ActionParameters*) { ADD_FAILURE() << "the layout's own action ran"; }
    // Also called in mid-test to get a fresh button that has to rely on the stored strings. Its
    // assertion returns from this helper alone, so tests that call it wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void MakeButton()
    {
        // Destroys the previous unit and its button, so m_Button must not be used again until it
        // is fetched below.
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("LocMap", "Layout2D:LocMap", &manager, m_Manager.GetRegistry(), &m_Ids);
        m_Unit->Activate(false);
        m_Button = dynamic_cast<LocationButton*>(m_Unit->GetControl("Loc"));
        ASSERT_NE(m_Button, nullptr);
        // The location has to be known before Reset, which takes the look from that location's
        // stored state.
        m_Button->SetLocation(kLocation);
        m_Button->Reset();
    }
    // A location is offered only with a playable level: one is added unless the entry brings its own.
    static void SetLocationConfig(nlohmann::json entry)
    {
        // Checks for the key and not its value, so an entry whose levels are null keeps them and
        // can stand for a location without a list.
        if (!entry.contains("levels"))
            entry["levels"] = {{"1", {{"fuel", 1}}}};
        nlohmann::json config = {{"locations", {{std::to_string(kLocation), entry}}}};
        Skyhaul::GameData::SetGameConfig(config);
    }
    void Hold(Orvane::CResourceBase* resource) { manager.RequestResource(resource, false, false); }
    // Goes from the look's name to its state id, then to that state's button and the layout inside
    // its host object. Nothing is checked for null on the way, so the look must exist.
    IObject* Part(const char* look, const char* name) const
    {
        Skyhaul::SmartButton* button = m_Button->GetStateButton(m_Button->FindState(look)->id);
        auto* host = static_cast<Orvane::Layout::CSceneObject*>(button->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // Finds an object in the button's own layout, such as its name text, glow or badge, while Part
    // looks inside one of the looks.
    IObject* Own(const char* name) const
    {
        auto* host = static_cast<Orvane::Layout::CSceneObject*>(m_Button->GetHostObject());
        return LayoutTest::ChildNamed(host->GetLayout(), name);
    }
    // The badge's number when its circle shows; 0 when it is hidden.
    int BadgeShows() const
    {
        auto* badge = static_cast<Orvane::Layout::CSceneObject*>(Own("Badge"));
        IObject* circle = LayoutTest::ChildNamed(badge->GetLayout(), "CircleSmall");
        // The badge keeps its number while hidden, so the circle's visibility decides whether the
        // number counts as shown.
        return circle->IsVisible() ? m_Button->GetBadge()->GetCount() : 0;
    }
    void Live(int type, const char* name, int state = TournamentManager::kStateRunning)
    {
        m_Tourneys->Place(kLocation, type, name, state);
    }
    // Open from 1100 s to 2000 s.
    void AddChallenge(const char* lid)
    {
        // The board starts at 1000000 ms, which is 1000 s, and the delay adds 100 s, so the
        // challenge opens at 1100 s. It ends at 2000000 ms, or 2000 s.
        const nlohmann::json challenge = {{"cid", 4}, {"locations", {kLocation}}, {"start_delay", 100}};
        ASSERT_NE(m_Challenges->AddChallenge(TestSupport::ChallengeBoard(lid, challenge, 1000000, 2000000)),
                  nullptr);
        // The ids add up over calls, because the location is handed its complete list: after a
        // second call it has both challenges.
        m_Lids.push_back(lid);
        m_Challenges->SetLocationChallenges(kLocation, m_Lids);
    }
    // Runs the action of the given state's button directly, whichever look is showing at the time.
    void Tap(int state) { m_Button->GetStateButton(state)->GetAction()->Execute(); }
    // Cuts the time down to a multiple of 86400 seconds, which is midnight UTC. For example,
    // 200000 % 86400 is 27200, giving 172800. It uses the real clock, not the server time set in
    // SetUp.
    static int64_t TodayStart()
    {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        return now - now % 86400;
    }

    TestSupport::MemoryPlatform m_Platform;
    // Takes m_Platform by reference, so it must stay declared after it: members are built in this
    // order and destroyed in reverse.
    Nimbrel::Utils::Utils m_Cache{nullptr, m_Platform};
    std::unique_ptr<Skyhaul::GameData> m_Data;
    TournamentManager m_Tournaments;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
    std::unique_ptr<Skyhaul::ChallengeManager> m_Challenges = std::make_unique<Skyhaul::ChallengeManager>();
    std::vector<std::string> m_Lids;
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
    LocationButton* m_Button = nullptr;
};

TEST_F(LocationButtonTest, EachStoredStateShowsItsLookAndAnnouncedLocationsHideTheButton)
{
    // Zero is locked, and the negative values step through the unlocked states. Values below -3
    // still count as the last one, as -5 shows.
    const struct
    {
        int32_t stored;
        int state;
    } cases[] = {
        {0, LocationButton::kStateLocked},        {-1, LocationButton::kStateUnlocked},
        {-2, LocationButton::kStateCompleted},    {-3, LocationButton::kStateCompletedMax},
        {-5, LocationButton::kStateCompletedMax},
    };
    for (const auto& c : cases) {
        m_Data->SetLocationState(kLocation, c.stored);
        // The stored state is read on Reset, so it must be set first.
        m_Button->Reset();
        EXPECT_EQ(m_Button->GetState(), c.state) << c.stored;
        // Of the four looks exactly the one for the state may be visible, so a look left over from
        // the previous case would fail here.
        for (int look : {5, 6, 7, 8})
            EXPECT_EQ(m_Button->GetStateButton(look)->GetHostObject()->IsVisible(), look == c.state)
                << c.stored << " look " << look;
        EXPECT_TRUE(m_Button->GetHostObject()->IsVisible());
    }
    EXPECT_STREQ(m_Button->FindState(m_Button->GetState())->name.c_str(), "CompletedMax");
    EXPECT_STREQ(static_cast<Orvane::Layout::CTextObject*>(Own("Name"))->GetText(), "LOCATION_03");

    // SetLocationConfig still adds a playable level, so it is the announcement alone that hides
    // the button.
    SetLocationConfig({{"comingSoon", true}});
    m_Button->Reset();
    EXPECT_FALSE(m_Button->GetHostObject()->IsVisible());
}

TEST_F(LocationButtonTest, ALocationWithoutAPlayableLevelIsNotOffered)
{
    // One playable level is enough, even next to one that is refused. A null list, an array, an
    // empty object and levels with a negative or textual fuel cost all leave the location without
    // an offer.
    const struct
    {
        const char* name;
        nlohmann::json levels;
        bool offered;
    } cases[] = {
        {"no list", nullptr, false},
        {"a list of the wrong type", nlohmann::json::array({1, 2}), false},
        {"an empty list", nlohmann::json::object(), false},
        {"only refused levels", {{"1", {{"fuel", -4}}}, {"2", {{"fuel", "one"}}}}, false},
        {"one playable level", {{"1", {{"fuel", 1e18}}}, {"2", {{"fuel", 2}}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json entry = {{"stars", kStarsRequired}};
        entry["levels"] = c.levels;
        SetLocationConfig(entry);
        // Unlocked, so that the lack of a playable level is what hides the button.
        m_Data->SetLocationState(kLocation, -1);
        m_Button->Reset();
        EXPECT_EQ(m_Button->GetHostObject()->IsVisible(), c.offered);
        // The frame update, which resets a button whose state changed, keeps it so.
        m_Button->Update(0.0f);
        EXPECT_EQ(m_Button->GetHostObject()->IsVisible(), c.offered);
    }
}

TEST_F(LocationButtonTest, ALockedLocationGlowsOnceThePlayersStarsPayItsPrice)
{
    // The price is 10: exactly 10 stars are enough, 9 are not, and a surplus makes no difference.
    const struct
    {
        int32_t stars;
        bool glows;
    } cases[] = {{kStarsRequired, true}, {kStarsRequired - 1, false}, {kStarsRequired + 5, true}};
    for (const auto& c : cases) {
        m_Data->SetStars(c.stars);
        m_Button->Reset();
        EXPECT_EQ(Part("Locked", "LockedGlow")->IsVisible(), c.glows) << c.stars;
        // Glow and idle picture exclude each other, so both are checked to catch a look that shows
        // the two together or neither.
        EXPECT_EQ(Part("Locked", "Idle")->IsVisible(), !c.glows) << c.stars;
    }
    // Unlocked, nothing is paid any more.
    m_Data->SetLocationState(kLocation, -1);
    // The player still has the 15 stars of the last case, so the stored state alone has turned the
    // glow off.
    m_Button->Reset();
    EXPECT_FALSE(Part("Locked", "LockedGlow")->IsVisible());
}

TEST_F(LocationButtonTest, TheBadgeCountsLiveEventsUntilTheStatisticsShowThemAndStoresTheirNames)
{
    m_Data->SetLocationState(kLocation, -1);
    m_Data->UnlockLevelsUpTo(kLocation, 5);
    Live(LocationButton::kTournamentClassic, "tour-a");
    ASSERT_NO_FATAL_FAILURE(AddChallenge("ch-1"));
    m_Button->Reset();
    // One tournament and one challenge make two events. The count is ready after Reset, but the
    // badge shows it only once Update has raised attention.
    EXPECT_EQ(m_Button->GetEventCount(), 2);
    EXPECT_EQ(BadgeShows(), 0) << "no attention yet";
    EXPECT_TRUE(Own("Glow")->IsVisible());

    m_Button->Update(0.0f);
    EXPECT_TRUE(m_Button->HasAttention());
    EXPECT_EQ(BadgeShows(), 2);

    // Opening the statistics counts as having seen the events: it hides the badge, stores their
    // names and records the time of the check.
    Tap(LocationButton::kStateTournament);
    PastFade();
    EXPECT_EQ(Stack(), "LocationStatistics_03");
    EXPECT_EQ(BadgeShows(), 0);
    // Event names are stored under numbers starting at 1, the tournament before the challenge.
    EXPECT_EQ(SavesHelper::GetCacheString("Location3Event1"), "tour-a");
    EXPECT_EQ(SavesHelper::GetCacheString("Location3Event2"), "ch-1");
    const std::string checked = SavesHelper::GetCacheString("Checked_3_location_Statistics");
    // A lower bound is enough here: the start of the day and the moment of the tap would both
    // count as checked today.
    EXPECT_GE(std::stoll(checked), TodayStart());
}

TEST_F(LocationButtonTest, StatisticsLastCheckedOnAnEarlierUtcDayCallForAttention)
{
    // The limit is midnight UTC: a check 60 seconds before it belongs to yesterday and calls for
    // attention, one exactly at midnight counts as today. Text that is not a number is treated
    // like no check.
    const struct
    {
        std::string checked;
        bool attention;
    } cases[] = {
        {std::to_string(TodayStart() - 60), true},
        {std::to_string(TodayStart()), false},
        {"", true},
        {"soon", true},
    };
    for (const auto& c : cases) {
        SavesHelper::SaveCacheString("Checked_3_location_Statistics", c.checked);
        // A new button for each case, so attention raised by an earlier case cannot carry over.
        ASSERT_NO_FATAL_FAILURE(MakeButton());
        m_Button->Update(0.0f);
        EXPECT_EQ(m_Button->HasAttention(), c.attention) << "checked " << c.checked;
    }
}

TEST_F(LocationButtonTest, AnIntroSeenWhileAnnouncedPendsAgainWhenTheTournamentGoesLive)
{
    // Seen intros are stored separately for the announced and the running phase, each with the
    // tournament's name. Here tour-a was seen while announced, but the running phase still holds
    // an older name.
    SavesHelper::SaveCacheString("TourIntroLoc3ComingSoon", "tour-a");
    SavesHelper::SaveCacheString("TourIntroLoc3Active", "tour-old");
    // State 1 is the announced phase, where the stored name matches and no intro is due.
    Live(LocationButton::kTournamentClassic, "tour-a", 1);
    m_Button->Reset();
    EXPECT_TRUE(m_Button->HasActiveTournament());
    EXPECT_FALSE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentClassic));

    // Once it runs, tour-a is compared with tour-old, so its intro is due again.
    Live(LocationButton::kTournamentClassic, "tour-a");
    m_Button->Reset();
    EXPECT_TRUE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentClassic));

    // A player already in the tournament needs no intro.
    TournamentManager::SetGroup("tour-a", 0);
    // The new button has the same stored names, so being in a group is what makes the intro
    // unnecessary.
    ASSERT_NO_FATAL_FAILURE(MakeButton());
    EXPECT_FALSE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentClassic));
}

TEST_F(LocationButtonTest, PendingIntrosOpenOnePopupPerFrameTheClassicTournamentFirst)
{
    // Attention first: its reset would pend an intro again that no popup has marked seen yet.
    m_Button->Update(0.0f);
    ASSERT_TRUE(m_Button->HasAttention());
    Live(LocationButton::kTournamentClassic, "tour-a");
    Live(LocationButton::kTournamentDaily, "race-b");
    m_Button->Reset();
    ASSERT_TRUE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentClassic));
    ASSERT_TRUE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentDaily));

    // Each frame queues at most one popup. The daily intro therefore stays pending through the
    // first frame and follows in the second.
    m_Button->Update(0.0f);
    EXPECT_EQ(m_Dialogs->GetQueuedPopups(), std::vector<std::string>{"TournamentPopup"});
    EXPECT_TRUE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentDaily));
    m_Button->Update(0.0f);
    EXPECT_EQ(m_Dialogs->GetQueuedPopups(),
              (std::vector<std::string>{"TournamentPopup", "DailyTournamentPopup"}));
    EXPECT_FALSE(m_Button->IsTournamentIntroPending(LocationButton::kTournamentDaily));
    // With no intro left, a further frame must not queue a popup twice.
    m_Button->Update(0.0f);
    EXPECT_EQ(m_Dialogs->GetQueuedPopups().size(), 2u);
}

TEST_F(LocationButtonTest, ATapOnALockedLocationDownloadsMissingPackagesBeforeItsUnlockScreen)
{
    {
        // While this helper exists the location's packages count as missing, so the tap leads to
        // the download with the location number as its argument. The block ends its life before
        // the second tap.
        TestSupport::ContentHelperRig content;
        Tap(LocationButton::kStateLocked);
        PastFade();
        EXPECT_EQ(Stack(), "LocationDownload");
        EXPECT_STREQ(m_Dialogs->FindUnit("LocationDownload")->GetArguments(), "3");
        // Closes the download screen, so that the next Stack() check sees the unlock screen alone.
        Hide("LocationDownload");
        PastFade();
    }
    // Content that came with the game.
    Tap(LocationButton::kStateLocked);
    PastFade();
    EXPECT_EQ(Stack(), "UnlockLoc03");
}

TEST_F(LocationButtonTest, ChallengePhaseChangesKeepTheBadgeCountAndAGoneButtonIsNeverCalled)
{
    Live(LocationButton::kTournamentClassic, "tour-a");
    ASSERT_NO_FATAL_FAILURE(AddChallenge("ch-1"));
    ASSERT_NO_FATAL_FAILURE(AddChallenge("ch-2"));
    m_Button->Update(0.0f);
    // One tournament and two challenges.
    ASSERT_EQ(BadgeShows(), 3);

    // Swings the time to either side of the opening at 1100 s, twice. Announced and open
    // challenges both count, so the badge has to stay at 3 through repeated changes instead of
    // adding them again.
    for (uint32_t now : {1050u, 1200u, 1050u, 1200u}) {
        Skyhaul::Nimbrel_Helper::SetServerTime(now);
        // The button itself is not updated or reset here, so changes have to reach it through its
        // listeners on the challenge manager.
        m_Challenges->Update(0.0f);
        m_Button->GetBadge()->Update(0.0f);
        EXPECT_EQ(BadgeShows(), 3) << now;
    }
    m_Challenges->RemoveChallenge("ch-2");
    m_Button->GetBadge()->Update(0.0f);
    EXPECT_EQ(BadgeShows(), 2);

    // With the button gone, the time change and the removal below would still reach a listener it
    // had left behind.
    m_Unit.reset();
    StandInLog::Clear();
    Skyhaul::Nimbrel_Helper::SetServerTime(1050);
    m_Challenges->Update(0.0f);
    m_Challenges->RemoveChallenge("ch-1");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // A lookup of the location's challenges in the log would mean that something still answered
    // for the destroyed button.
    for (const std::string& call : StandInLog::GetCalls())
        EXPECT_NE(call.rfind("ChallengeManager::GetChallengesForLocation", 0), 0u) << call;
}

// The game's layout, over its data.
class LocationButtonData : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_Picture.SetUpPicture(240, 160));
        // The button's layout contains a badge, which needs its own factory before the button can
        // be built.
        m_Picture.RegisterControl<Skyhaul::Badge>("Badge");
        m_Picture.RegisterControl<LocationButton>(LocationButton::kClassName);
        m_Picture.GetRegistry().RegisterAction(
            "Show", Orvane::FunctionMember<void, LocationButtonData, Orvane::UI::ActionParameters*>(
                        this, &LocationButtonData::OnShow));
    }
    // Does nothing; the layout's "Show" action merely has to be found in the registry.
    void OnShow(Orvane::UI::ActionParameters*) {}
    void TearDown() override { m_Picture.TearDownPicture(); }

    TestSupport::ControlPictureRig m_Picture;
};

TEST_F(LocationButtonData, TheGamesLayoutGivesEveryLookTheBadgeAndTheLockedGlow)
{
    // Declared before the build, so the game's data is in place when the layout is loaded.
    TestSupport::GameDataRig rig;
    auto* button = dynamic_cast<LocationButton*>(
        m_Picture.Build("Layout2D:GUI.Skins.LocationButton", LocationButton::kClassName));
    ASSERT_NE(button, nullptr);
    // The same four states as in the stored-state test. The fatal check for null also covers the
    // use of look 5, the locked one, after the loop.
    for (int look : {5, 6, 7, 8}) {
        ASSERT_NE(button->GetStateButton(look), nullptr) << look;
        EXPECT_NE(button->GetStateButton(look)->GetAction(), nullptr) << look;
    }
    EXPECT_NE(button->GetBadge(), nullptr);
    auto* locked = static_cast<Orvane::Layout::CSceneObject*>(button->GetStateButton(5)->GetHostObject());
    EXPECT_NE(LayoutTest::ChildNamed(locked->GetLayout(), "LockedGlow"), nullptr);
}
}
}

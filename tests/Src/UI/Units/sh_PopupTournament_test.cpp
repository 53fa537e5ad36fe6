// The tournament popup as the dialog manager shows it, over a small layout of our own (the "intro",
// "comingsoon" and "timer" groups, two of them with objects of one occasion, the requirement objects,
// a title, two daily-target texts, a submit button, a timer and a close button without an action of
// its own), with the tournament manager's stand-in answering what each case sets, the player data and
// a recorder of "ActivateLocationButton". Then the game's own layout over the packed data.
#include "Src/UI/Units/sh_PopupTournament.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Control.h"
#include "Nimbrel/Utils/Utils.h"
#include "Src/Content/ContentHelperRig.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/GameAssetsRig.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/TournamentRig.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"
#include "support/MemoryPlatform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

namespace PopupTournamentTests
{
namespace
{
using Skyhaul::PopupTournament;
using Skyhaul::StandInLog;
using Skyhaul::TournamentManager;

// Serves as the unit ID in kTournamentUnits and as the name every show, hide and lookup uses, so
// the two spellings must stay equal.
constexpr const char* kPopup = "TournamentPopupUnderTest";

// Ties three names together: the ID is kPopup, the resource is the layout requested in SetUp, and
// the class is the factory name registered there.
constexpr const char* kTournamentUnits = R"(<UI><Units>
  <Unit ID="TournamentPopupUnderTest" ResourceID="Layout2D:Tour" Class="PopupTournamentUnderTest" Popup="true"/>
</Units></UI>)";

// The properties go in as raw XML, so callers pass finished property elements, simply joined when
// there are several.
std::string TourDummy(const char* name, const std::string& properties)
{
    return std::string("<Object Type=\"Dummy\" Name=\"") + name + "\"><Properties>" + properties +
           "</Properties></Object>";
}

// The text starts as "-", so any other value that Text() reads back was written after loading.
std::string TourText(const char* name, const char* id)
{
    return std::string("<Object Type=\"Text\" Name=\"") + name + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", id) +
           "</Properties><TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties>"
           "</TextSource></Object>";
}

// Without an occasion the property is left out altogether, which makes the object show with its
// group whatever the occasion is.
std::string TourGroup(const char* name, const char* group, const char* occasion = nullptr)
{
    return TourDummy(name, UITest::StringProperty("AdditionalStringProperty", group) +
                               (occasion ? UITest::StringProperty("Occasion", occasion) : ""));
}

std::string TourLayout()
{
    using UITest::StringProperty;
    // Object names are unique because Find() goes by them, while ParticipateRequirement and
    // DailyTargetText each appear twice, so handling just the first match would fail a test.
    // SoonText and SoonRequirements carry both an ID and the "comingsoon" group, so the group and
    // the star rule both bear on their visibility.
    return LayoutTest::LayoutXml(
        "1.8",
        TourGroup("Intro", "intro") + TourGroup("IntroChristmas", "intro", "Christmas") +
            TourGroup("IntroHalloween", "intro", "Halloween") + TourGroup("Soon", "comingsoon") +
            TourGroup("SoonChristmas", "comingsoon", "Christmas") + TourGroup("Clock", "timer") +
            TourDummy("Requirement1", StringProperty("UI_ObjectID", "ParticipateRequirement")) +
            TourDummy("Requirement2", StringProperty("UI_ObjectID", "ParticipateRequirement")) +
            TourDummy("IntroBG", StringProperty("UI_ObjectID", "RequiramentIntroBG")) +
            TourDummy("SoonText", StringProperty("UI_ObjectID", "ComingSoonText") +
                                      StringProperty("AdditionalStringProperty", "comingsoon")) +
            TourDummy("SoonRequirements", StringProperty("UI_ObjectID", "CS_Requirements") +
                                              StringProperty("AdditionalStringProperty", "comingsoon")) +
            TourText("Title", "TournamentName") + TourText("Target1", "DailyTargetText") +
            TourText("Target2", "DailyTargetText") +
            UITest::ControlObject("Submit", "Layout2D:Skin", "SmartButton", "0;-0.5",
                                  StringProperty("UI_ObjectID", "SubmitButton") +
                                      StringProperty("UI_Action", "Submit")) +
            UITest::ControlObject("Timer", "Layout2D:Skin", "TournamentTimer", "0;0.5",
                                  StringProperty("UI_ObjectID", "Timer")) +
            UITest::ControlObject("Close", "Layout2D:Skin", "SmartButton", "0.8;0.5",
                                  StringProperty("UI_ObjectID", "CloseButton")));
}

// "ActivateLocationButton <number>" for each such event.
class LocationButtonRecorder : public Orvane::IEventHandler
{
public:
    int32_t HandleEvent(const Orvane::CEvent& event) override
    {
        // Every event arrives here, so those that are not game events or have another name are
        // passed over before an argument is read.
        const auto* game = dynamic_cast<const Skyhaul::Event*>(&event);
        if (!game || std::string(game->GetName()) != "ActivateLocationButton")
            return 1;
        // Starting from -1 keeps an event whose number was never written apart from the location 7
        // the tests expect.
        int32_t location = -1;
        game->TryGetArg("LocationNumber", location);
        log.push_back("ActivateLocationButton " + std::to_string(location));
        return 1;
    }
    // Takes every event ID, because the choice is made by name in HandleEvent.
    bool AcceptsEvent(uint32_t) override { return true; }

    std::vector<std::string> log;
};

// Adds tournaments, player data and the popup's own unit to the dialog manager fixture. A test
// places an event with Set(), shows the popup with Open() and reads the result through the lookup
// helpers.
class PopupTournamentTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the setup would go on over half-built members.
        if (HasFatalFailure())
            return;
        // The manager comes before the rig, which is built over a reference to it.
        m_Tournaments = std::make_unique<TournamentManager>();
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Tourneys = std::make_unique<TestSupport::TournamentRig>(*m_Tournaments);
        // The occasion is static state that outlives a test, so it is set to a known value here
        // and again in TearDown.
        Skyhaul::GameContext::SetOccasion("none");
        m_Dispatcher.AddHandler(&m_LocationButtons, true);

        Orvane::UI::Registry& registry = *m_Manager.GetRegistry();
        // Registered ahead of LoadUnits, since the unit markup names this class.
        registry.RegisterUnitFactory("PopupTournamentUnderTest",
                                     new Orvane::GenericTypedFactory<Orvane::UI::Unit, PopupTournament>());
        // The close button's action, as the game context registers it.
        registry.RegisterAction(
            "Hide", Orvane::FunctionMember<void, Skyhaul::DialogManager, Orvane::UI::ActionParameters*>(
                        m_Dialogs.get(), &Skyhaul::DialogManager::HideUnit));
        // The unit markup refers to this layout by resource name, so it is requested before the
        // units are loaded.
        manager.RequestResource(LoadLayout("Layout2D:Tour", "Tour", TourLayout()), false, false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(kTournamentUnits), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        // An ordinary unit is put up first, so the popup opens over a settled screen and closing
        // it leaves something on the stack.
        Show("Plain1");
        PastFade();
        // Drops what the setup logged, so a later Contains() can match only what the test itself
        // caused.
        StandInLog::Clear();
    }
    void TearDown() override
    {
        // The dialog manager and the units go first, while the tournament manager and player data
        // they may use still exist. The rig then goes before the manager it refers to.
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        // The dispatcher was given the address of a fixture member, so the handler has to be taken
        // out before the fixture is destroyed.
        m_Dispatcher.RemoveHandler(&m_LocationButtons);
        Skyhaul::GameContext::SetOccasion("none");
        m_Tourneys.reset();
        m_Data.reset();
        m_Tournaments.reset();
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        StandInLog::Clear();
        DialogManagerTest::TearDown();
    }

    // State 0: known by its name, not placed on its location.
    void Set(int location, int type, int state, const char* name, int minLevel = 1, int target = 0)
    {
        // Clearing first leaves one event at a time and lets a test call Set() again under the
        // same name to change the state of an event already on show.
        m_Tourneys->Clear();
        if (state == 0) {
            // The board alone makes the event known by name. It began 600 seconds ago and ends in
            // 86400, so its times are current, and the early return skips Place(), which is what
            // leaves it at state 0.
            const int64_t now = static_cast<int64_t>(TestSupport::TournamentRig::NowSeconds());
            const nlohmann::json document = {
                {type == 0 ? "tournament" : "daily_race", {{"location", location}, {"seed", 7}}}};
            m_Tournaments->AddLeaderboard(
                TestSupport::TournamentRig::Board(name, document, now - 600, now + 86400));
            return;
        }
        // States other than 0 are placed with their section: minLevel is the entry level whose
        // stars decide the requirement objects, and target is the number shown in the daily-target
        // texts.
        TestSupport::TournamentRig::Competition competition;
        competition.location = location;
        competition.type = type;
        competition.lid = name;
        competition.state = state;
        competition.section = {{"min_level_unlocked", minLevel}, {"target_score", target}};
        m_Tourneys->Place(competition);
    }
    // Looked up anew on each call, because closing or unloading the popup can replace the
    // instance. The result is null when the unit is missing or of another class.
    PopupTournament* Popup() { return dynamic_cast<PopupTournament*>(m_Dialogs->FindUnit(kPopup)); }
    // Sends the request through the dialog manager, as the game does, and waits out the fade so
    // the popup is settled on return. The reference holds until the popup is closed.
    PopupTournament& Open(const char* arguments)
    {
        Orvane::UI::ActionParameters request(
            Orvane::UI::ActionParameters("", kPopup, false, false, false, nullptr, arguments, 0));
        m_Dialogs->ShowUnit(&request);
        PastFade();
        PopupTournament* popup = Popup();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Searches the stack's textual form for the ID.
    bool IsOpen() const { return Stack().find(kPopup) != std::string::npos; }
    // The popup's top-level object of that name.
    Orvane::Layout::IObject* Find(const char* name)
    {
        // A missing popup or layout gives a null layout, which the loop condition turns into no
        // passes and a null result.
        Orvane::Layout::CLayout2D* layout = Popup() ? Popup()->GetLayout() : nullptr;
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i)
            if (Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
                std::string(object->GetName()) == name)
                return object;
        return nullptr;
    }
    // The visible objects among the named ones, in the order given.
    std::string Visible(const std::vector<const char*>& names)
    {
        // A missing object ends the search with "(no name)", so a misspelt name cannot pass for a
        // hidden object. Otherwise visible names are joined by single spaces: with Intro and Clock
        // visible and Soon hidden, the result is "Intro Clock".
        std::string shown;
        for (const char* name : names) {
            Orvane::Layout::IObject* object = Find(name);
            if (!object)
                return std::string("(no ") + name + ")";
            if (object->IsVisible())
                shown += (shown.empty() ? "" : " ") + std::string(name);
        }
        return shown;
    }
    // One object without an occasion stands for each group, so the result does not depend on the
    // occasion set.
    std::string Groups() { return Visible({"Intro", "Soon", "Clock"}); }
    bool SubmitEnabled()
    {
        // A missing popup or button counts as not enabled.
        const Orvane::UI::Control* submit = Popup() ? Popup()->GetControl("SubmitButton") : nullptr;
        return submit && submit->IsEnabled();
    }
    std::string Text(const char* name)
    {
        // A missing object, one that is not a text and a null text all give "(none)", which
        // differs from the layout's starting "-".
        auto* text = dynamic_cast<Orvane::Layout::CTextObject*>(Find(name));
        return text && text->GetText() ? text->GetText() : "(none)";
    }

    // The store of the cached strings.
    TestSupport::MemoryPlatform m_Platform;
    // Declared after the platform it is built on, so it is also destroyed before it.
    Nimbrel::Utils::Utils m_Cache{nullptr, m_Platform};
    std::unique_ptr<TournamentManager> m_Tournaments;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::TournamentRig> m_Tourneys;
    // Held by value and registered by address, so it must not outlive its registration in the
    // dispatcher.
    LocationButtonRecorder m_LocationButtons;
};

TEST_F(PopupTournamentTest, ArgumentsNameALocationsTournamentOrElseItsDailyRaceOrATournamentByName)
{
    // One classic tournament and one daily race are assigned to the player; the others are finished.
    m_Tourneys->Place(7, 0, "tour-7");
    // Location 7 has both kinds, so "7" giving "tour-7" proves that the tournament comes first.
    // Location 8 has a race alone, so "8" falls through to "race-8".
    m_Tourneys->Place(7, 1, "race-7");
    m_Tourneys->Place(8, 1, "race-8", TournamentManager::kStateFinished);
    m_Tourneys->Place(12, 0, "tour-12", TournamentManager::kStateFinished);
    // The unit is used without being shown, since resolving the arguments needs no activation.
    PopupTournament* popup = dynamic_cast<PopupTournament*>(Unit(kPopup));
    ASSERT_NE(popup, nullptr);
    const struct
    {
        // "07" reads as the number 7, and finished events still resolve. Empty arguments give an
        // empty name silently, while a number without an event or an unknown name gives an empty
        // name and a log entry.
        const char* arguments;
        const char* name;
        bool logged;
    } cases[] = {
        {"7", "tour-7", false},  {"8", "race-8", false},      {"12", "tour-12", false},
        {"07", "tour-7", false}, {"race-7", "race-7", false}, {"", "", false},
        {"9", "", true},         {"no-such-tour", "", true},  {"x", "", true},
        {"-1", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // A new capture for each case keeps one case's message from counting for the next.
        TestSupport::LogCapture log;
        EXPECT_EQ(popup->ResolveTournamentName(c.arguments), c.name);
        EXPECT_EQ(!log.Text().empty(), c.logged) << log.Text();
    }
}

TEST_F(PopupTournamentTest, ALocationNumberShowsItsRunningTournamentWithTheIntroPageAndTheTimer)
{
    // No tournament is placed at location 7, so "7" resolves to the race. Type 1 and location 7
    // come back in the timer call, and the target 250 in both texts.
    Set(7, 1, 2, "race-7", 1, 250);
    PopupTournament& popup = Open("7");
    EXPECT_EQ(popup.GetTournamentName(), "race-7");
    EXPECT_EQ(popup.GetLocation(), 7);
    EXPECT_EQ(popup.GetLastState(), 2);
    EXPECT_EQ(Groups(), "Intro Clock");
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_TRUE(StandInLog::Contains("TournamentTimer::SetTournament(7, 1)"));
    EXPECT_EQ(Text("Target1"), "250");
    EXPECT_EQ(Text("Target2"), "250");
}

TEST_F(PopupTournamentTest, ArgumentsNamingNoEventLeaveAFreshPopupUnrefreshedAndAShownOneAsItWas)
{
    // A real event is placed, so the failure below comes from the name and not from an empty
    // manager.
    Set(3, 0, 1, "tour-3");
    TestSupport::LogCapture log;
    PopupTournament& fresh = Open("no-such-tour");
    EXPECT_TRUE(log.Contains("no tournament is named \"no-such-tour\"")) << log.Text();
    EXPECT_TRUE(IsOpen()) << "a popup without a name stays until the player closes it";
    // -1 is the last state of a popup that has never been refreshed, which is also why all three
    // groups keep the layout's visibility.
    EXPECT_EQ(fresh.GetLastState(), -1);
    EXPECT_EQ(Groups(), "Intro Soon Clock") << "the layout as it is";
    EXPECT_FALSE(StandInLog::Contains("TournamentTimer::SetTournament"));
    Hide(kPopup);
    PastFade();

    // Closing unloads the popup, which forgets the name: the next showing needs arguments of its own.
    Open("tour-3");
    EXPECT_EQ(Popup()->GetTournamentName(), "tour-3");
    Hide(kPopup);
    PastFade();
    // The successful showing of "tour-3" may have set the timer, and its entry would spoil the
    // check that "99" sets none.
    StandInLog::Clear();
    PopupTournament& again = Open("99");
    EXPECT_EQ(again.GetTournamentName(), "");
    EXPECT_FALSE(StandInLog::Contains("TournamentTimer::SetTournament"));
    EXPECT_TRUE(IsOpen());
}

TEST_F(PopupTournamentTest, ATournamentStartingWhileOpenSwitchesToTheIntroAndEnablesSubmit)
{
    // State 1 is coming soon and state 2 is running. The popup stays open throughout, so the
    // changes come from updates and not from a new activation.
    Set(5, 0, 1, "tour-5");
    Open("tour-5");
    EXPECT_EQ(Groups(), "Soon Clock");
    EXPECT_FALSE(SubmitEnabled());

    Set(5, 0, 2, "tour-5");
    // An update of zero length is enough, since the switch follows the event's state and not
    // elapsed time.
    m_Dialogs->Update(0.0f);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(Groups(), "Intro Clock");
    EXPECT_TRUE(SubmitEnabled());
    EXPECT_EQ(Popup()->GetLastState(), 2);

    Set(5, 0, 1, "tour-5");
    m_Dialogs->Update(0.0f);
    EXPECT_EQ(Groups(), "Soon Clock") << "and back";
    EXPECT_FALSE(SubmitEnabled());
}

TEST_F(PopupTournamentTest, AnEventThatEndsOrIsGoneClosesThePopup)
{
    // The two cases differ in what a lookup by name finds: an event that has dropped to state 0,
    // or nothing at all.
    const struct
    {
        const char* name;
        bool forget;
    } cases[] = {{"state 0", false}, {"no longer known", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(4, 0, 2, "tour-4");
        Open("4");
        ASSERT_TRUE(IsOpen());
        if (c.forget) {
            // Forgetting the event does not in itself close the popup, so the refresh that notices
            // it is called directly.
            m_Tourneys->Clear();
            Popup()->Refresh();
        } else {
            // Past its end, still known but no longer placed.
            const int64_t shownMs = Skyhaul::Nimbrel_Helper::GetServerTimeMs();
            // Moves the clock on by 86401 seconds, one second more than a day. The manager's
            // update must then run before the dialogs', so that the popup finds the event no
            // longer placed.
            Skyhaul::Nimbrel_Helper::SetServerTimeMs(shownMs + 86401000);
            m_Tournaments->Update();
            // Makes sure this case tests state 0: if the event were gone, it would merely repeat
            // the other case.
            ASSERT_NE(m_Tournaments->FindTournamentData("tour-4"), nullptr);
            m_Dialogs->Update(0.0f);
            // The clock is put back so that the next case places its event at the usual time.
            Skyhaul::Nimbrel_Helper::SetServerTimeMs(shownMs);
        }
        PastFade();
        EXPECT_FALSE(IsOpen()) << Stack();
    }
}

TEST_F(PopupTournamentTest, AnEventNotRunningAtActivationClosesThePopupAtOnce)
{
    // The name resolves, so the state is what closes the popup. An unknown name, by contrast,
    // leaves it open.
    Set(6, 0, 0, "tour-6");
    Open("tour-6");
    PastFade();
    EXPECT_FALSE(IsOpen()) << Stack();
}

TEST_F(PopupTournamentTest, OccasionObjectsOfAShownGroupShowOnlyInTheirOccasion)
{
    Set(2, 0, 2, "tour-2");
    const struct
    {
        const char* occasion;
        const char* shown;
    } cases[] = {
        {"none", "Intro"}, {"Christmas", "Intro IntroChristmas"}, {"Halloween", "Intro IntroHalloween"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.occasion);
        // Set before opening, so the popup already has the occasion when it chooses what to show.
        Skyhaul::GameContext::SetOccasion(c.occasion);
        Open("2");
        // SoonChristmas stays hidden even at Christmas, because the occasion narrows a shown group
        // and never brings up a hidden one.
        EXPECT_EQ(Visible({"Intro", "IntroChristmas", "IntroHalloween", "Soon", "SoonChristmas"}), c.shown);
        Hide(kPopup);
        PastFade();
    }
}

TEST_F(PopupTournamentTest, TheRequirementObjectsShowWhileTheEntryLevelHasNoStar)
{
    const struct
    {
        const char* name;
        int type, state, stars;
        const char* shown;
    } cases[] = {
        {"running, no star", 0, 2, 0, "Requirement1 Requirement2 IntroBG"},
        {"running, a star", 0, 2, 1, ""},
        {"tournament coming soon, no star", 0, 1, 0, "Requirement1 Requirement2 IntroBG SoonRequirements"},
        {"tournament coming soon, a star", 0, 1, 2, "SoonText"},
        {"daily race coming soon, no star", 1, 1, 0, "IntroBG SoonRequirements"},
        {"daily race coming soon, a star", 1, 1, 3, "SoonText"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry level is 4. Levels 1 to 3 get three stars each below, so a rule that looked at
        // any level but the fourth would give the wrong objects in the rows without a star.
        Set(9, c.type, c.state, "event-9", 4);
        // The levels before the entry level are won.
        for (int level = 1; level < 4; ++level)
            m_Data->SetLevelStars(9, level, 3);
        m_Data->SetLevelStars(9, 4, c.stars);
        // Each case starts from the layout's visibility.
        m_Dialogs->UnloadUnit(kPopup);
        Open("event-9");
        // For a race the two requirement objects are put in front of the row's own list, so
        // "SoonText" becomes "Requirement1 Requirement2 SoonText". The space is added only when
        // the row lists something.
        const std::string shown =
            Visible({"Requirement1", "Requirement2", "IntroBG", "SoonRequirements", "SoonText"});
        // The daily race leaves the requirement objects of the layout as they are (shown).
        EXPECT_EQ(shown, c.type == 1
                             ? std::string("Requirement1 Requirement2") + (*c.shown ? " " : "") + c.shown
                             : std::string(c.shown));
        Hide(kPopup);
        PastFade();
    }
}

TEST_F(PopupTournamentTest, ClosingStoresTheNameUnderTheLocationsIntroductionKeyOfItsState)
{
    const struct
    {
        // For location 3 the key is built from the number and the state: state 2 stores under
        // "TourIntroLoc3Active" and state 1 under "TourIntroLoc3ComingSoon".
        int state;
        const char* key;
    } cases[] = {{2, "TourIntroLoc3Active"}, {1, "TourIntroLoc3ComingSoon"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Set(3, 0, c.state, "tour-3");
        Open("3");
        // The two cases use different keys, so the name stored by the first cannot break this
        // check in the second.
        EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(c.key), "") << "not before closing";
        Hide(kPopup);
        PastFade();
        EXPECT_EQ(Skyhaul::SavesHelper::GetCacheString(c.key), "tour-3");
    }
}

TEST_F(PopupTournamentTest, SubmitForALocationNotYetBoughtClosesAndActivatesItsButton)
{
    const struct
    {
        const char* name;
        int locationState;
    } cases[] = {
        {"locked", 0},
        // Without a content helper its content counts as not ready.
        {"bought, content not ready", -1},
    };
    Set(7, 0, 2, "tour-7");
    // Location 7 is listed with no settings, so the location state set in each case is what
    // varies.
    nlohmann::json config = nlohmann::json::parse(R"({"locations": {"7": {}}})");
    Skyhaul::GameData::SetGameConfig(config);
    // Entering a location changes the return unit, so an unchanged value shows that submitting
    // went no further than the button event.
    const std::string returnUnit = m_Dialogs->GetReturnUnit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data->SetLocationState(7, c.locationState);
        // Confirms that the state was taken as given, since the case would otherwise test
        // something else unnoticed.
        ASSERT_EQ(m_Data->GetLocationState(7), c.locationState);
        Open("7");
        m_LocationButtons.log.clear();
        Popup()->GetControl("SubmitButton")->ExecuteAction();
        EXPECT_EQ(m_LocationButtons.log, std::vector<std::string>{"ActivateLocationButton 7"});
        PastFade();
        EXPECT_FALSE(IsOpen()) << Stack();
        EXPECT_EQ(m_Dialogs->GetReturnUnit(), returnUnit);
    }
    // The configuration is static and would reach later tests, so it is replaced by an empty
    // object.
    nlohmann::json empty = nlohmann::json::object();
    Skyhaul::GameData::SetGameConfig(empty);
}

TEST_F(PopupTournamentTest, SubmitForABoughtLocationMountsItsContentBeforeEnteringIt)
{
    const struct
    {
        const char* name;
        const char* config;
        bool entersLocation;
    } cases[] = {
        {"listed but not downloaded",
         R"({"locations": {"7": {"downloadable": true}}, "DLC": {"location": {"7": ["DLC_LOC07"]}}})", false},
        {"without content of its own", R"({"locations": {"7": {}}, "DLC": {"location": {"7": []}}})", true},
    };
    // With a content helper present, readiness depends on the configured packages, unlike the test
    // above, where its absence alone decides.
    TestSupport::ContentHelperRig content;
    Set(7, 0, 2, "tour-7");
    const std::string returnUnit = m_Dialogs->GetReturnUnit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json config = nlohmann::json::parse(c.config);
        Skyhaul::GameData::SetGameConfig(config);
        // The packages are parsed again for each case, after the configuration they come from has
        // been replaced.
        content.Helper().ParseLocationPackages();
        m_Data->SetLocationState(7, -1);
        ASSERT_EQ(m_Data->GetLocationState(7), -1);
        Open("7");
        m_LocationButtons.log.clear();
        TestSupport::LogCapture log;
        Popup()->GetControl("SubmitButton")->ExecuteAction();
        PastFade();
        if (c.entersLocation) {
            // The rig has no game context to enter the location with: the popup waits, and nothing
            // else happens.
            EXPECT_TRUE(log.Contains("no game context to enter location 7")) << log.Text();
            EXPECT_TRUE(m_LocationButtons.log.empty());
            EXPECT_TRUE(IsOpen());
            Hide(kPopup);
            PastFade();
        } else {
            EXPECT_EQ(m_LocationButtons.log, std::vector<std::string>{"ActivateLocationButton 7"});
            EXPECT_FALSE(IsOpen());
        }
        EXPECT_EQ(m_Dialogs->GetReturnUnit(), returnUnit);
    }
    nlohmann::json empty = nlohmann::json::object();
    Skyhaul::GameData::SetGameConfig(empty);
}

TEST_F(PopupTournamentTest, SubmitWithoutAKnownEventDoesNothing)
{
    Set(7, 0, 2, "tour-7");
    Open("7");
    // The event vanishes while the popup is up and nothing refreshes it, so the popup is still
    // open when the submission finds no event.
    m_Tourneys->Clear();
    m_LocationButtons.log.clear();
    // Called directly, so the result does not depend on whether the button is enabled.
    Popup()->OnSubmit(nullptr);
    PastFade();
    EXPECT_TRUE(m_LocationButtons.log.empty());
    EXPECT_TRUE(IsOpen());
}

// Entering location 1 for its event, over the game context and the packed game volume.
class PopupTournamentEnter : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    // An arbitrary ID handed to the state changer, which the test later compares with the
    // requested state.
    static constexpr int32_t kFlightStateId = 3;

    void SetUp() override
    {
        // State IDs and requests are static, so leftovers are dropped before this fixture sets its
        // own.
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StateChanger::SetFlightStateId(kFlightStateId);
        ASSERT_NO_FATAL_FAILURE(SetUpGame());
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/ResourceListDialogs.res", "ResourcesDialogs"}});
        // Created after the resource groups are loaded, and before the registry and player data
        // are reached through it.
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_GameContext->Init();
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
        m_GameContext->GetUIManager()->GetRegistry()->RegisterUnitFactory(
            "PopupTournamentUnderTest", new Orvane::GenericTypedFactory<Orvane::UI::Unit, PopupTournament>());
        // The game context has no game-services client, so it publishes no content helper of its own.
        Skyhaul::DLC_Helper::SetInstance(&m_Content.Helper());
        // Location 1 has no downloadable content.
        nlohmann::json config =
            nlohmann::json::parse(R"({"locations": {"1": {}}, "DLC": {"location": {"1": []}}})");
        Skyhaul::GameData::SetGameConfig(config);
        // Must follow SetGameConfig, since the package list for location 1 comes from that
        // configuration.
        m_Content.Helper().ParseLocationPackages();
    }
    void TearDown() override
    {
        // The pointer to the resource manager is cleared and the game context destroyed before the
        // rig takes down what both rely on.
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_GameContext.reset();
        TearDownGame();
        nlohmann::json empty = nlohmann::json::object();
        Skyhaul::GameData::SetGameConfig(empty);
        Skyhaul::Nimbrel_Helper::ResetAnswers();
        Skyhaul::StateChanger::ResetStates();
    }

    TestSupport::ContentHelperRig m_Content;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
};

TEST_F(PopupTournamentEnter, SubmitForABoughtLocationEntersItAndComesBackToTheEventsScreen)
{
    const struct
    {
        // The event type picks the screen to come back to: 0 gives "TournamentBase" and 1 gives
        // "DailyTournamentBase".
        int type;
        const char* returnUnit;
    } cases[] = {{0, "TournamentBase"}, {1, "DailyTournamentBase"}};
    Skyhaul::DialogManager* dialogs = m_GameContext->GetDialogManager();
    ASSERT_NE(dialogs, nullptr);
    ASSERT_NE(Skyhaul::GameData::GetInstance(), nullptr);
    // -1 marks the location as bought, and with an empty package list its content counts as ready,
    // so submitting goes on to enter it.
    Skyhaul::GameData::GetInstance()->SetLocationState(1, -1);
    TestSupport::TournamentRig tourneys(*TournamentManager::GetInstance());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returnUnit);
        tourneys.Clear();
        // A state request left by the first case would satisfy the second case's check, and so
        // would its location context, which is released below.
        Skyhaul::StateChanger::ClearRequest();
        tourneys.Place(1, c.type, "event-1");
        m_GameContext->ReleaseLocationContext();
        // Loads the game's own layout under the test's class name and leaves out the dialog
        // manager's showing, so the test drives the activation itself.
        auto* popup = dynamic_cast<PopupTournament*>(dialogs->LoadUnit(
            "TournamentPopup", "Layout2D:GUI.Units.TournamentPopup", "PopupTournamentUnderTest"));
        ASSERT_NE(popup, nullptr);
        // Arguments go in before activation, which resolves them to the event's name.
        popup->SetArguments("event-1");
        popup->Activate(false);
        ASSERT_EQ(popup->GetTournamentName(), "event-1");
        TestSupport::LogCapture log;
        popup->OnSubmit(nullptr);
        // A fatal check, because the next line reads the location number through this pointer. The
        // captured log tells why entry was refused.
        ASSERT_NE(m_GameContext->GetLocationContext(), nullptr) << log.Text();
        EXPECT_EQ(m_GameContext->GetLocationContext()->GetLocationNumber(), 1);
        EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kFlightStateId);
        EXPECT_EQ(dialogs->GetReturnUnit(), c.returnUnit);
        popup->Deactivate(false);
        // Destroying the unit makes the next case load a new popup without the name or state of
        // this one.
        m_GameContext->GetUIManager()->DestroyUnit("TournamentPopup");
    }
}

// The game's layout, as the game's data declares it.
class PopupTournamentData : public TestSupport::DialogDataRig
{
};

TEST_F(PopupTournamentData, TheGamesPopupHasItsGroupsRequirementsTextsAndButtons)
{
    Orvane::Layout::CLayout2D* layout = Unit("TournamentPopup");
    ASSERT_NE(layout, nullptr);
    std::map<std::string, int> groups;
    std::map<std::string, int> ids;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        Orvane::Layout::IObject* object = layout->GetObject(static_cast<int>(i));
        // The null default marks objects without the property, which are then not counted.
        if (const char* group = Skyhaul::GetObjectStringProperty(object, "AdditionalStringProperty", nullptr))
            ++groups[group];
        if (const char* id = Skyhaul::GetObjectStringProperty(object, "UI_ObjectID", nullptr))
            ++ids[id];
    }
    // Looking up an absent group inserts a count of zero, so a group missing from the layout fails
    // here by name.
    for (const char* group : {"intro", "comingsoon", "timer"})
        EXPECT_GT(groups[group], 0) << group;
    // At least one object per ID is asked for, not an exact number, so the layout may repeat them.
    // The spellings must match the layout's exactly, "RequiramentIntroBG" included.
    for (const char* id :
         {"ParticipateRequirement", "RequiramentIntroBG", "ComingSoonText", "CS_Requirements",
          "TournamentName", "DailyTargetText", "SubmitButton", "Timer", "CloseButton"})
        EXPECT_GT(ids[id], 0) << id;
}
}
}

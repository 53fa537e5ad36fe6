// The gameplay manager: the state word, and the level's life cycle over the rig's flight of location 7.
#include "Src/Achievements/sh_AchievementManager.h"
#include "Src/Flight/sh_GameplayManager.h"

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Unit.h"
#include "Plinth/ViewCamera.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Achievements/AchievementsConfig.h"
#include "Src/Analytics/sh_Firebase.h"
#include "Src/ChallengeRig.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/GameplayManagerRig.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_FlightManager.h"
#include "Src/Flight/sh_LocationContext.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/GameAssetsRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tournaments/sh_ChallengeManager.h"
#include "Src/Tournaments/sh_DailyTourBase.h"
#include "Src/Tournaments/sh_TournamentBase.h"
#include "Src/Tournaments/sh_TournamentManager.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_GameData.h"
#include "Src/sh_StateChanger.h"
#include "support/JsonLines.h"
#include "support/LogCapture.h"
#include "support/SaveRecordWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <lua5.3/lua.hpp>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace GameplayManagerTests
{
namespace
{

// The state word is static, so a value set by one test is still there for the next one in the same
// process. TearDown runs even after a fatal assertion in the test body, which makes it the right
// place to clear the word. The fixture brings no rig: its tests use the static accessors, or a
// manager built on the spot.
class GameplayManagerState : public testing::Test
{
protected:
    void TearDown() override { GameplayManager::SetState(0); }
};

// HasState asks for any common bit, not for all of them. State 5 with mask 6 shares bit 4 and
// answers true although bit 2 is missing, while mask 0 shares nothing even with a full state word.
TEST_F(GameplayManagerState, HasStateIsTrueWhenAnyBitOfTheMaskIsSet)
{
    const struct
    {
        uint32_t state;
        uint32_t mask;
        bool expected;
    } cases[] = {
        {0, 1, false},       {1, 1, true},           {2, 1, false},     {2, 3, true},
        {1 | 4, 4, true},    {1 | 4, 2 | 4, true},   {1 | 4, 2, false}, {0x80, 0x80, true},
        {0x80, 0x7F, false}, {0xFFFFFFFF, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " mask " + std::to_string(c.mask));
        // SetState replaces the whole word instead of adding to it, so no case sees the bits of
        // the one before.
        GameplayManager::SetState(c.state);
        EXPECT_EQ(GameplayManager::HasState(c.mask), c.expected);
    }
}

// Without a controller script every call is skipped and the level questions answer 1.
TEST_F(GameplayManagerState, WithoutAControllerScriptInitSucceedsAndTheCurrentLevelIsOne)
{
    GameplayManager gameplay;
    // Init has to cope with null for its first three arguments and with a controller that is not
    // there. GetController then gives an invalid value, which the callers can test.
    gameplay.Init(nullptr, nullptr, nullptr, "Gameplay");
    EXPECT_EQ(gameplay.GetCurrentLevel(), 1);
    EXPECT_EQ(gameplay.GetMaxLevel(), 1);
    EXPECT_FALSE(gameplay.GetController().IsValid());
    // Start sets the running bit in C++ and not through the script, so the state is right even
    // when there is no controller to call. Reset(false) below takes the word back to 0 in the same
    // way.
    gameplay.Start(false);
    EXPECT_TRUE(GameplayManager::IsLevelRunning());
    gameplay.Update(kDt);
    gameplay.Reset(false);
    EXPECT_EQ(GameplayManager::GetState(), 0u);
}

// The rig's script writes down each call it gets, with the class names of the handles passed to
// it, and TakeCalls returns the list and empties it. The order in the expected text is part of the
// contract: the contexts arrive before Init, so the script's Init can already use them.
TEST_F(GameplayManagerTest, TheControllerGetsTheContextsAndTheManagersAsHandles)
{
    EXPECT_EQ(TakeCalls(), "SetContext Skyhaul::GameContext Skyhaul::PlayContext Skyhaul::LocationContext,"
                           "Init Skyhaul::GameplayManager Skyhaul::FlightManager");
    EXPECT_EQ(Eval("Gameplay.manager == nil"), "false");
    // The text is set in C++ and read back from Lua, which shows that the script's handle leads to
    // this very manager and not to another object of the same class.
    m_Gameplay->SetDebugText("seen");
    Run(R"(
        local manager = Gameplay.manager
        assert(manager:GetDebugText() == "seen")
        assert(manager:IsClassicTournament() == false and manager:IsDailyTournament() == false)
        assert(manager:IsFastLandingEnabled() == false)
        manager:Start(true)
        manager:Pause()
    )");
    EXPECT_EQ(GameplayManager::GetState(), kRunning | kPaused) << "the script started and paused the level";
    // The true passed to Start does not turn up in the record. The controller gets two values of
    // the manager's own choosing, both false here.
    EXPECT_EQ(TakeCalls(), "Start false false,Pause");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// The level pays its fuel, reports its start to analytics and announces itself once no unit is open.
TEST_F(GameplayManagerTest, StartLevelWithUnlimitedFuelSpendsNothingAndStillReportsTheStart)
{
    const std::string journal = m_Dir.Path() + "journal.jsonl";
    // The journal's path goes into the environment before the reset and Init. Waiting until idle
    // lets the start-up work end before the first event the test looks at.
    setenv("SKYHAUL_FIREBASE_JOURNAL", journal.c_str(), 1);
    firebase::Reset();
    Skyhaul::Firebase::Init();
    firebase::WaitUntilIdle();
    // The end time lies ahead of the server time, so the level is free and the 10 units stay.
    // Without it level 2 would take 3.
    Data().SetUnlimitedFuelEndTime(5000);
    ShowUnit("Popup");
    // Drops the calls recorded so far, so that the next TakeCalls shows nothing but the work of
    // StartLevel.
    TakeCalls();
    Skyhaul::SavesHelper::SetLevelsSinceInterstitial(4);

    // StartLevel does not start the level by itself. It settles the fuel, resets the controller,
    // hides the open units and leaves the start pending; a later Update announces it once no unit
    // is open or queued.
    m_Gameplay->StartLevel();
    EXPECT_EQ(Data().GetFuel(), 10);
    EXPECT_TRUE(m_Gameplay->IsLevelStartPending());
    DialogFrames();
    EXPECT_EQ(Dialogs().GetActiveUnitCount(), 0) << "the units over the flight are hidden";
    EXPECT_EQ(TakeCalls(), "Reset true");
    // A popup still waiting in the queue holds the start back as an open one does.
    m_GameContext->GetUIManager()->CreateUnit("QueuedPopup", "Layout2D:None", "", m_Resources, nullptr);
    const Orvane::UI::ActionParameters queued("", "QueuedPopup", false, false, false, nullptr, "", 0);
    // QueuePopup only puts the unit in the queue. Nothing is open during the next Update, so that
    // frame tests the queue alone, and Dialogs().Update afterwards is what opens the popup.
    Dialogs().QueuePopup(&queued);
    m_Gameplay->Update(kDt);
    EXPECT_TRUE(m_Gameplay->IsLevelStartPending()) << "a popup is queued";
    Dialogs().Update(0.0f);
    ASSERT_STREQ(Dialogs().GetTopUnitId(), "QueuedPopup");
    HideUnits();
    m_Gameplay->Update(kDt);
    // The start event goes through the queue of the event helper. Update alone does not reach the
    // listeners, so the queue has to be emptied before the recorder and the flight manager can
    // have heard it.
    Skyhaul::EventHelper::GetInstance()->DispatchQueuedEvents();
    EXPECT_TRUE(m_Recorder.Heard("OnLevelStart 2")) << testing::PrintToString(m_Recorder.log);
    EXPECT_EQ(TakeCalls(), "Start false false") << "the flight manager started the level";
    EXPECT_TRUE(GameplayManager::IsLevelRunning());
    EXPECT_EQ(Skyhaul::SavesHelper::GetLevelsSinceInterstitial(), 5)
        << "one more level since an interstitial";

    // The reported value is the fuel really spent, 0 here, and not the level's price. The
    // comparison covers the whole list, so a second level_start would fail it too.
    const std::vector<nlohmann::json> expected = {{{"call", "Analytics.LogEvent"},
                                                   {"name", "level_start"},
                                                   {"parameters",
                                                    {{{"name", "location"}, {"value", "LOC07"}},
                                                     {{"name", "level"}, {"value", 2}},
                                                     {{"name", "virtual_currency_name"}, {"value", "fuel"}},
                                                     {{"name", "value"}, {"value", 0}}}}}};
    // The units' own reports are not the level's.
    std::vector<nlohmann::json> logged = TestSupport::ReadJournalCalls(journal, {"Analytics.LogEvent"});
    logged.erase(std::remove_if(logged.begin(), logged.end(),
                                [](const nlohmann::json& call) {
                                    // rfind with position 0 can only match at the very start, so
                                    // this is a prefix test: names beginning with "unit_" go and
                                    // "level_start" stays.
                                    return call["name"].get<std::string>().rfind("unit_", 0) == 0;
                                }),
                 logged.end());
    EXPECT_EQ(logged, expected);
    Skyhaul::Firebase::Shutdown();
    firebase::Reset();
    // The environment belongs to the whole process. Left set, it would send the journal of later
    // tests into this test's directory.
    unsetenv("SKYHAUL_FIREBASE_JOURNAL");
}

// The argument has the form level, or level_challenge. An empty one restarts the current level,
// and so does one whose level part is not a number; in that case the challenge named after the
// underscore is not selected either, as "2a_x" shows. A number is held between 1 and the last
// level, 5: "0" becomes 1 and "99" becomes 5. In a tournament or with a challenge 99 stays 99.
TEST_F(GameplayManagerTest, RestartArgumentsChooseTheLevelAndTheChallenge)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    const struct
    {
        const char* arguments;
        bool tournament;
        int32_t level;
        // True when the restart falls back on the current level, whether the argument was empty or
        // could not be read, and false in the cases where a number chose the level.
        bool restarting;
        const char* challenge;
        const char* message;
    } cases[] = {
        {"", false, 2, true, "", ""},
        {"0", false, 1, false, "", ""},
        {"4", false, 4, false, "", ""},
        {"99", false, 5, false, "", ""},
        {"99", true, 99, false, "", ""},
        // A challenge's level is bounded by nothing but itself, as a tournament's is.
        {"99_x", false, 99, false, "x", ""},
        {"3_x", false, 3, false, "x", ""},
        {"next", false, 2, true, "",
         "GameplayManager: restart arguments \"next\" name no level; the current level restarts\n"},
        {"2a_x", false, 2, true, "", "GameplayManager: restart arguments \"2a_x\" name no level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("arguments \"") + c.arguments + "\"" +
                     (c.tournament ? " in a tournament" : ""));
        // The cases before may have moved the level, selected a challenge, entered a tournament
        // and paid fuel. All four are put back, so that each case starts from level 2 with nothing
        // selected and with fuel to spend.
        SetLevel(2);
        challenges->SelectChallenge("");
        if (c.tournament)
            Location().SetTournament(0);
        else
            Location().ClearTournament();
        Data().SetFuel(10);
        TestSupport::LogCapture log;
        Orvane::UI::ActionParameters restart("", "", false, false, false, nullptr, c.arguments, 0);
        m_Gameplay->RestartLevel(&restart);
        EXPECT_EQ(m_Gameplay->GetCurrentLevel(), c.level);
        EXPECT_EQ(m_Gameplay->IsRestarting(), c.restarting);
        EXPECT_TRUE(m_Gameplay->IsLevelStartPending());
        const Skyhaul::ChallengeInfo* current = challenges->GetCurrentChallenge();
        // No current challenge is a null pointer and is compared as an empty name, so "" in the
        // table means that none is selected.
        EXPECT_EQ(current ? current->GetName() : "", c.challenge);
        // Only the unreadable arguments expect a message; the other cases do not look at the log.
        if (*c.message)
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
    Location().ClearTournament();
}

// Short of fuel, neither a restart nor the next level starts: the missing amount, the event, the
// analytics and the popup tell the player instead.
TEST_F(GameplayManagerTest, WithTooLittleFuelTheLevelDoesNotStartAndThePopupShows)
{
    const std::string journal = m_Dir.Path() + "journal.jsonl";
    setenv("SKYHAUL_FIREBASE_JOURNAL", journal.c_str(), 1);
    firebase::Reset();
    Skyhaul::Firebase::Init();
    firebase::WaitUntilIdle();
    const struct
    {
        const char* action;
        int32_t fuel;
        // The price less the fuel at hand: 3 - 1 = 2 for level 2, and 4 - 3 = 1 for level 3.
        int32_t missing;
        const char* event;
        // The default lets the first two cases leave the time out. Only the last one sets it, to
        // 0.
        int64_t serverMs = 1000;
    } cases[] = {
        // Level 2 takes 3.
        {"RestartLevel", 1, 2, "NotEnoughFuel restarting"},
        // The next level, 3, takes 4.
        {"PlayNextLevel", 3, 1, "NotEnoughFuel restarting"},
        // No unlimited fuel before the first server time, though the end time 0 is not before it.
        {"RestartLevel", 1, 2, "NotEnoughFuel restarting", 0},
    };
    // PlayNextLevel from level 2 asks for level 3, so the levels at location 7 are unlocked that
    // far.
    Data().UnlockLevelsUpTo(7, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " at server time " << c.serverMs);
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(c.serverMs);
        SetLevel(2);
        Data().SetFuel(c.fuel);
        // The first and the last case both expect 2, so a value left over from an earlier case
        // could pass for a new one.
        Data().SetMissingFuel(0);
        m_Recorder.log.clear();
        StandInLog::Clear();
        // The journal keeps growing through the loop. The number of entries before the call marks
        // where this case's own entries begin, and only those are compared below.
        const size_t logged = TestSupport::ReadJournalCalls(journal, {"Analytics.LogEvent"}).size();
        Orvane::UI::ActionParameters parameters;
        if (std::string(c.action) == "RestartLevel")
            m_Gameplay->RestartLevel(&parameters);
        else
            m_Gameplay->PlayNextLevel(&parameters);
        EXPECT_FALSE(m_Gameplay->IsLevelStartPending());
        // Fuel is taken in full or not at all: with 1 of the 3 needed, the 1 stays.
        EXPECT_EQ(Data().GetFuel(), c.fuel);
        EXPECT_EQ(Data().GetMissingFuel(), c.missing);
        EXPECT_TRUE(m_Recorder.Heard(c.event)) << testing::PrintToString(m_Recorder.log);
        EXPECT_EQ(Dialogs().GetQueuedPopups(), std::vector<std::string>{"Popup_FuelNotEnough"});
        // The popup is still waiting in the queue. Flushing it lets the next case expect exactly
        // one popup again.
        Dialogs().FlushPendingUnits();
        const std::vector<nlohmann::json> expected = {
            {{"call", "Analytics.LogEvent"},
             {"name", "resources_insufficient"},
             {"parameters",
              {{{"name", "virtual_currency_name"}, {"value", "fuel"}},
               {{"name", "value"}, {"value", c.missing}}}}}};
        const std::vector<nlohmann::json> calls =
            TestSupport::ReadJournalCalls(journal, {"Analytics.LogEvent"});
        EXPECT_EQ(
            std::vector<nlohmann::json>(calls.begin() + static_cast<std::ptrdiff_t>(logged), calls.end()),
            expected);
    }
    // With the fuel there, the next level is paid for.
    Skyhaul::Nimbrel_Helper::SetServerTimeMs(1000);
    SetLevel(2);
    // Exactly the price of level 3. The check must accept an equal amount, and 4 - 4 leaves 0.
    Data().SetFuel(4);
    // The action's parameters may be null here; this call needs nothing from them.
    m_Gameplay->PlayNextLevel(nullptr);
    EXPECT_EQ(m_Gameplay->GetCurrentLevel(), 3);
    EXPECT_EQ(Data().GetFuel(), 0);
    EXPECT_TRUE(m_Gameplay->IsLevelStartPending());
    Skyhaul::Firebase::Shutdown();
    firebase::Reset();
    unsetenv("SKYHAUL_FIREBASE_JOURNAL");
}

// Update compares the open units with the pause flag after it has run the controller. In the frame
// the popup appears the script therefore still gets its Update and only then Pause, and in the
// frame it goes it gets Update and then Resume. The controller goes on being updated while the
// level is paused, so its script cannot take an Update call as a sign that the level moves.
TEST_F(GameplayManagerTest, AUnitOpeningPausesTheLevelInTheSameFrameAndTheLastOneClosingResumesIt)
{
    RunLevel();
    m_Gameplay->Update(kDt);
    EXPECT_EQ(GameplayManager::GetState(), kRunning) << "the HUD is the level's own";
    ShowUnit("Popup");
    m_Gameplay->Update(kDt);
    EXPECT_EQ(GameplayManager::GetState(), kRunning | kPaused);
    EXPECT_EQ(TakeCalls(), "Update,Update,Pause");
    EXPECT_EQ(Dialogs().FindUnit("PauseLoc07"), nullptr) << "no pause screen for it";
    EXPECT_STREQ(Dialogs().GetTopUnitId(), "Popup");

    // A second frame under the same popup must not send Pause again; the flag already set keeps
    // the call to one.
    m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "Update") << "paused once";
    HideUnits();
    m_Gameplay->Update(kDt);
    EXPECT_EQ(GameplayManager::GetState(), kRunning);
    EXPECT_EQ(TakeCalls(), "Update,Resume");
    // Whether a frame counts is settled by the state it begins in. Frames one and two begin
    // unpaused and give 2 * kDt; frame three begins paused, and so does frame four, although it
    // ends with Resume.
    EXPECT_FLOAT_EQ(m_Gameplay->GetElapsed(), 2 * kDt) << "the paused frames do not count";
    // The played time counts only the frame that ran to its end: the frame the unit opened in pauses.
    EXPECT_FLOAT_EQ(Skyhaul::AchievementManager::GetInstance()->GetPlayTime(), kDt);
}

TEST_F(GameplayManagerTest, PauseAppShowsThePauseScreenWithoutFadeWhileALevelRuns)
{
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    // The pause screen is found by an id that holds the location's number, so the unit has to
    // exist under that id before the event is sent.
    ui->CreateUnit("PauseLoc07", "Layout2D:None", "", m_Resources, nullptr);
    // The first event comes before RunLevel and must change nothing. The same event after RunLevel
    // sets the flag, calls the controller once and queues the screen.
    Send("PAUSE_APP");
    EXPECT_FALSE(GameplayManager::HasState(kPaused)) << "no level runs";

    RunLevel();
    Send("PAUSE_APP");
    EXPECT_EQ(GameplayManager::GetState(), kRunning | kPaused);
    EXPECT_EQ(TakeCalls(), "Pause");
    EXPECT_EQ(Dialogs().GetQueuedPopups(), std::vector<std::string>{"PauseLoc07"}) << "it takes its turn";
    // Opens the queued screen. The update is given no time at all, so a unit that still had to
    // fade in could not be active yet.
    Dialogs().Update(0.0f);
    ASSERT_STREQ(Dialogs().GetTopUnitId(), "PauseLoc07");
    EXPECT_TRUE(Dialogs().GetTopUnit()->IsActive()) << "shown at once, without fade";
}

// The level waits for the session and the terms; a pause still ends when its unit goes.
TEST_F(GameplayManagerTest, WithoutSessionOrTermsTheLevelDoesNotUpdateButResumes)
{
    const struct
    {
        bool session;
        bool terms;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.session ? "session" : "no session") +
                     (c.terms ? ", terms" : ", no terms"));
        Skyhaul::Nimbrel_Helper::SetSessionReady(c.session);
        Skyhaul::SavesHelper::SetTermsAccepted(c.terms ? 1 : 0);
        // Leaves a start pending that the next Update would announce if the session and the terms
        // were both there. One of the two missing is enough to hold it back.
        m_Gameplay->StartLevel();
        m_Gameplay->Update(kDt);
        EXPECT_TRUE(m_Gameplay->IsLevelStartPending()) << "not announced";
        // The pause is set by hand while no unit is open, which is the situation in which Update
        // has to end it. The calls of StartLevel are then dropped, so "Resume" standing alone
        // proves that the controller got no Update.
        GameplayManager::SetState(kRunning | kPaused);
        TakeCalls();
        m_Gameplay->Update(kDt);
        EXPECT_EQ(GameplayManager::GetState(), kRunning);
        EXPECT_EQ(TakeCalls(), "Resume");
        EXPECT_FLOAT_EQ(m_Gameplay->GetElapsed(), 0.0f);
    }
}

// Three kinds of unit are told apart by name. The galley's units set navigation and pause and
// clear the passengers. The selection and tournament screens take navigation away and pause. For
// other names it is the top unit that decides: navigation is set when NavigationButtonsFlight is
// on top and removed otherwise. The ended flag goes in each case that starts with it, while the
// running flag stays.
TEST_F(GameplayManagerTest, ActivatedAndDeactivatedUnitsSetTheNavigationAndPauseFlags)
{
    const struct
    {
        const char* event;
        const char* name;
        // The unit on top may differ from the one the event names. With Shop as the name,
        // NavigationButtonsFlight on top gives navigation and Options on top removes it.
        const char* top;
        uint32_t before;
        uint32_t after;
    } cases[] = {
        {"ActivatedUnit", "KitchenUpgrade", "KitchenUpgrade", GameplayManager::kLevelEnded,
         kNavigation | kPaused | GameplayManager::kPassengersCleared},
        {"ActivatedUnit", "SeatsSelection", "SeatsSelection", GameplayManager::kLevelEnded | kPaused,
         kNavigation | kPaused | GameplayManager::kPassengersCleared},
        {"ActivatedUnit", "LevelSelection", "LevelSelection", GameplayManager::kLevelEnded | kNavigation,
         kPaused},
        {"ActivatedUnit", "TournamentBase", "TournamentBase", kRunning | kNavigation, kRunning | kPaused},
        {"ActivatedUnit", "Shop", "NavigationButtonsFlight", GameplayManager::kPassengersCleared,
         kNavigation | GameplayManager::kPassengersCleared},
        {"ActivatedUnit", "Shop", "Shop", kRunning | kNavigation, kRunning},
        {"DeactivatedUnit", "Shop", "NavigationButtonsFlight", GameplayManager::kPassengersCleared,
         kNavigation | GameplayManager::kPassengersCleared},
        {"DeactivatedUnit", "Shop", "Options", kRunning | kNavigation, kRunning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.name + " under " + c.top);
        HideUnits();
        ShowUnit(c.top);
        // Set after ShowUnit, so that flags changed while the unit was opening are overwritten and
        // the case starts from its own value.
        GameplayManager::SetState(c.before);
        Skyhaul::Event& event = BusEvent(c.event);
        event.SetArg("Name", c.name);
        // The handler is called directly and not through the dispatcher, so the state afterwards
        // is the result of this one event.
        m_Gameplay->HandleEvent(event);
        EXPECT_EQ(GameplayManager::GetState(), c.after);
    }
}

// AddStateFlags does more than set bits: adding navigation also makes the controller reset its
// level. kPassengersCleared remembers that this was done. Without it, each further unit that sets
// navigation would reset the level again.
TEST_F(GameplayManagerTest, NavigationClearsTheLevelsPassengersOnce)
{
    TakeCalls();
    m_Gameplay->AddStateFlags(kNavigation);
    EXPECT_EQ(GameplayManager::GetState(), kNavigation | GameplayManager::kPassengersCleared);
    EXPECT_EQ(TakeCalls(), "Reset false");
    // The new pause bit is still added although the clearing is skipped.
    m_Gameplay->AddStateFlags(kNavigation | kPaused);
    EXPECT_EQ(TakeCalls(), "") << "cleared already";
    EXPECT_EQ(GameplayManager::GetState(), kNavigation | kPaused | GameplayManager::kPassengersCleared);
}

// After new player data the controller gets no more Update calls, since the level still rests on
// the old data. Only Reset(false) lifts this. Reset(true), the one StartLevel uses, reaches the
// controller but leaves the updates stopped.
TEST_F(GameplayManagerTest, ReplacedPlayerDataStopsTheLevelUntilAFullReset)
{
    RunLevel();
    Send("PLAYER_DATA_UPDATED");
    for (int frame = 0; frame < 3; ++frame)
        m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "");
    m_Gameplay->Reset(true);
    m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "Reset true") << "the flag stays";
    m_Gameplay->Reset(false);
    m_Gameplay->Update(kDt);
    EXPECT_EQ(TakeCalls(), "Reset false,Update");
}

// With a plane render manager the level reset places the plane's overlays, whose first run captures
// the galley and leaves the cart at the first row, and then updates the manager, which asks the
// flight script again for its containers.
TEST_F(GameplayManagerTest, TheLevelResetPlacesTheOverlaysAndUpdatesThePlaneRenderManager)
{
    CViewCamera camera{CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 100.0f, 1.0f};
    // The overlays are projected through the current camera, so one has to be set before the reset
    // places them. The class keeps the address of this local object.
    CViewCamera::SetCurrent(&camera);
    Skyhaul::PlaneRenderManager manager;
    manager.Setup();
    Skyhaul::Plane* plane = m_Flight->GetPlane();
    plane->SetRenderManager(&manager);
    manager.SetCart(plane->GetCart());
    // The cart gets its waypoints by SetupWaypoints, so the kitchen and both rows have to be added
    // to the plane first. Rows 0 and 1 lie 1.2 apart along z.
    plane->AddWaypoint_Kitchen(Vector3{0.0f, 0.0f, 0.0f, 0.0f});
    plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -1.2f, 0.0f}, 0, 1.2f);
    plane->AddWaypoint_Cabin(Vector3{0.0f, 0.0f, -2.4f, 0.0f}, 1, 2.4f);
    plane->GetCart()->SetupWaypoints(plane->GetWaypoints());
    plane->AddPlanePartPosition(Skyhaul::Plane::kKitchenPart, "Kitchen", "KitchenPlane");
    // The function counts how often it is asked and answers false each time, so the containers are
    // never taken as finished and the next update of the manager asks again.
    Run("asked = 0\nfunction Flight:FinishLoadContainerRenderObjects() asked = asked + 1 return false end");
    manager.StartCreateContainers();
    // Runs the manager until the script is asked for the first time. The limit of 100 turns a
    // question that never comes into a failed assertion instead of an endless loop.
    for (int update = 0; update < 100 && Eval("asked") == "0"; ++update)
        manager.Update(0.0f);
    ASSERT_EQ(Eval("asked"), "1");

    m_Gameplay->Reset(false);
    // One question more than before the reset: the reset updated the render manager exactly once.
    EXPECT_EQ(Eval("asked"), "2");
    EXPECT_NE(plane->GetPartProjection(Skyhaul::Plane::kKitchenPart), nullptr);
    EXPECT_EQ(plane->GetCart()->GetCurrentWaypoint(), plane->FindWaypointByRowNr(0));
    // The render manager and the camera are locals of this test. The plane and the camera class
    // would be left with dangling pointers if they were not taken back before the scope ends.
    plane->SetRenderManager(nullptr);
    CViewCamera::SetCurrent(nullptr);
}

// Giving up returns the state word to 0, sends OnGiveUp, raises the achievement counter in the
// player data and the achievement manager's progress, and drops the selected challenge. With
// kReplayableTutorial set only the state is cleared, so the counter still reads 1 after the second
// call.
TEST_F(GameplayManagerTest, GivingUpEndsTheLevelAndCountsTowardsItsAchievement)
{
    Skyhaul::ChallengeManager* challenges = Skyhaul::ChallengeManager::GetInstance();
    ASSERT_NE(challenges->AddChallenge(
                  TestSupport::ChallengeBoard("x", {{"cid", 3}, {"locations", {7}}}, 0, 2000000000000)),
              nullptr);
    challenges->SelectChallenge("x");
    const TestSupport::AchievementsConfig achievements(*Skyhaul::AchievementManager::GetInstance(),
                                                       TestSupport::EveryKind());
    RunLevel();
    m_Gameplay->GiveUp(nullptr);
    EXPECT_EQ(GameplayManager::GetState(), 0u);
    EXPECT_TRUE(m_Recorder.Heard("OnGiveUp"));
    EXPECT_EQ(Data().GetAchievementCounter(GameplayManager::kGiveUpAchievement), 1);
    EXPECT_EQ(Skyhaul::AchievementManager::GetInstance()->GetProgress(GameplayManager::kGiveUpAchievement),
              1);
    EXPECT_EQ(challenges->GetCurrentChallenge(), nullptr);

    // A tutorial replay's level just ends.
    m_Recorder.log.clear();
    GameplayManager::SetState(kRunning | GameplayManager::kReplayableTutorial);
    m_Gameplay->GiveUp(nullptr);
    EXPECT_EQ(GameplayManager::GetState(), 0u);
    EXPECT_FALSE(m_Recorder.Heard("OnGiveUp"));
    EXPECT_EQ(Data().GetAchievementCounter(GameplayManager::kGiveUpAchievement), 1);
}

// The level is left when its tournament is over: its end time is reached, its state is 3, or it is
// no longer there, which state 0 stands for here. A race event counts only for type 1 in state 2
// and with a winner named; an empty winner keeps the level going.
TEST_F(GameplayManagerTest, ATournamentThatEndsOrARaceThatIsWonLeavesTheLevel)
{
    const struct
    {
        const char* event;
        int32_t type;
        int32_t state;
        int64_t nowSeconds;
        const char* winner;
        bool leaves;
    } cases[] = {
        {"TOURNAMENT_UPDATED", 0, 2, 99, "", false},     {"TOURNAMENT_UPDATED", 0, 2, 100, "", true},
        {"TOURNAMENT_UPDATED", 0, 0, 500, "", true},     {"TOURNAMENT_UPDATED", 0, 3, 0, "", true},
        {"TOURNAMENT_UPDATED", 1, 2, 100, "", true},     {"DR_RACE_FINISHED", 1, 2, 0, "someone", true},
        {"DR_RACE_FINISHED", 1, 2, 0, "", false},        {"DR_RACE_FINISHED", 1, 1, 0, "someone", false},
        {"DR_RACE_FINISHED", 1, 0, 0, "someone", false}, {"DR_RACE_FINISHED", 0, 2, 0, "someone", false},
    };
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    ui->CreateUnit("TournamentBase", "Layout2D:None", "TournamentBase", m_Resources, nullptr);
    ui->CreateUnit("DailyTournamentBase", "Layout2D:None", "DailyTournamentBase", m_Resources, nullptr);
    ui->CreateUnit("KitchenUpgrade", "Layout2D:None", "", m_Resources, nullptr);
    ui->CreateUnit("NavigationButtonsFlight", "Layout2D:None", "", m_Resources, nullptr);
    // The cast succeeds only if the unit was built as its own class, which the third argument of
    // CreateUnit asks for.
    auto* classic = dynamic_cast<Skyhaul::TournamentBase*>(Dialogs().FindUnit("TournamentBase"));
    auto* daily = dynamic_cast<Skyhaul::DailyTourBase*>(Dialogs().FindUnit("DailyTournamentBase"));
    ASSERT_TRUE(classic && daily);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " type " + std::to_string(c.type) + " state " +
                     std::to_string(c.state) + " at " + std::to_string(c.nowSeconds));
        HideUnits();
        // The case before may have moved the clock as far as 500 s. The competitions are placed at
        // 1 s with 99 s to go, so they end at 100 s.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(1000);
        m_Tourneys->Clear();
        // Both kinds at location 7 in the state, running until 100 s.
        for (const int32_t type : {0, 1}) {
            TestSupport::TournamentRig::Competition competition;
            competition.location = 7;
            competition.type = type;
            competition.lid = type == 0 ? "trn" : "race";
            competition.state = c.state;
            competition.secondsToEnd = 99;
            if (c.state != 0)
                m_Tourneys->Place(competition);
        }
        // The placements' notices reach the screens before the case starts.
        classic->SetMode(Skyhaul::TournamentBase::kModeLevelFinished);
        daily->SetMode(Skyhaul::DailyTourBase::kModeLevelFinished);
        Location().SetTournament(c.type);
        // The last millisecond of the given second. 99 becomes 99999 ms, still before the end at
        // 100000, and 100 becomes 100999, which is past it.
        Skyhaul::Nimbrel_Helper::SetServerTimeMs(c.nowSeconds * 1000 + 999);
        RunLevel();
        Skyhaul::Event& event = BusEvent(c.event);
        if (std::string(c.event) == "DR_RACE_FINISHED")
            event.SetArg("win", c.winner);
        // Gives the cases that stay something to keep on top, and the cases that leave something
        // that has to go.
        ShowUnit("Popup");
        m_Gameplay->HandleEvent(event);
        // The screen of the tournament left starts over; a race left goes to its screen, a tournament
        // to the galley's navigation, which clears the level's passengers.
        const bool race = std::string(c.event) == "DR_RACE_FINISHED";
        // The running flag is gone either way, since the whole word is compared.
        const uint32_t left = race ? kPaused : kPaused | kNavigation | GameplayManager::kPassengersCleared;
        EXPECT_EQ(GameplayManager::GetState(), c.leaves ? left : kRunning);
        // With state 0 no competition was placed, so no screen starts over, although the level is
        // still left. Otherwise only the screen of the type being played goes back to mode 0; the
        // other one keeps its mode.
        const bool reset = c.leaves && c.state != 0;
        EXPECT_EQ(classic->GetMode(), reset && c.type == 0 ? 0 : Skyhaul::TournamentBase::kModeLevelFinished);
        EXPECT_EQ(daily->GetMode(), reset && c.type == 1 ? 0 : Skyhaul::DailyTourBase::kModeLevelFinished);
        const char* top = !c.leaves ? "Popup" : race ? "DailyTournamentBase" : "NavigationButtonsFlight";
        EXPECT_STREQ(Dialogs().GetTopUnitId(), top);
        if (c.leaves && std::string(top) == "NavigationButtonsFlight")
            EXPECT_FALSE(Dialogs().FindUnit("KitchenUpgrade")->IsInactive()) << "the galley under it";
    }
    HideUnits();
    Location().ClearTournament();
}

// The level's counts by name, and the events that lack the argument they are counted by.
TEST_F(GameplayManagerTest, TheLevelCountsItsItemsAndSkipsEventsWithoutTheirArgument)
{
    Skyhaul::Event& serve = BusEvent("Serve");
    serve.SetArg("Name", "Tea");
    // The same event is handled twice, and the count for "Tea" must be 2 under a single key.
    // Souvenirs are counted by their number, not by a name.
    m_Gameplay->HandleEvent(serve);
    m_Gameplay->HandleEvent(serve);
    Skyhaul::Event& souvenir = BusEvent("SouvenirConsume");
    souvenir.SetArg("ID", 4);
    m_Gameplay->HandleEvent(souvenir);
    EXPECT_EQ(m_Gameplay->GetServedCounts(), (std::map<std::string, int32_t>{{"Tea", 2}}));
    EXPECT_EQ(m_Gameplay->GetSouvenirCounts(), (std::map<int32_t, int32_t>{{4, 1}}));

    for (const char* name : {"Serve", "Use", "TakeBack", "SouvenirConsume"}) {
        SCOPED_TRACE(name);
        // A fresh event carries no arguments, unlike the ones used above. The handler has to log
        // and skip it instead of counting it under an empty key.
        const Skyhaul::Event bare(Skyhaul::EventHelper::GetEventId(name), name);
        TestSupport::LogCapture log;
        m_Gameplay->HandleEvent(bare);
        const char* argument = std::string(name) == "SouvenirConsume" ? "ID" : "Name";
        EXPECT_TRUE(log.Contains(std::string("GameplayManager: \"") + name + "\" without \"" + argument +
                                 "\" skipped\n"))
            << log.Text();
    }
    // The counts belong to one level, so the reset at a level's start empties them.
    m_Gameplay->Reset(true);
    EXPECT_TRUE(m_Gameplay->GetServedCounts().empty());
    EXPECT_TRUE(m_Gameplay->GetSouvenirCounts().empty());
}
}
}

// The replay of tutorial levels over the gameplay manager's rig, with the shipped tutorial manager
// script (replayable levels 1 and 2) and location 1's tutorials as location 7's: "Next" during a replay waits
// for its splash, the first run switches the location's auto-cookers off and the exit switches exactly those
// back on, the arguments choose the level, and an unknown arguments text is fatal.
#include "Src/Flight/GameplayManagerRig.h"

#include "Src/Flight/sh_HudHelper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_AutoCookerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameplayReplayTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using GameplayManagerTests::kDt;
using GameplayManagerTests::kPaused;
using GameplayManagerTests::kRunning;
using Skyhaul::AutoCookerManager;
using Skyhaul::GameplayManager;

// A short name for the state flag that marks a running replay; the tests combine it with kRunning.
constexpr uint32_t kReplay = GameplayManager::kReplayableTutorial;

// Gives location 7's tutorial script name the file in location 1's directory, so the shipped
// tutorials load for the location the rig flies.
constexpr const char* kReplayResources = R"(<Resources>
    <Directory Path="Environments\Location_01\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_07.Config.Tutorials" FileName="Tutorials"/>
    </Directory>
</Resources>
)";

// The flight's "ApparatusManager" table, recording each switch as "name enabled restoring".
constexpr const char* kRecordingCookers = R"(
cookerCalls = {}
ApparatusManager.GetApparatusNameByID = function(self, id) return "Cooker" .. id end
ApparatusManager.SetAutoCookerEnabled = function(self, name, enabled, restoring)
    cookerCalls[#cookerCalls + 1] = name .. " " .. tostring(enabled) .. " " .. tostring(restoring)
end
)";

// Keeps the cooker states, the tutorials and the dialogs in a known condition around each test and
// records each auto-cooker switch as text.
class GameplayReplayTest : public GameplayManagerTest
{
protected:
    // Writes no file of its own. It works only because the rig reads m_ExtraResources after
    // calling this method.
    void WriteFiles() override { m_ExtraResources = kReplayResources; }

    void SetUp() override
    {
        // The cooker states are static, so they are cleared both before the rig starts and after
        // it ends; a cooker left on would add a switch call to another test.
        AutoCookerManager::ClearAutoCookerStates();
        GameplayManagerTest::SetUp();
        // Hud() dereferences this pointer unchecked. A fatal failure in SetUp keeps googletest
        // from running the test body.
        ASSERT_NE(Dialogs().GetHudHelper(), nullptr);
        Tutorials().LoadLocationTutorials(7);
        // Has to follow the base SetUp, because it replaces functions in an ApparatusManager table
        // that must already exist.
        Run(kRecordingCookers);
        // The rig's bus gets its dispatcher after the managers subscribed: the auto-cooker manager, which
        // records the announced switches, subscribes again.
        AutoCookerManager* cookers = Skyhaul::Manager::Get<AutoCookerManager>();
        cookers->Deinit();
        cookers->Init();
    }

    void TearDown() override
    {
        // The tutorials end while the rig they were loaded in still stands.
        Tutorials().TerminateTutorials();
        GameplayManagerTest::TearDown();
        AutoCookerManager::ClearAutoCookerStates();
    }

    static Skyhaul::TutorialManager& Tutorials() { return *Skyhaul::TutorialManager::GetInstance(); }
    Skyhaul::HudHelper& Hud() const { return *Dialogs().GetHudHelper(); }

    // Hands the text over as the action's arguments, the way a button would. The parameters live
    // on this stack frame and are gone when the call returns.
    void RunReplay(const char* arguments)
    {
        Orvane::UI::ActionParameters parameters("", "", false, false, false, nullptr, arguments, 0);
        m_Gameplay->ReplayableTutorialsRun(&parameters);
    }

    void ExitReplay()
    {
        Orvane::UI::ActionParameters parameters;
        m_Gameplay->ReplayableTutorialsExit(&parameters);
    }

    // A unit of the name over an empty layout, not shown.
    Skyhaul::BaseUnit* MakeUnit(const char* name)
    {
        Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
        // Reuses a unit that already has the name. The unit is created through the UI manager but
        // looked up through the dialogs, which return it as a BaseUnit.
        if (!ui->FindUnit(name))
            ui->CreateUnit(name, "Layout2D:None", "", m_Resources, nullptr);
        return Dialogs().FindUnit(name);
    }

    // The gameplay manager is updated before the dialogs. A splash that becomes active in this
    // frame's dialog update is therefore noticed by the gameplay manager only in the next frame.
    void Frame()
    {
        m_Gameplay->Update(kDt);
        Dialogs().Update(kDt);
    }

    static std::string ControllerLevel() { return Eval("Gameplay.level"); }

    // Returns the switches recorded since the last call and empties the record, so an empty text
    // means that nothing was switched in between.
    static std::string TakeCookerCalls()
    {
        const std::string calls = Eval("table.concat(cookerCalls, ',')");
        Run("cookerCalls = {}");
        return calls;
    }
};

TEST_F(GameplayReplayTest, NextDuringAReplayShowsTheSplashAndStartsTheLevelOnlyOnceItIsActiveOrLeaving)
{
    Skyhaul::BaseUnit* splash = MakeUnit("TutorialReplayableNext");
    ASSERT_NE(splash, nullptr);
    // The splash hides itself as soon as it has faded in, which may be before the level's next frame.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "faded in and hiding" : "faded in");
        // State, replay level and controller level are set anew in each pass, since the pass
        // before has ended on level 2.
        GameplayManager::SetState(kRunning | kReplay);
        Tutorials().SetReplayLevel(1);
        SetLevel(1);

        RunReplay("Next");
        // The replay level moves from 1 to 2 at once, while the controller stays on level 1 until
        // the splash is done.
        EXPECT_EQ(Tutorials().GetReplayLevel(), 2);
        EXPECT_STREQ(Dialogs().GetTopUnitId(), "TutorialReplayableNext");
        EXPECT_TRUE(Hud().IsInputLocked());
        int32_t frames = 0;
        // The controller is still on level 1 even in the frame that ends the activation, because
        // Frame updates the gameplay first. The limit of 100 frames turns a splash that never
        // finishes into a failure instead of an endless loop.
        while (splash->IsActivating()) {
            Frame();
            EXPECT_EQ(ControllerLevel(), "1") << "frame " << frames;
            ASSERT_LT(++frames, 100);
        }
        // The rig has no fade skeleton: the splash is activating for one frame.
        ASSERT_GE(frames, 1) << "the splash fades in";
        if (hidden)
            Dialogs().HideTopUnit(true);
        EXPECT_TRUE(hidden ? splash->IsDeactivating() : splash->IsActive());
        EXPECT_TRUE(GameplayManager::HasState(kReplay));
        // This single update is the first to see the splash active or leaving; it starts level 2
        // and releases the input lock.
        m_Gameplay->Update(kDt);
        EXPECT_EQ(ControllerLevel(), "2");
        EXPECT_TRUE(GameplayManager::HasState(kReplay));
        EXPECT_FALSE(Hud().IsInputLocked());
        EXPECT_EQ(Data().GetFuel(), 10) << "a replayed level spends no fuel";
        m_Gameplay->Update(kDt);
        EXPECT_EQ(ControllerLevel(), "2") << "the hook is gone";
        // Clears the splash away so that the second pass can show it again from the start.
        Dialogs().HideAllUnitsNow();
    }
}

TEST_F(GameplayReplayTest, LeavingAReplaySwitchesOnExactlyTheAutoCookersItsFirstRunSwitchedOff)
{
    // Only cookers 3 and 8 are both in location 7 and on. Cooker 4 is off and cooker 5 belongs to
    // location 6, so neither may appear in the switch calls.
    AutoCookerManager::SetAutoCookerState(7, 3, 1);
    AutoCookerManager::SetAutoCookerState(7, 4, 0);
    AutoCookerManager::SetAutoCookerState(6, 5, 1);
    AutoCookerManager::SetAutoCookerState(7, 8, 1);
    Skyhaul::BaseUnit* galley = MakeUnit("KitchenUpgrade");
    Skyhaul::BaseUnit* navigation = MakeUnit("NavigationButtonsFlight");
    SetLevel(4);

    // No replay is running yet, so "Next" counts from replay level 0 to 1 and the level starts
    // with the next update, without a splash.
    RunReplay("Next");
    EXPECT_EQ(TakeCookerCalls(), "Cooker3 false false,Cooker8 false false");
    EXPECT_EQ(AutoCookerManager::GetSwitchedOnAutoCookers(7), std::vector<int32_t>{});
    EXPECT_FALSE(GameplayManager::HasState(kReplay)) << "not before the level starts";
    EXPECT_EQ(ControllerLevel(), "4");
    m_Gameplay->Update(kDt);
    EXPECT_TRUE(GameplayManager::HasState(kReplay));
    EXPECT_EQ(ControllerLevel(), "1");

    // This test makes no splash unit, so one update is enough to reach level 2 even though a
    // replay is running.
    RunReplay("Next");
    m_Gameplay->Update(kDt);
    EXPECT_EQ(ControllerLevel(), "2");
    EXPECT_EQ(TakeCookerCalls(), "") << "a run during the replay switches nothing";

    ExitReplay();
    // The last word is now true: these calls are marked as restoring, unlike the ones that
    // switched the cookers off.
    EXPECT_EQ(TakeCookerCalls(), "Cooker3 true true,Cooker8 true true");
    EXPECT_EQ(AutoCookerManager::GetSwitchedOnAutoCookers(7), (std::vector<int32_t>{3, 8}));
    EXPECT_TRUE(AutoCookerManager::IsAutoCookerSwitchedOn(6, 5));
    EXPECT_EQ(Tutorials().GetReplayLevel(), 0);
    EXPECT_FALSE(GameplayManager::HasState(kRunning | kReplay));
    EXPECT_TRUE(GameplayManager::HasState(kPaused));
    EXPECT_FALSE(galley->IsInactive());
    EXPECT_STREQ(Dialogs().GetTopUnitId(), "NavigationButtonsFlight");
    EXPECT_TRUE(navigation->IsActivating()) << "with fade";

    // The first exit has used up the remembered cookers, so a second one must not switch 3 and 8
    // again.
    ExitReplay();
    EXPECT_EQ(TakeCookerCalls(), "") << "no replay runs any more";
}

TEST_F(GameplayReplayTest, TheArgumentsChooseTheLevelAndALevelBelowOneChangesNothing)
{
    struct Case
    {
        const char* what;
        uint32_t state;
        int32_t replayLevel;
        const char* arguments;
        // 0: nothing changes.
        int32_t level;
    };
    // The step is taken from the replay level, not from the controller's level 5: "Previous" at 2
    // gives 1, at 1 it would give 0 and is refused. "Next" at 2 is refused because the script has
    // only levels 1 and 2.
    const Case cases[] = {
        {"Current replays the level", kRunning | kReplay, 2, "Current", 2},
        {"Previous goes one back", kRunning | kReplay, 2, "Previous", 1},
        {"Current without a replay level", 0, 0, "Current", 0},
        {"Previous before the first", kRunning | kReplay, 1, "Previous", 0},
        {"Next after the last", kRunning | kReplay, 2, "Next", 0},
        {"no arguments", 0, 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayManager::SetState(c.state);
        Tutorials().SetReplayLevel(c.replayLevel);
        SetLevel(5);
        // A cooker that is on makes a wrongly accepted run visible, since it would record a switch
        // call.
        AutoCookerManager::SetAutoCookerState(7, 3, 1);

        RunReplay(c.arguments);
        // Levels start with an update and not in the call itself, so a refused run has to be
        // followed by one too before "nothing changed" means anything.
        m_Gameplay->Update(kDt);
        if (c.level == 0) {
            EXPECT_EQ(Tutorials().GetReplayLevel(), c.replayLevel);
            EXPECT_EQ(ControllerLevel(), "5");
            EXPECT_EQ(GameplayManager::GetState(), c.state);
            EXPECT_EQ(TakeCookerCalls(), "");
            EXPECT_FALSE(Hud().IsInputLocked());
        } else {
            EXPECT_EQ(Tutorials().GetReplayLevel(), c.level);
            EXPECT_EQ(ControllerLevel(), std::to_string(c.level));
        }
    }
}

using GameplayReplayDeathTest = GameplayReplayTest;

// googletest runs suites whose name ends in DeathTest before the others, which is what the alias
// of the fixture is for.
TEST_F(GameplayReplayDeathTest, AnArgumentsTextOtherThanTheThreeNamesStopsTheProgram)
{
    // In this style the child process starts the test program anew and runs this test from its
    // set-up, instead of continuing from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The names are compared with regard to case: "next" is not "Next". An empty text, by
    // contrast, is accepted and does nothing, as the test above shows.
    EXPECT_DEATH(RunReplay("next"), "ReplayableTutorialsRun parameter arguments not match requirements");
}
}
}

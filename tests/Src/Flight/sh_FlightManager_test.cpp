// The flight manager over the game context and the packed game volume, with small location scripts of
// a temporary volume in front: the "Flight" hooks in the flight's order with the table as self, absent
// hooks skipped and a failing one reported, the script's Update held back by a pause or a shown unit,
// the level-start and session events, a location without a flight script, the input handed to the
// apparatus manager, the method table with the cart camera it makes, and location 1's own scripts.
#include "Src/Flight/sh_FlightManager.h"

#include "Core/Camera/sh_CameraHelper.h"
#include "Core/Camera/sh_CameraManager.h"
#include "Core/Event/sh_Event.h"
#include "Core/Render/sh_RenderBatchBuilding.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Resources/ovResourceBase.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/ViewCamera.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_CartCameraController.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Flight/sh_ItemHolder.h"
#include "Src/Flight/sh_PlayContext.h"
#include "Src/Flight/sh_WaypointSet.h"
#include "Src/GameAssetsRig.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/Sound/sh_AmbientMix.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/UI/Units/sh_SeatsSelectionDialog.h"
#include "Src/UI/Units/sh_UpgradeDialog.h"
#include "Src/Upgrades/sh_ApparatusManager.h"
#include "Src/Upgrades/sh_UpgradeManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace FlightManagerTests
{
namespace
{
using Orvane::LuaState;
using Skyhaul::FlightManager;
using Skyhaul::GameplayManager;
using Skyhaul::StandInLog;

// SetUp makes this the map's state, so a flight that gives up is seen as a request for this id.
constexpr int32_t kMapStateId = 2;

// Location 7 has every hook, location 8 two of them with a failing one, location 9 no flight script.
constexpr const char* kTestResources = R"(<Resources>
    <Directory Path="Environments\Location_07\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_07.Config.Flight" FileName="Flight"/>
        <Script Name="Script:Environments.Location_07.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
    <Directory Path="Environments\Location_08\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_08.Config.Flight" FileName="Flight"/>
    </Directory>
    <Directory Path="Environments\Location_09\Config\" ExplicitDir="True">
        <Script Name="Script:Environments.Location_09.Config.Gameplay" FileName="Gameplay"/>
    </Directory>
</Resources>
)";

// Each call appends its name to "calls", marked when self is not the "Flight" table.
constexpr const char* kRecordingFlight = R"(calls = {}
local function Record(self, text)
    calls[#calls + 1] = self == Flight and text or (text .. " with another self")
end
Flight = { polls = 0 }
function Flight:Init(manager)
    self.manager = manager
    Record(self, "Init " .. getmetatable(manager).__type)
end
function Flight:InitCameras() Record(self, "InitCameras") end
function Flight:LoadGame() Record(self, "LoadGame") end
function Flight:RequestBaseResources() Record(self, "RequestBaseResources") end
function Flight:FinishLoadResources() Record(self, "FinishLoadResources") end
function Flight:ReleaseBaseResources() Record(self, "ReleaseBaseResources") end
function Flight:SetupPlaneRenderers()
    self.polls = self.polls + 1
    Record(self, "SetupPlaneRenderers")
    return self.polls >= 2
end
function Flight:Update(dt) Record(self, "Update " .. dt) end
function Flight:Reset() Record(self, "Reset") end
function Flight:CheckInput() Record(self, "CheckInput") end
function Flight:Terminate() Record(self, "Terminate") end
)";
// Appends to the "calls" table that the flight script makes, so the calls of both scripts land in
// one sequence and their order can be compared.
constexpr const char* kRecordingGameplay = R"(Gameplay = {}
function Gameplay:LoadPlayerStats() calls[#calls + 1] = self == Gameplay and "LoadPlayerStats" or "?" end
function Gameplay:LoadPlaneEnvironment()
    calls[#calls + 1] = self == Gameplay and "LoadPlaneEnvironment" or "?"
end
)";
// Init works, InitCameras raises an error and the other hooks are absent, which keeps a missing
// hook and a failing one apart.
constexpr const char* kPartialFlight = R"(calls = {}
Flight = {}
function Flight:Init() calls[#calls + 1] = "Init" end
function Flight:InitCameras() error("the cameras are not there") end
)";

// What a level asks for before it starts.
constexpr const char* kLevelResources = R"(<Resources>
    <Directory Path="Scripts\Test\" ExplicitDir="True">
        <Script Name="Script:Test.Level" FileName="Level"/>
    </Directory>
</Resources>
)";

// Builds a headless game whose temporary volume holds the small location scripts, then a game
// context in the flight's script environment. A test picks its location with SetUpFlight, drives
// the flight and reads back what the scripts recorded. Script errors gather in m_Errors and don't
// fail a test by themselves, so a test that expects none has to check it.
class FlightManagerTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StateChanger::SetMapStateId(kMapStateId);
        StandInLog::Clear();
        GameplayManager::SetState(0);
        // The files have to be there before LoadGroups reads their descriptors.
        m_Dir.WriteFile("Config/FlightTest.res", kTestResources);
        m_Dir.WriteFile("Environments/Location_07/Config/Flight.lua", kRecordingFlight);
        m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua", kRecordingGameplay);
        m_Dir.WriteFile("Environments/Location_08/Config/Flight.lua", kPartialFlight);
        m_Dir.WriteFile("Environments/Location_09/Config/Gameplay.lua", "Gameplay = {}\n");
        m_Dir.WriteFile("Config/FlightTestLevel.res", kLevelResources);
        m_Dir.WriteFile("Scripts/Test/Level.lua", "level = true\n");
        // Routes errors from the script binding to OnScriptError of this fixture.
        const Orvane::FunctionMember<void, FlightManagerTest, const char*, const Orvane::LuaObject*> error(
            this, &FlightManagerTest::OnScriptError);
        // Stops here when the game can't be set up; the game context is then still null, which
        // TearDown allows for.
        ASSERT_NO_FATAL_FAILURE(SetUpGame(&error));
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/FlightTest.res", "FlightTest"},
                    {"Environments/Location_01/Resources.res", "Loc01_Resources"}});

        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        m_GameContext->Init();
        m_GameContext->SetGameplayManager(&m_Gameplay);
        // The location's scripts are to run in the flight's own environment, so it is entered
        // before SetUpFlight loads any.
        m_GameContext->GetScriptManager()->EnterFlightEnvironment();
    }

    void TearDown() override
    {
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        // Destroying the flight runs the script's Terminate, so it comes before the flight's
        // environment is cleared and left.
        m_Flight.reset();
        if (m_GameContext) {
            Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
            scripts->ClearFlightObjects();
            scripts->LeaveFlightEnvironment();
            scripts->ResumeGlobalEnvironment();
            // The context only points to the fixture's gameplay manager, so the link is cut before
            // the context goes.
            m_GameContext->SetGameplayManager(nullptr);
        }
        // The context works on the game that TearDownGame takes down, so it goes first.
        m_GameContext.reset();
        TearDownGame();
        Skyhaul::StateChanger::ResetStates();
        GameplayManager::SetState(0);
        StandInLog::Clear();
    }

    void OnScriptError(const char* message, const Orvane::LuaObject*) { m_Errors.push_back(message); }

    // Makes a flight for a location. Setup finds the location through the game context, so the
    // location context is made first. Called a second time in a test, the assignment destroys the
    // former flight, with its Terminate hook, before Setup binds the new one.
    FlightManager& SetUpFlight(int32_t location)
    {
        m_GameContext->GetOrCreateLocationContext(location);
        m_Flight = std::make_unique<FlightManager>();
        m_Flight->Setup(m_GameContext.get(), nullptr);
        return *m_Flight;
    }

    // The calls the location's scripts recorded, comma-separated, which are then forgotten.
    std::string TakeCalls() const
    {
        // Needs a "calls" table, which the flight scripts of locations 7 and 8 make; the other
        // locations have none.
        const std::string calls = Eval("table.concat(calls, ',')");
        // Cleared at each read, so the next one shows just the calls made since.
        Run("calls = {}");
        return calls;
    }

    // Binds the flight's apparatus manager to a table that records each input it gets as "pressed+moved
    // at x,y" ("none" without pointer records), read by ApparatusInput.
    void RecordApparatusInput(FlightManager& flight)
    {
        // The flags are looked at in a fixed order, so a press with a move reads
        // "LmbPressed+PointerMoved" whatever the order of the records. Positions are rounded to
        // three places, which makes them comparable as text.
        ASSERT_TRUE(Run(R"(
            apparatusInputs = {}
            RecordingApparatus = {}
            function RecordingApparatus:CheckInput(input)
                local flags = {}
                for _, name in ipairs({ "LmbPressed", "PointerMoved", "LmbReleased" }) do
                    if input[name] then flags[#flags + 1] = name end
                end
                apparatusInputs[#apparatusInputs + 1] = string.format("%s at %.3f,%.3f",
                    #flags > 0 and table.concat(flags, "+") or "none", input.PointerPosX, input.PointerPosY)
            end
        )"));
        // Set up a second time with the manager's own registry and item holder and the flight's
        // play context handed back in; the script and the table it calls are what the test
        // replaces.
        Skyhaul::ApparatusManager* apparatus = flight.GetApparatusManager();
        apparatus->Setup(apparatus->GetControllerRegistry(), nullptr, apparatus->GetItemHolder(),
                         flight.GetPlayContext(), &m_ApparatusScript, "RecordingApparatus");
    }

    static std::vector<std::string> ApparatusInput()
    {
        // The inputs come over as one text joined by ";", which doesn't occur in a record.
        const std::string joined = Eval("table.concat(apparatusInputs, ';')");
        Run("apparatusInputs = {}");
        std::vector<std::string> inputs;
        for (size_t start = 0; start < joined.size();) {
            // For the last record find returns npos, which is cut to the length; start then lies
            // past the end and the loop stops. An empty text gives no entries, not one empty
            // entry.
            const size_t end = std::min(joined.find(';', start), joined.size());
            inputs.push_back(joined.substr(start, end - start));
            start = end + 1;
        }
        return inputs;
    }

    // Runs a chunk in the current Lua state and turns a failure into a test failure with Lua's
    // message. The result lets a caller stop with ASSERT_TRUE where the rest depends on the chunk.
    static bool Run(const std::string& chunk)
    {
        lua_State* l = LuaState::GetCurrent()->m_Interpreter;
        // Whether loading or running fails, exactly one error value is left on the stack, since a
        // chunk that doesn't load isn't run.
        if (luaL_loadstring(l, chunk.c_str()) != LUA_OK || lua_pcall(l, 0, 0, 0) != LUA_OK) {
            ADD_FAILURE() << luaL_tolstring(l, -1, nullptr);
            // Two values have to go: the text that luaL_tolstring pushed and the error value below
            // it. One left behind would shift the stack for the code that follows.
            lua_pop(l, 1);
            lua_pop(l, 1);
            return false;
        }
        return true;
    }

    // Filled by OnScriptError in the order in which the errors came.
    std::vector<std::string> m_Errors;
    GameplayManager m_Gameplay;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    // Stands for a loaded script where a test binds its own apparatus table.
    Orvane::CScript m_ApparatusScript;
    std::unique_ptr<FlightManager> m_Flight;
};

TEST_F(FlightManagerTest, HooksRunInTheFlightsOrderWithTheFlightTableAsSelf)
{
    FlightManager& flight = SetUpFlight(7);
    // Setup loads the scripts and binds them but calls none of the recorded hooks.
    EXPECT_EQ(TakeCalls(), "");
    // Setup has also made the flight and its apparatus manager known to the gameplay manager.
    EXPECT_EQ(m_Gameplay.GetFlightManager(), &flight);
    EXPECT_EQ(m_Gameplay.GetApparatusManager(), flight.GetApparatusManager());
    EXPECT_NE(m_Gameplay.GetScript(), nullptr);
    EXPECT_TRUE(m_Gameplay.GetController().IsValid()) << "bound to the \"Gameplay\" table";

    flight.Init();
    flight.InitCameras();
    flight.LoadGame();
    flight.RequestBaseResources();
    flight.FinishLoadResources();
    m_Gameplay.LoadPlayerStats();
    m_Gameplay.LoadPlaneEnvironment();
    // The flight passes on the script's own answer, which is true from the second poll on.
    EXPECT_FALSE(flight.SetupPlaneRenderers());
    EXPECT_TRUE(flight.SetupPlaneRenderers());
    // A state other than 0, so that the check after Reset shows it being cleared.
    GameplayManager::SetState(GameplayManager::kLevelEnded);
    flight.Reset();
    EXPECT_EQ(GameplayManager::GetState(), 0u);
    // 0.5 is exact in binary, so Lua writes it as "0.5" and the recorded text can be compared.
    flight.Update(0.5f);
    flight.ReleaseBaseResources();
    EXPECT_EQ(TakeCalls(), "Init Skyhaul::FlightManager,InitCameras,LoadGame,RequestBaseResources,"
                           "FinishLoadResources,LoadPlayerStats,LoadPlaneEnvironment,SetupPlaneRenderers,"
                           "SetupPlaneRenderers,Reset,Update 0.5,ReleaseBaseResources");
    // Terminate has no call of its own in the flight's order; the destructor runs it. The "calls"
    // table belongs to the script environment and can still be read afterwards.
    m_Flight.reset();
    EXPECT_EQ(TakeCalls(), "Terminate");
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(FlightManagerTest, AbsentHooksAreSkippedAndAFailingHookIsReportedByTheBindingLayer)
{
    FlightManager& flight = SetUpFlight(8);
    flight.Init();
    flight.InitCameras();
    flight.LoadGame();
    flight.RequestBaseResources();
    flight.FinishLoadResources();
    // A hook that is absent answers false, so a script without SetupPlaneRenderers never reports
    // its renderers as ready.
    EXPECT_FALSE(flight.SetupPlaneRenderers());
    flight.Update(0.1f);
    flight.Reset();
    flight.ReleaseBaseResources();
    m_Flight.reset();
    // InitCameras failed before it could record anything, and the hooks called after it were
    // absent.
    EXPECT_EQ(TakeCalls(), "Init");
    // One error for the failing hook and none for the absent ones.
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("the cameras are not there"), std::string::npos) << m_Errors[0];
    EXPECT_EQ(m_Gameplay.GetScript(), nullptr) << "location 8 has no gameplay script";
}

// A pause holds the Update back whatever else is set, and so does a shown unit. The navigation
// flag beside a running level does not, and neither does a state of 0, in which no level runs.
TEST_F(FlightManagerTest, TheScriptsUpdateWaitsWhileTheLevelIsPausedOrAUnitIsShown)
{
    FlightManager& flight = SetUpFlight(7);
    const struct
    {
        uint32_t state;
        bool unitShown;
        bool runs;
    } cases[] = {
        {0, false, true},
        {GameplayManager::kLevelRunning, false, true},
        {GameplayManager::kLevelRunning | GameplayManager::kPaused, false, false},
        {GameplayManager::kPaused | GameplayManager::kNavigation, false, false},
        {GameplayManager::kLevelRunning | GameplayManager::kNavigation, false, true},
        {GameplayManager::kLevelRunning, true, false},
    };
    Orvane::UI::Manager* ui = m_GameContext->GetUIManager();
    ASSERT_NE(ui, nullptr);
    // A bare unit without a layout is enough, since what counts is that one is shown.
    ui->CreateUnit("Popup", "Layout2D:None", "", m_Resources, nullptr);
    Skyhaul::DialogManager* dialogs = m_GameContext->GetDialogManager();
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.unitShown ? " with a unit shown" : ""));
        // Made outside the branch because the same parameters are needed again after the Update to
        // hide the unit.
        Orvane::UI::ActionParameters popup("", "Popup", false, false, false, nullptr, "", 0);
        if (c.unitShown) {
            // Forced just for this one call and switched back at once, so the rest of the case
            // runs under the ordinary rules.
            dialogs->SetForceShow(true);
            dialogs->ShowUnit(&popup);
            dialogs->SetForceShow(false);
        }
        // Set last before the Update, so the flight sees the case's state whatever showing the
        // unit may have done to it.
        GameplayManager::SetState(c.state);
        flight.Update(0.25f);
        EXPECT_EQ(TakeCalls(), c.runs ? "Update 0.25" : "");
        if (c.unitShown) {
            // Takes the unit down again, so a case added after this one would start with none
            // shown.
            popup.SetActiveUnit("Popup");
            dialogs->FinishHideUnit(&popup);
        }
    }
}

TEST_F(FlightManagerTest, ALevelStartResetsTheSoundsAndTheScriptStartsTheLevelAndLoadsWhatItRequested)
{
    FlightManager& flight = SetUpFlight(7);
    m_Resources->LoadDescriptors("Config/FlightTestLevel.res", "FlightTestLevel");
    Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
    // Only requests the group. The resource stays unloaded, as the next check makes sure, until
    // the level start loads what was requested.
    m_Resources->RequestGroup("FlightTestLevel", true, false);
    Orvane::CResourceBase* level = m_Resources->GetResource("Script:Test.Level");
    ASSERT_FALSE(level->IsLoaded());
    Skyhaul::Event& start = BusEvent("OnLevelStart");
    EXPECT_TRUE(flight.AcceptsEvent(start.GetType()));
    // A first start and a restart have to do the same here. The resource is loaded in the first
    // pass and must still be loaded in the second.
    for (const bool restarting : {false, true}) {
        // Cleared in each pass, so that the running state is seen to come from this event.
        GameplayManager::SetState(0);
        // A level left over from earlier sounds, which the start has to bring back to 0.
        Skyhaul::AmbientMix::Get().rowLevels[3] = 0.5f;
        start.SetArg("Restarting", restarting);
        flight.HandleEvent(start);
        EXPECT_EQ(TakeCalls(), "Reset");
        EXPECT_EQ(GameplayManager::GetState(), GameplayManager::kLevelRunning)
            << "the gameplay manager started";
        EXPECT_TRUE(level->IsLoaded());
        EXPECT_EQ(Skyhaul::AmbientMix::Get().rowLevels[3], 0.0f) << "the level's sounds start from silence";
    }
    // The flight also takes the cart's moves. Location 7's gameplay script has nothing for them,
    // so the event just has to pass through.
    Skyhaul::Event& moved = BusEvent("CartMoved");
    EXPECT_TRUE(flight.AcceptsEvent(moved.GetType()));
    flight.HandleEvent(moved);
}

TEST_F(FlightManagerTest, EventsWithoutTheirArgumentAreLoggedAndSkipped)
{
    FlightManager& flight = SetUpFlight(7);
    const struct
    {
        const char* event;
        const char* message;
    } cases[] = {
        {"OnLevelStart", "FlightManager: \"OnLevelStart\" without \"Restarting\" skipped\n"},
        {"SessionStarted", "FlightManager: \"SessionStarted\" without \"Name\" skipped\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        StandInLog::Clear();
        // What a script that registers the event without its argument would send.
        const Skyhaul::Event bare(Skyhaul::EventHelper::GetEventId(c.event), c.event);
        TestSupport::LogCapture log;
        // The result is the same as for an event that was acted on, such as the pause; the skip
        // shows only in the log.
        EXPECT_EQ(flight.HandleEvent(bare), 3);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(TakeCalls(), "");
        EXPECT_TRUE(StandInLog::GetCalls().empty());
    }
}

TEST_F(FlightManagerTest, AFlightSessionGivesTheUpgradeManagerToTheUpgradeDialogs)
{
    FlightManager& flight = SetUpFlight(7);
    ASSERT_NE(flight.GetUpgradeManager(), nullptr);
    m_GameContext->GetUIManager()->CreateUnit("ApparatusUpgrade", "Layout2D:None", "ApparatusUpgradeDialog",
                                              m_Resources, nullptr);
    // The cast also checks that the class name given to CreateUnit made the upgrade dialog and not
    // a plain unit.
    auto* dialog = dynamic_cast<Skyhaul::UpgradeDialog*>(
        m_GameContext->GetDialogManager()->FindUnit("ApparatusUpgrade"));
    ASSERT_NE(dialog, nullptr);
    m_GameContext->GetUIManager()->CreateUnit(Skyhaul::SeatsSelectionDialog::kUnitName, "Layout2D:None",
                                              "SeatsSelection", m_Resources, nullptr);
    auto* seats = dynamic_cast<Skyhaul::SeatsSelectionDialog*>(
        m_GameContext->GetDialogManager()->FindUnit(Skyhaul::SeatsSelectionDialog::kUnitName));
    ASSERT_NE(seats, nullptr);
    // "Map" comes first and must leave the dialogs without an upgrade manager; "Flight" then gives
    // them the flight's.
    for (const char* name : {"Map", "Flight"}) {
        Skyhaul::Event session(Skyhaul::EventHelper::GetEventId("SessionStarted"), "SessionStarted");
        session.AddArg("Name", name);
        flight.HandleEvent(session);
        EXPECT_EQ(dialog->GetUpgradeManager(),
                  std::string(name) == "Flight" ? flight.GetUpgradeManager() : nullptr)
            << name;
        // Both dialogs follow the session together, so they agree after either event.
        EXPECT_EQ(seats->GetUpgradeManager(), dialog->GetUpgradeManager()) << name;
    }
}

TEST_F(FlightManagerTest, ALocationWithoutAFlightScriptGoesBackToTheMap)
{
    // Opened before the flight is made, because Setup itself writes the message.
    TestSupport::LogCapture log;
    FlightManager& flight = SetUpFlight(9);
    EXPECT_TRUE(log.Contains("FlightManager: location 9 has no flight script "
                             "\"Script:Environments.Location_09.Config.Flight\"; back to the map\n"))
        << log.Text();
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), kMapStateId);
    // With no script there is no table to call, so polling the renderers answers false and doesn't
    // fail.
    EXPECT_FALSE(flight.GetScriptSelf().IsValid());
    EXPECT_FALSE(flight.SetupPlaneRenderers());
    EXPECT_NE(m_Gameplay.GetScript(), nullptr) << "the gameplay script still runs";

    // The request has to go first, or the next check would still find the one of location 9.
    Skyhaul::StateChanger::ClearRequest();
    // The counterpart: a location with a flight script makes no request.
    SetUpFlight(7);
    EXPECT_EQ(Skyhaul::StateChanger::GetRequestedStateId(), Skyhaul::StateChanger::kNoRequest);
}

TEST_F(FlightManagerTest, TheInputReachesTheApparatusManagerOnlyWhileALevelRuns)
{
    FlightManager& flight = SetUpFlight(7);
    RecordApparatusInput(flight);
    Orvane::CMappedInput input;
    input.AddPointer(49, {12.0f, 34.0f});
    flight.CheckInput(input);
    // The state is 0, so the record never reaches the script, not even as an input without flags.
    EXPECT_TRUE(ApparatusInput().empty());

    // The tutorial flag beside the running one doesn't hold the input back.
    GameplayManager::SetState(GameplayManager::kLevelRunning | GameplayManager::kReplayableTutorial);
    flight.CheckInput(input);
    const std::vector<std::string> inputs = ApparatusInput();
    ASSERT_EQ(inputs.size(), 1u);
    // rfind from position 0 tests for a beginning. The coordinates are left out, as they depend on
    // the screen the pointer is converted for.
    EXPECT_EQ(inputs[0].rfind("PointerMoved at ", 0), 0u) << inputs[0];
}

// FilterInput keeps the actions 43, 44 and 49 and drops 50, which arrives as no flag the tutorial
// lets through. A kept record loses its place: an action 43 that comes in at (143, 200) goes out
// at (0, 2). The result is true when at least one record was kept.
TEST(FlightManagerFilter, TheTutorialsInputKeepsPressHoldAndReleaseAtTheFixedPoint)
{
    const struct
    {
        std::vector<int32_t> actions;
        std::vector<int32_t> kept;
    } cases[] = {
        {{49}, {49}}, {{43, 44}, {43, 44}}, {{43, 49, 50, 44}, {43, 49, 44}}, {{50}, {}}, {{}, {}},
    };
    // Shared by the cases and filled beforehand, so a record that FilterInput fails to clear shows
    // up: the first case keeps 49 alone, and the 43 put in here has to be gone.
    Orvane::CMappedInput filtered;
    filtered.AddPointer(43, {5.0f, 5.0f});
    for (const auto& c : cases) {
        Orvane::CMappedInput input;
        for (int32_t action : c.actions)
            input.AddPointer(action, {100.0f + action, 200.0f});
        EXPECT_EQ(FlightManager::FilterInput(input, filtered), !c.kept.empty());
        // Goes through the dropped action as well as the kept ones, to see that nothing else is in
        // the result.
        for (int32_t action : {43, 44, 49, 50}) {
            SCOPED_TRACE("action " + std::to_string(action));
            const Orvane::CMappedInput::Pointer* pointer = filtered.GetPointer(action);
            const bool kept = std::find(c.kept.begin(), c.kept.end(), action) != c.kept.end();
            ASSERT_EQ(pointer != nullptr, kept);
            if (pointer) {
                EXPECT_EQ(pointer->x, 0.0f);
                EXPECT_EQ(pointer->y, 2.0f);
            }
        }
    }
}

TEST_F(FlightManagerTest, TheMethodTableReachesTheManagerAndItsObjectsAndMakesACartCameraOnceThereIsAHelper)
{
    FlightManager& flight = SetUpFlight(7);
    flight.Init();
    // Throws away the record of Init, so the later check sees just the Reset made from Lua.
    TakeCalls();
    // The camera can't be made before the flight has a camera helper, and the script gets nil
    // instead of an error. The same call succeeds further down.
    EXPECT_TRUE(Run("assert(Flight.manager:CreateCartCameraController() == nil)")) << "no camera helper yet";

    CViewCamera view(CViewCamera::kAspectModeFixed, 0.9f, 1.0f, 100.0f, 1.5f);
    // The new cart camera takes its projection from the current view camera, so one has to be set
    // before the script asks for it.
    CViewCamera::SetCurrent(&view);
    KettleCore::Camera::CameraManager cameras;
    KettleCore::Camera::CameraHelper helper(&cameras);
    flight.SetCameraManager(&cameras);
    flight.SetCameraHelper(&helper);
    // Lets the check after the chunk see that manager:Reset, called from the script, clears the
    // state.
    GameplayManager::SetState(GameplayManager::kLevelEnded);
    // Asking twice for the plane has to give the very same Lua value, which rawequal tests without
    // any metamethod. The cart camera is made but not yet registered; the script does that through
    // the helper and leaves the id in a global for the C++ checks. A wrong argument to InitCart
    // must raise a Lua error, which pcall catches, so the chunk goes on.
    EXPECT_TRUE(Run(R"(
        local manager = Flight.manager
        local function Type(value) return value and getmetatable(value).__type end
        assert(Type(manager) == "Skyhaul::FlightManager")
        assert(Type(manager:GetCameraManager()) == "KettleCore::Camera::CameraManager")
        assert(Type(manager:GetCameraHelper()) == "KettleCore::Camera::CameraHelper")
        assert(Type(manager:GetApparatusManager()) == "Skyhaul::ApparatusManager")
        assert(manager:GetApparatusManager():IsAutoCookerSwitchedOn(7, 1) == false)
        assert(Type(manager:GetPlane()) == "Skyhaul::Plane" and Type(manager:GetCart()) == "Skyhaul::Cart")
        assert(rawequal(manager:GetPlane(), manager:GetPlane()))
        local cartCamera = manager:CreateCartCameraController()
        assert(Type(cartCamera) == "Skyhaul::CartCameraController")
        -- Not in the camera manager until the script adds it.
        assert(manager:GetCameraHelper():GetCameraControler(1) == nil)
        cartCameraId = manager:GetCameraHelper():AddCamera(cartCamera:GetBaseController())
        assert(Type(manager:InitItemHolder("Script:Missing")) == "Skyhaul::ItemHolder")
        manager:Reset()
        local ok, message = pcall(manager.InitCart, manager, {})
        assert(not ok and message:find("Lua parameter mismatch"), message)
    )"));
    EXPECT_EQ(TakeCalls(), "Reset");
    EXPECT_EQ(GameplayManager::GetState(), 0u) << "the gameplay manager was reset";

    // It drives a copy of the view camera of its own, with the view camera's projection.
    lua_State* l = LuaState::GetCurrent()->m_Interpreter;
    lua_getglobal(l, "cartCameraId");
    const auto id = static_cast<int32_t>(lua_tointeger(l, -1));
    // Takes the value that lua_getglobal pushed off the stack again.
    lua_pop(l, 1);
    auto* cartCamera = dynamic_cast<Skyhaul::CartCameraController*>(cameras.GetCameraController(id));
    ASSERT_NE(cartCamera, nullptr);
    const CViewCamera* camera = cartCamera->GetViewCamera();
    ASSERT_NE(camera, nullptr);
    // Another object with the same field of view, aspect and far distance, so moving the cart
    // camera leaves the view camera alone.
    EXPECT_NE(camera, &view);
    EXPECT_FLOAT_EQ(camera->GetFov(), 0.9f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.5f);
    EXPECT_FLOAT_EQ(camera->GetFar(), view.GetFar());
    // The view, the camera manager and the helper are locals of this test, while the flight lives
    // on until TearDown. The pointers to them are therefore cleared here.
    flight.SetCameraHelper(nullptr);
    flight.SetCameraManager(nullptr);
    CViewCamera::SetCurrent(nullptr);
}

TEST_F(FlightManagerTest, LocationOnesScriptsAnswerTheContract)
{
    // On, so that the script is seen to turn the stop squares off.
    KettleCore::Render::SetDrawDummies(true);
    // Started before the flight is made, since the scripts print from Setup on.
    testing::internal::CaptureStdout();
    FlightManager& flight = SetUpFlight(1);
    flight.Init();
    flight.InitCameras();
    std::vector<bool> polls;
    // The shipped script needs three polls: two answer false and the third true.
    for (int i = 0; i < 3; ++i)
        polls.push_back(flight.SetupPlaneRenderers());
    flight.Reset();
    // Two updates are made, but the expected output has "Flight: Update" once.
    flight.Update(0.1f);
    flight.Update(0.1f);
    // The script built the plane in Init, the cart stood on its waypoints after it, and the reset sent
    // it towards the last front row.
    Skyhaul::Plane* plane = flight.GetPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetRowCount(), 6);
    EXPECT_EQ(plane->GetWaypoints()->GetWaypoints().size(), 8u);
    EXPECT_EQ(plane->GetPantryWaypoint("Pantry")->GetData()->index, 4);
    EXPECT_TRUE(plane->HasSeatGrid());
    EXPECT_TRUE(flight.GetCart()->IsMoving());
    // The target is compared with the waypoint the plane itself finds for row 2, so the test
    // doesn't fix its position.
    EXPECT_EQ(flight.GetCart()->GetTargetWaypoint(), plane->FindWaypointByRowNr(2));
    // The stop squares are a debug view, which the shipped script turns off.
    EXPECT_FALSE(KettleCore::Render::GetDrawDummies());
    // The setting is global, so it is put back to off for the other tests even if the check above
    // fails.
    KettleCore::Render::SetDrawDummies(false);
    m_Gameplay.LoadPlayerStats();
    // Destroyed before the output is taken, so that the two Terminate lines are part of it.
    m_Flight.reset();
    const std::string output = testing::internal::GetCapturedStdout();
    // Compared after the capture has ended, so that a failure's message isn't caught in the
    // captured text.
    EXPECT_EQ(polls, (std::vector<bool>{false, false, true}));
    // Without a camera helper there is no cart camera, and without a render manager the cabin has no
    // seats for the passengers.
    EXPECT_NE(output.find("Gameplay: SetContext\nGameplay: Init\n"
                          "Flight: Init\nFlight: no plane render manager\nItemHolder: Init\n"
                          "Flight: item holder bound\nFlight: InitCameras\n"
                          "Flight: no cart camera\n"
                          "Flight: SetupPlaneRenderers false\nFlight: SetupPlaneRenderers false\n"
                          "Flight: SetupPlaneRenderers true\nFlight: passengers 0 of 36\n"
                          "Gameplay: Reset\nFlight: Reset\n"
                          "Gameplay: OnCartMoved Cabin\n"
                          "Flight: Update\nGameplay: OnCartMoved Cabin\nGameplay: LoadPlayerStats\n"
                          "Flight: Terminate\nItemHolder: Terminate\n"),
              std::string::npos)
        << output;
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
    // Read after the flight is gone: the flight's environment stays until TearDown leaves it.
    EXPECT_EQ(Eval("FlightBase.ShowWinScreenDelay"), "1.5");
}

// The map makes the location context, which runs the items' parameters in the map's environment; the
// flight's own environment gets them too, for the pause screen's incomes, and loses them with the flight.
TEST_F(FlightManagerTest, TheFlightsEnvironmentRunsTheLocationsItemParameters)
{
    Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
    // SetUp has already entered a flight environment. It is cleared and left, so that the location
    // context is made outside a flight, as on the map.
    scripts->ClearFlightObjects();
    scripts->LeaveFlightEnvironment();
    scripts->ResumeGlobalEnvironment();
    m_GameContext->GetOrCreateLocationContext(1);
    scripts->EnterFlightEnvironment();
    // The parameters have already run once for the location context, and none of that may show in
    // the new environment.
    ASSERT_EQ(Eval("type(ItemParameters)"), "nil") << "a new flight environment";
    // The location context exists by now and is only fetched, so it is the flight's Setup that
    // brings the table into this environment.
    SetUpFlight(1);
    EXPECT_EQ(Eval("type(ItemParameters)"), "table");
    // Being listed among the flight's objects is what lets ClearFlightObjects find the table at
    // the end of the flight.
    EXPECT_EQ(scripts->GetFlightObjectNames().count("ItemParameters"), 1u) << "it goes with the flight";
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(FlightManagerTest, LocationOnesOvenHasAnAutoCookerThatTheApparatusScriptSwitches)
{
    testing::internal::CaptureStdout();
    FlightManager& flight = SetUpFlight(1);
    flight.Init();
    Skyhaul::ApparatusManager& apparatus = *flight.GetApparatusManager();
    // The link leads from the regular oven to its auto cooker and back by a second method. Asked
    // for the auto cooker of the auto cooker itself, the manager gives nothing.
    EXPECT_FALSE(apparatus.IsAutoCooker("Oven"));
    EXPECT_TRUE(apparatus.IsAutoCooker("AutoOven"));
    EXPECT_EQ(apparatus.GetLinkedAutoCooker("Oven"), std::optional<std::string>("AutoOven"));
    EXPECT_EQ(apparatus.GetLinkedRegularApparatus("AutoOven"), std::optional<std::string>("Oven"));
    EXPECT_EQ(apparatus.GetLinkedAutoCooker("AutoOven"), std::nullopt);
    EXPECT_EQ(apparatus.GetApparatusUpgradeID("AutoOven"), std::optional<int32_t>(8));
    // An apparatus without an upgrade gives an empty result and not an id such as 0.
    EXPECT_EQ(apparatus.GetApparatusUpgradeID("Sink"), std::nullopt);
    // Switches by name, the second switch by the upgrade id 8, which is the same AutoOven; both
    // arrive in the script under its name. The last argument marks a restored state, which the
    // script prints as "restored".
    apparatus.SetAutoCookerEnabledByName("AutoOven", true, false);
    EXPECT_EQ(Eval("ApparatusManager.enabled.AutoOven"), "true");
    apparatus.SetAutoCookerEnabled(8, false, true);
    EXPECT_EQ(Eval("ApparatusManager.enabled.AutoOven"), "false");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("ApparatusManager: AutoOven on\nApparatusManager: AutoOven off, restored\n"),
              std::string::npos)
        << output;
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}
}
}

namespace FlightManagerTests
{
namespace
{
// The flight's neighbours that Setup binds to the flight's scripts.
TEST_F(FlightManagerTest, SetupBindsTheUpgradeScriptsAndTheApparatusManagerSwitchesAutoCookers)
{
    // Defined before the flight is made, because Setup binds what it finds then. Both tables have
    // an Upgrade, which shows which one is taken; GetParentName is found in the second table, and
    // Unlock in neither.
    ASSERT_TRUE(Run(R"(
        UpgradeHelper = { Upgrade = function() end }
        ItemManager = { Upgrade = function() end, GetParentName = function() end }
    )"));
    FlightManager& flight = SetUpFlight(7);
    Skyhaul::UpgradeManager* upgrades = flight.GetUpgradeManager();
    ASSERT_NE(upgrades, nullptr);
    EXPECT_EQ(upgrades->GetScriptFunction("Upgrade").IsValid(), true);
    EXPECT_EQ(upgrades->GetScriptFunction("GetParentName").IsValid(), true);
    EXPECT_EQ(upgrades->GetScriptFunction("Unlock").IsValid(), false);
    lua_State* l = LuaState::GetCurrent()->m_Interpreter;
    // Puts the bound function on the stack, then the one the helper table holds, and compares the
    // two as the same value.
    upgrades->GetScriptFunction("Upgrade").Push();
    ASSERT_EQ(luaL_loadstring(l, "return UpgradeHelper.Upgrade"), LUA_OK);
    lua_call(l, 0, 1);
    EXPECT_TRUE(lua_rawequal(l, -1, -2)) << "the upgrade helper's function comes first";
    // Removes both functions, the bound one and the one the chunk returned.
    lua_pop(l, 2);

    Skyhaul::ApparatusManager* apparatus = flight.GetApparatusManager();
    ASSERT_NE(apparatus, nullptr);
    // The flight's "ApparatusManager" table is asked at each switch.
    ASSERT_TRUE(Run(R"(
        ApparatusManager.GetApparatusNameByID = function(self, id) return "Oven" .. id end
        ApparatusManager.SetAutoCookerEnabled = function(self, name, enabled, restoring)
            calls[#calls + 1] = name .. " " .. tostring(enabled) .. " " .. tostring(restoring)
        end
    )"));
    // The ids go through the script's GetApparatusNameByID, so 3 arrives as "Oven3". The functions
    // were replaced after Setup and are used all the same.
    apparatus->SetAutoCookerEnabled(3, true, false);
    apparatus->SetAutoCookerEnabled(4, true, true);
    apparatus->SetAutoCookerEnabled(3, false, true);
    EXPECT_EQ(TakeCalls(), "Oven3 true false,Oven4 true true,Oven3 false true");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();

    // The upgrade manager is still used after this: it outlives the flight, and therefore must let
    // go of the functions from the flight's scripts.
    m_Flight.reset();
    EXPECT_FALSE(upgrades->GetScriptFunction("Upgrade").IsValid()) << "nothing of the flight's scripts stays";
}
}
}

namespace FlightManagerTests
{
namespace
{
using Skyhaul::ItemHolder;

// The flight's play context and item holder, on a 4:3 screen, with the common item holder script of the
// game's data where a test binds one.
class FlightHolderTest : public FlightManagerTest
{
protected:
    static constexpr const char* kHolderScript = "Script:CommonScripts.ItemHolder";

    void SetUp() override
    {
        FlightManagerTest::SetUp();
        // The height is 0.75 of the width, the factor that turns up in the pointer positions
        // below.
        UseScreen(1200, 900);
    }

    void TearDown() override
    {
        // Done before the base takes the game down. The flag is cleared so that a test that held
        // the input doesn't leave it held for the next.
        if (Skyhaul::TutorialManager* tutorial = Skyhaul::TutorialManager::GetInstance())
            tutorial->SetInputHeld(false);
        FlightManagerTest::TearDown();
        // Puts back an unset screen and marks the matrices dirty, so the next user doesn't work
        // with those of this screen.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        KettleCore::Render::MatrixUpdater::SetDirty(true);
    }

    static void UseScreen(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        // Marked dirty before the recomputing, so that the matrices are made from the new size.
        KettleCore::Render::MatrixUpdater::SetDirty(true);
        KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    }

    template <typename C> static void SetGlobal(const char* name, C* object)
    {
        lua_State* l = LuaState::GetCurrent()->m_Interpreter;
        // Push leaves the object's handle on the stack and lua_setglobal takes it off, so the
        // stack ends as it began.
        Orvane::LuaExposed<C>::Push(l, object);
        lua_setglobal(l, name);
    }

    static void Fill(Orvane::CMappedInput& input, const std::vector<int32_t>& actions, float x, float y)
    {
        // Tests reuse one input over several frames, so the records of the last frame are dropped
        // before the new ones go in.
        input.Clear();
        for (int32_t action : actions)
            input.AddPointer(action, {x, y});
    }
};

TEST_F(FlightHolderTest, SetupMakesThePlayContextAndTheHolderAndTheHolderScriptGetsTheirHandles)
{
    FlightManager& flight = SetUpFlight(7);
    Skyhaul::PlayContext* play = flight.GetPlayContext();
    ItemHolder* holder = flight.GetItemHolder();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(holder, nullptr);
    // The flight and its apparatus manager share one holder, so an offset set on it holds for
    // both.
    EXPECT_EQ(flight.GetApparatusManager()->GetItemHolder(), holder);
    play->SetLevelCoins(12);
    // 12 - 20 would be -8; the coins of a level stop at 0.
    play->AddLevelCoins(-20);
    EXPECT_EQ(play->GetLevelCoins(), 0);

    // The holder's script prints from Init on, so the capture starts before the script is bound.
    testing::internal::CaptureStdout();
    EXPECT_EQ(flight.InitItemHolder(kHolderScript), holder);
    // The handles are set as globals for the chunk below, which asks that the script received
    // these same Lua values and not others for the same objects.
    SetGlobal("play", play);
    SetGlobal("holder", holder);
    EXPECT_TRUE(Run(R"(
        assert(rawequal(ItemHolder.playContext, play) and rawequal(ItemHolder.holder, holder))
        assert(getmetatable(ItemHolder.playContext).__type == "Skyhaul::PlayContext")
    )"));
    // The holder's script ends with the flight, whose destructor leads to its Terminate.
    m_Flight.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ItemHolder: Init\nItemHolder: Terminate\n");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(FlightHolderTest, WhileTheTutorialHoldsTheInputTheApparatusManagerGetsOnlyTouchesAtTheFixedPoint)
{
    FlightManager& flight = SetUpFlight(7);
    GameplayManager::SetState(GameplayManager::kLevelRunning);
    Skyhaul::TutorialManager* tutorial = Skyhaul::TutorialManager::GetInstance();
    ASSERT_NE(tutorial, nullptr);
    tutorial->SetInputHeld(true);
    struct Frame
    {
        const char* what;
        std::vector<int32_t> actions;
        // Empty means that the apparatus manager isn't called at all for the frame, not that it
        // gets an input without flags.
        std::vector<std::string> received;
    };
    const Frame frames[] = {
        {"no pointer records", {}, {}},
        // (0, 2) on the 4:3 screen, plus the offset.
        {"a held touch", {49}, {"PointerMoved at 0.500,3.250"}},
        {"a move only", {50}, {}},
        {"a press and a move", {43, 50}, {"LmbPressed at 0.500,3.250"}},
    };
    RecordApparatusInput(flight);
    Orvane::CMappedInput input;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        // With a 0.75 screen the fixed point (0, 2) becomes x = 0 / 0.75 + 0.5 = 0.5 and y = (2 +
        // 0.25) / 0.75 + 0.25 = 3.25.
        flight.GetItemHolder()->SetOffset(0.5f, 0.25f);
        // A place far from the fixed point, so a position that got through unchanged would be
        // seen.
        Fill(input, frame.actions, 12.0f, -34.0f);
        flight.CheckInput(input);
        EXPECT_EQ(ApparatusInput(), frame.received);
    }
}

// The offset goes back to 0 only when a release, action 44, comes in a running level. A press
// there keeps it, and while idle, paused or after the level the frame changes neither the pointer
// nor the offset.
TEST_F(FlightHolderTest, ATouchReleaseInARunningLevelClearsTheOffsetAndOutsideOneNoOneGetsTheInput)
{
    FlightManager& flight = SetUpFlight(7);
    ItemHolder& holder = *flight.GetItemHolder();
    RecordApparatusInput(flight);
    struct Case
    {
        const char* what;
        uint32_t state;
        std::vector<int32_t> actions;
        bool received;
        bool offsetCleared;
    };
    const Case cases[] = {
        {"a release in a running level", GameplayManager::kLevelRunning, {50, 44}, true, true},
        {"a press in a running level", GameplayManager::kLevelRunning, {43}, true, false},
        {"a release in a replayable tutorial's level",
         GameplayManager::kLevelRunning | GameplayManager::kReplayableTutorial,
         {44},
         true,
         true},
        {"a release while idle", 0, {44}, false, false},
        {"a release after the level", GameplayManager::kLevelEnded, {44}, false, false},
        {"a release while paused",
         GameplayManager::kLevelRunning | GameplayManager::kPaused,
         {44},
         false,
         false},
    };
    Orvane::CMappedInput input;
    // Moves by 0.1 in each case, so a frame that is taken gives a new position and a frame that is
    // held back can be told by the old one.
    float y = -0.9f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayManager::SetState(c.state);
        // Set again for each case, since a release in the case before has cleared it.
        holder.SetOffset(0.5f, 0.25f);
        // Read before the frame: it is the value to expect when the input is held back.
        const float before = holder.GetPointerY();
        y += 0.1f;
        Fill(input, c.actions, 0.75f, y);
        flight.CheckInput(input);
        EXPECT_EQ(!ApparatusInput().empty(), c.received);
        // The holder converts the pointer with the offset it had for the frame.
        EXPECT_NEAR(holder.GetPointerY(), c.received ? (y + 0.25f) / 0.75f + 0.25f : before, 1e-5f);
        // In the first case y is -0.8 and the pointer comes to (-0.8 + 0.25) / 0.75 + 0.25, about
        // -0.483, and only then is the offset cleared. Clearing it first would put a released item
        // beside the place where it was shown.
        EXPECT_EQ(holder.GetOffsetX(), c.offsetCleared ? 0.0f : 0.5f);
        EXPECT_EQ(holder.GetOffsetY(), c.offsetCleared ? 0.0f : 0.25f);
    }
}

TEST_F(FlightHolderTest, PausingTheAppReleasesTheHeldItemWhereTheHolderLastSawThePointer)
{
    FlightManager& flight = SetUpFlight(7);
    ItemHolder& holder = *flight.GetItemHolder();
    testing::internal::CaptureStdout();
    flight.InitItemHolder(kHolderScript);
    GameplayManager::SetState(GameplayManager::kLevelRunning);
    Orvane::CMappedInput input;
    // With no offset this converts to x = 0.75 / 0.75 = 1 and y = (-1 + 0.25) / 0.75 = -1, the
    // place printed for the press.
    Fill(input, {43}, 0.75f, -1.0f);
    flight.CheckInput(input);
    EXPECT_TRUE(holder.IsActive());
    // A move to (0, 0.5), which converts to (0, 1). This is the last place the holder sees before
    // the pause.
    Fill(input, {50}, 0.0f, 0.5f);
    flight.CheckInput(input);

    Skyhaul::Event& pause = BusEvent("PAUSE_APP");
    EXPECT_TRUE(flight.AcceptsEvent(pause.GetType()));
    // The pause carries no pointer of its own, so the release has to use the holder's last one and
    // leave it unchanged.
    EXPECT_EQ(flight.HandleEvent(pause), 3);
    EXPECT_FALSE(holder.IsActive());
    EXPECT_FLOAT_EQ(holder.GetPointerX(), 0.0f);
    EXPECT_FLOAT_EQ(holder.GetPointerY(), 1.0f);

    // Outside a running level there is nothing to let go.
    holder.SetActive(true);
    GameplayManager::SetState(GameplayManager::kLevelRunning | GameplayManager::kPaused);
    flight.HandleEvent(pause);
    EXPECT_TRUE(holder.IsActive());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ItemHolder: Init\nItemHolder: pressed at 1.000,-1.000\n"
              "ItemHolder: released at 0.000,1.000 after 1 moves\n");
}
}
}

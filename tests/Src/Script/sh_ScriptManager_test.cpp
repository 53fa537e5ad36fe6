// The game's script manager over the engine's script module and the packed game volume: the callbacks
// and the "ScriptManager" table's hooks around a flight, the global scripts run again in each flight,
// the names removed with their environment, the globals of every environment, scripts run by name or
// file, and the library's hooks.
#include "Src/Script/sh_ScriptManager.h"

#include "Core/Utilities/Lua/sh_LuaLoggingHelper.h"
#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Core/Utilities/Text/sh_TextHelper.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Src/GameAssetsRig.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orvane::LuaState;
using Skyhaul::ScriptManager;

// The engine's base scripts from the system volume and a marker that counts its runs in each state.
constexpr const char* kTestResources = R"(<Resources>
    <Directory Path="System\Scripts\" ExplicitDir="True">
        <Script Name="Script:System.Scripts.Utils" FileName="Utils"/>
        <Script Name="Script:System.Scripts.Math" FileName="Math"/>
    </Directory>
    <Directory Path="Scripts\Test\" ExplicitDir="True">
        <Script Name="Script:Test.Marker" FileName="Marker"/>
    </Directory>
</Resources>
)";
// An unset global counts as 0, so the first run in any state gives 1. A reading of 1 after a
// change of environment means a fresh state that ran the script once; 2 means the same state ran
// it twice.
constexpr const char* kMarkerScript = "markerRuns = (markerRuns or 0) + 1\n";
// Must match the name given to the script in kTestResources.
constexpr const char* kMarker = "Script:Test.Marker";

// What the callbacks, and the scripts through print, report, in order.
struct Journal
{
    std::vector<std::string> lines;

    // Strips one trailing newline, so that printed lines compare equal to the plain strings the
    // tests expect.
    void Print(const char* line)
    {
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(text);
    }
    void Error(const char* message, const Orvane::LuaObject*)
    {
        // The prefix lets a test search the journal for lines that begin with "error", since a
        // failed script call does not fail the test by itself.
        lines.push_back(std::string("error ") + message);
    }
    // Hands over the lines and leaves the journal empty, so each check covers just what happened
    // since the previous one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    // The engine drops what scripts print unless the state has a callback.
    void ListenToCurrentState()
    {
        const Orvane::FunctionMember<void, Journal, const char*> print(this, &Journal::Print);
        LuaState::SetPrintCallback(&print);
    }
};

// A component's three callbacks; the first one also makes each new state's prints heard.
struct Component
{
    Journal* journal;
    std::string name;
    // True for one component only, as a single listener per new state is enough.
    bool listens;

    void Created(int32_t id)
    {
        // Listening starts while the flight's state is being created, before its common scripts
        // run. What those scripts print, such as the "Init userdata" of the hooks test, would
        // otherwise be lost.
        if (listens)
            journal->ListenToCurrentState();
        journal->lines.push_back("create " + name + " " + std::to_string(id));
    }
    void Resumed(int32_t id) { journal->lines.push_back("resume " + name + " " + std::to_string(id)); }
    void Destroyed(int32_t id) { journal->lines.push_back("destroy " + name + " " + std::to_string(id)); }
};

// Sets up the game without a window, with a temporary volume in front of its own, and a manager
// that is constructed but not yet initialised. Components A and B record each callback in the
// journal, so tests can compare the exact order of events.
class ScriptManagerTest : public testing::Test, protected TestSupport::HeadlessGameRig
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        // The files must exist before the resource lists are loaded. Files() is called from SetUp
        // and not from a constructor, so an override in a derived fixture takes effect.
        for (const auto& [path, text] : Files())
            m_Dir.WriteFile(path, text);
        // Failed calls reach the journal instead of ending the test.
        const Orvane::FunctionMember<void, Journal, const char*, const Orvane::LuaObject*> error(
            &m_Journal, &Journal::Error);
        ASSERT_NO_FATAL_FAILURE(SetUpGame(&error));
        // Covers the global state, for which no create callback runs; flight states are covered by
        // component A.
        m_Journal.ListenToCurrentState();
        // The test's list brings in the marker, which is not among the game's own scripts.
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                    {"Config/TestScripts.res", "TestScripts"}});

        m_Manager = std::make_unique<ScriptManager>(0, nullptr, 0);
        // A is added before B, and the expected journals depend on that order. Neither is given an
        // owner.
        for (Component& component : m_Components) {
            using Callback = Orvane::FunctionMember<void, Component, int32_t>;
            m_Manager->AddOnCreateCallback(Callback(&component, &Component::Created));
            m_Manager->AddOnResumeCallback(Callback(&component, &Component::Resumed));
            m_Manager->AddOnDestroyCallback(Callback(&component, &Component::Destroyed));
        }
    }

    void TearDown() override
    {
        // The manager and the context go before the game's modules they work on.
        m_Manager.reset();
        m_GameContext.reset();
        TearDownGame();
        Skyhaul::StateChanger::ResetStates();
    }

    // Files of the temporary volume, which lies in front of the game's.
    virtual std::map<std::string, std::string> Files() const
    {
        return {{"Config/TestScripts.res", kTestResources}, {"Scripts/Test/Marker.lua", kMarkerScript}};
    }

    // Kept out of SetUp so that a test can prepare something first, such as capturing the output
    // or creating a game context.
    void Start() { m_Manager->Init(nullptr, nullptr); }

    void RunFlight()
    {
        m_Manager->EnterFlightEnvironment();
        RunFlightEnd();
    }
    // As the flight state's Leave does it.
    void RunFlightEnd()
    {
        // The order matters: the flight's names are cleared while its state is still the current
        // one, then the state is left, and only after that does the global one resume.
        m_Manager->ClearFlightObjects();
        m_Manager->LeaveFlightEnvironment();
        m_Manager->ResumeGlobalEnvironment();
    }

    // Runs a chunk in the current state; false when it fails.
    bool Run(const std::string& chunk) const
    {
        lua_State* l = LuaState::GetCurrent()->m_Interpreter;
        // A chunk that does not compile and one that fails when run both leave a single message on
        // the stack, which the pop below removes. On success nothing is returned, so the stack is
        // level either way.
        if (luaL_loadstring(l, chunk.c_str()) != LUA_OK || lua_pcall(l, 0, 0, 0) != LUA_OK) {
            lua_pop(l, 1);
            return false;
        }
        return true;
    }

    Journal m_Journal;
    Component m_Components[2] = {{&m_Journal, "A", true}, {&m_Journal, "B", false}};
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    // Only one manager should be at work at a time. Tests that initialise a game context, which
    // brings its own, reset this one first.
    std::unique_ptr<ScriptManager> m_Manager;
};

TEST_F(ScriptManagerTest, AFlightCreatesWithOneDestroysInReverseAndResumesWithZero)
{
    Start();
    // Kept for comparison: the module hands out another script manager during the flight and must
    // return to this one afterwards.
    Orvane::CScriptManager* global = m_Module->GetScriptManager();
    // Initialising the global environment calls none of the component callbacks.
    EXPECT_EQ(m_Journal.Take(), std::vector<std::string>{});

    m_Manager->EnterFlightEnvironment();
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"create A 1", "create B 1"}));
    EXPECT_TRUE(m_Manager->IsInFlight());
    EXPECT_EQ(m_Manager->GetHookArgument(), ScriptManager::kFlightEnvironment);
    ASSERT_NE(m_Module->GetScriptManager(), global);
    // GetLuaState follows the environment, so a pointer to a state taken before a flight must not
    // be taken for the current one during it.
    EXPECT_EQ(m_Manager->GetLuaState(), &m_Module->GetScriptManager()->m_State);

    m_Manager->ClearFlightObjects();
    m_Manager->LeaveFlightEnvironment();
    // Destruction runs in reverse order of registration, so what was added later and may build on
    // earlier components goes first.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"destroy B 1", "destroy A 1"}));
    // The flight is already over here, although the global environment is not resumed until the
    // next call.
    EXPECT_FALSE(m_Manager->IsInFlight());

    m_Manager->ResumeGlobalEnvironment();
    // Resuming goes in the order of registration again and passes 0, the global environment.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"resume A 0", "resume B 0"}));
    EXPECT_EQ(m_Manager->GetHookArgument(), ScriptManager::kGlobalEnvironment);
    EXPECT_EQ(m_Module->GetScriptManager(), global);
    EXPECT_EQ(LuaState::GetCurrent(), &global->m_State);
    EXPECT_EQ(m_Manager->GetLuaState(), &global->m_State);
}

// Callbacks can be added with an owner and later removed by it, all three lists at once.
TEST_F(ScriptManagerTest, RemovingAnOwnersCallbacksLeavesEveryOtherCallback)
{
    Start();
    // Two further components, each its own owner; A and B have none.
    Component gone{&m_Journal, "gone", false}, kept{&m_Journal, "kept", false};
    using Callback = Orvane::FunctionMember<void, Component, int32_t>;
    for (Component* component : {&gone, &kept}) {
        m_Manager->AddOnCreateCallback(Callback(component, &Component::Created), component);
        m_Manager->AddOnResumeCallback(Callback(component, &Component::Resumed), component);
        m_Manager->AddOnDestroyCallback(Callback(component, &Component::Destroyed), component);
    }
    m_Manager->RemoveCallbacks(&gone);
    // The callbacks added without an owner are nobody's to remove.
    m_Manager->RemoveCallbacks(nullptr);
    // A full flight goes through all three lists. "gone" must be missing from each, while A and B
    // survive the removal with a null owner.
    RunFlight();
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"create A 1", "create B 1", "create kept 1",
                                                          "destroy kept 1", "destroy B 1", "destroy A 1",
                                                          "resume A 0", "resume B 0", "resume kept 0"}));
}

TEST_F(ScriptManagerTest, TheCommonScriptsNameTheirEnvironmentInTheLog)
{
    // Capturing begins before Start, because the global environment's line is written while the
    // manager initialises.
    testing::internal::CaptureStdout();
    Start();
    RunFlight();
    const std::string output = testing::internal::GetCapturedStdout();
    const size_t global = output.find("ScriptManager: common scripts running in the global environment\n");
    const size_t flight = output.find("ScriptManager: common scripts running in the flight environment\n");
    EXPECT_NE(global, std::string::npos) << output;
    EXPECT_NE(flight, std::string::npos) << output;
    // The global scripts come first, then their second run for the flight.
    EXPECT_LT(global, flight) << output;
    // The two log lines go to standard output and not through the scripts' print callback, so the
    // journal holds the component calls alone.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"create A 1", "create B 1", "destroy B 1",
                                                          "destroy A 1", "resume A 0", "resume B 0"}));
}

TEST_F(ScriptManagerTest, GlobalScriptsRunAgainInEachFlightAndFlightNamesGoWithTheFlight)
{
    Start();
    // The names the manager has on record right after Init.
    const std::set<std::string> startNames = {"List", "ScriptManager", "UpgradeHelper"};
    EXPECT_EQ(m_Manager->GetGlobalObjectNames(), startNames);
    // More scripts than names: a script is recorded even when it has no table name to go with it.
    // This is the list each flight runs again.
    EXPECT_EQ(m_Manager->GetGlobalScripts().size(), 7u);
    ASSERT_NE(m_Manager->ExecuteGlobalScript(kMarker, ""), nullptr);
    EXPECT_EQ(m_Manager->GetGlobalObjectNames(), startNames) << "an empty name records none";
    EXPECT_EQ(m_Manager->GetGlobalScripts().size(), 8u);
    EXPECT_EQ(Eval("markerRuns"), "1");

    m_Manager->EnterFlightEnvironment();
    // The flight's new state ran the recorded marker itself, so its own count is 1. Had the state
    // been shared with the global environment, a second run would have given 2.
    EXPECT_EQ(Eval("markerRuns"), "1");
    EXPECT_EQ(Eval("SaveHelper"), "nil");
    // Runs in the flight's state and records the name for that flight only.
    ASSERT_NE(m_Manager->ExecuteFlightScript("Script:CommonScripts.SaveHelper", "SaveHelper"), nullptr);
    EXPECT_EQ(m_Manager->GetPhase(), 2);
    EXPECT_EQ(Eval("type(SaveHelper)"), "table");
    EXPECT_EQ(m_Manager->GetFlightObjectNames(), std::set<std::string>{"SaveHelper"});
    m_Manager->ClearFlightObjects();
    // Clearing sets the recorded globals to nil in the flight's state, besides emptying the list
    // of names, and takes the phase from 2 back to 1.
    EXPECT_EQ(Eval("SaveHelper"), "nil");
    EXPECT_TRUE(m_Manager->GetFlightObjectNames().empty());
    EXPECT_EQ(m_Manager->GetPhase(), 1);
    m_Manager->LeaveFlightEnvironment();
    m_Manager->ResumeGlobalEnvironment();
    EXPECT_EQ(Eval("markerRuns"), "1") << "the global state ran it once";
    // Running the scripts again for the flight must not record them again; otherwise the list
    // would grow with each flight.
    EXPECT_EQ(m_Manager->GetGlobalScripts().size(), 8u);
    EXPECT_EQ(m_Manager->GetGlobalObjectNames(), startNames);

    // The next flight's fresh state gets the global scripts again, the flight script not.
    m_Manager->EnterFlightEnvironment();
    EXPECT_EQ(Eval("markerRuns"), "1");
    EXPECT_EQ(Eval("type(List) == 'table' and type(UpgradeHelper) == 'table' and SaveHelper == nil"), "true");
    // Asked for again, the flight script runs in this state, which has not run it; a script the state
    // ran already does not run again.
    ASSERT_NE(m_Manager->ExecuteFlightScript("Script:CommonScripts.SaveHelper", "SaveHelper"), nullptr);
    EXPECT_EQ(Eval("type(SaveHelper)"), "table");
    // Returns the script although it does not run it, so a result that is not null does not mean
    // the code ran just now.
    ASSERT_NE(m_Manager->ExecuteFlightScript(kMarker, ""), nullptr);
    EXPECT_EQ(Eval("markerRuns"), "1");
    RunFlightEnd();
    // Failed script calls only reach the journal, so the test has to look for them here.
    for (const std::string& line : m_Journal.Take())
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
}

TEST_F(ScriptManagerTest, EveryEnvironmentHasTheGameGlobalsAndAFlightsHasTheEngineHelpers)
{
    m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    // A test before may leave the matrices dirty; recomputed during Start they would no longer match
    // the globals.
    KettleCore::Render::MatrixUpdater::RecomputeMatrices();
    // The matrices are settled by now, so the values the globals receive are those that the checks
    // read below.
    Start();
    char scale[96];
    // Writes the renderer's current values into a Lua expression, which each environment's globals
    // are then compared with.
    std::snprintf(scale, sizeof scale, "system.WorldScale == %.9g and system.WorldOffset == %.9g",
                  static_cast<double>(KettleCore::Render::MatrixUpdater::GetWorldScale().y),
                  static_cast<double>(KettleCore::Render::MatrixUpdater::GetWorldOffset()));
    const std::vector<std::string> everywhere = {
        "system.Master == true and system.Production == true",
        "system.NewRender == true and system.USE_IOSHD == true",
        "system.IsSmallScreen == true",
        scale,
    };
    // The same checks serve both environments, since a flight's state is new and must be given
    // each of these globals and the error handler again.
    const auto checkGlobals = [&](const char* environment) {
        SCOPED_TRACE(environment);
        for (const std::string& check : everywhere)
            EXPECT_EQ(Eval(check), "true") << check;
        EXPECT_EQ(*LuaState::GetErrorHandler(), &KettleCore::Utilities::LuaLoggingHelper::CaptureStack);
    };
    checkGlobals("global");

    m_Manager->EnterFlightEnvironment();
    checkGlobals("flight");
    // Without an application there is no layout helper or start state to hand over.
    EXPECT_EQ(Eval("type(system.RenderObjectHelper.CastToContainer)"), "function");
    EXPECT_EQ(Eval("system.LayoutHelper == nil and system.AppStart == nil"), "true");
    // Functions of the scripts are there in the flight too: 5 limited to the range 0 to 3 gives 3.
    EXPECT_EQ(Eval("type(printf) == 'function' and math.clamp(5, 0, 3) == 3"), "true");
    RunFlightEnd();
}

TEST_F(ScriptManagerTest, ScriptsRunByNameOrFileAreNotRecorded)
{
    Start();
    EXPECT_TRUE(m_Manager->HasScript(kMarker));
    // Being known and having run are separate questions: the marker exists from the start but has
    // not been executed yet.
    EXPECT_FALSE(m_Manager->HasScript("Script:Test.Missing"));
    EXPECT_FALSE(m_Manager->IsScriptExecuted(kMarker));
    Orvane::CScript* marker = m_Manager->ExecuteScript(kMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(m_Manager->IsScriptExecuted(kMarker));
    // The second call returns the same object without running it, so callers may ask for a script
    // repeatedly.
    EXPECT_EQ(m_Manager->ExecuteScript(kMarker), marker);
    EXPECT_EQ(Eval("markerRuns"), "1") << "a script that ran is not run again";
    EXPECT_EQ(m_Manager->ExecuteScript("Script:Test.Missing"), nullptr);

    // Running a file differs in two ways: the caller owns the returned script, and it runs each
    // time, which takes the count from 1 to 2.
    std::unique_ptr<Orvane::CScript> file(m_Manager->RunScriptFile("Scripts/Test/Marker.lua"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Eval("markerRuns"), "2");
    EXPECT_EQ(m_Manager->RunScriptFile("Scripts/Test/Missing.lua"), nullptr);
    // Still the seven scripts from Init. Neither way of running a script records it, so a flight
    // will not repeat them.
    EXPECT_EQ(m_Manager->GetGlobalScripts().size(), 7u);
}

TEST_F(ScriptManagerTest, ScriptsAndTheLibraryReachTheInstanceUntilItIsDestroyed)
{
    Start();
    // The table's Init kept the manager's handle.
    EXPECT_EQ(Eval("ScriptManager.cpp:ExecuteScript('Script:Test.Missing')"), "nil");
    // The marker defines no global called Marker. The name is recorded all the same, because the
    // manager does not check that the script created it.
    EXPECT_EQ(Eval("type(ScriptManager.cpp:ExecuteGlobalScript('" + std::string(kMarker) + "', 'Marker'))"),
              "userdata");
    EXPECT_EQ(m_Manager->GetGlobalObjectNames().count("Marker"), 1u);
    // Works outside a flight as well; the name waits in the flight's list until that is cleared.
    EXPECT_TRUE(Run("ScriptManager.cpp:AddLuaFlightObject('Cart')"));
    EXPECT_EQ(m_Manager->GetFlightObjectNames(), std::set<std::string>{"Cart"});

    const KettleCore::Utilities::ScriptHooks& hooks = KettleCore::Utilities::GetScriptHooks();
    ASSERT_NE(hooks.executeGlobalScript, nullptr);
    // The library runs scripts through this hook without knowing the manager, and the names end up
    // in the same list as those recorded by scripts.
    EXPECT_NE(hooks.executeGlobalScript("Script:CommonScripts.SaveHelper", "SaveHelper"), nullptr);
    EXPECT_EQ(m_Manager->GetGlobalObjectNames().count("SaveHelper"), 1u);
    // Added last through the hooks, so it is created and resumed after A and B but destroyed
    // before them.
    Component late{&m_Journal, "late", false};
    hooks.addOnCreateCallback(Orvane::FunctionMember<void, Component, int32_t>(&late, &Component::Created));
    hooks.addOnResumeCallback(Orvane::FunctionMember<void, Component, int32_t>(&late, &Component::Resumed));
    hooks.addOnDestroyCallback(
        Orvane::FunctionMember<void, Component, int32_t>(&late, &Component::Destroyed));
    RunFlight();
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"create A 1", "create B 1", "create late 1",
                                                          "destroy late 1", "destroy B 1", "destroy A 1",
                                                          "resume A 0", "resume B 0", "resume late 0"}));

    // The global names go with the manager.
    EXPECT_EQ(Eval("type(List) == 'table' and type(Marker) == 'nil' and type(SaveHelper) == 'table'"),
              "true");
    // Destroying the manager sets the recorded global names to nil, including those added by a
    // script or through a hook.
    m_Manager.reset();
    EXPECT_EQ(Eval("List == nil and UpgradeHelper == nil and SaveHelper == nil and ScriptManager == nil"),
              "true");
    // The hooks are emptied along with the manager, so the library finds null here and not a
    // function that leads to a destroyed object.
    EXPECT_EQ(KettleCore::Utilities::GetScriptHooks().executeGlobalScript, nullptr);
    EXPECT_EQ(ScriptManager::GetInstance(), nullptr);
}

// A "ScriptManager" table of the shadowing volume that reports its hooks and lacks some of them.
constexpr const char* kPartialTable = R"(ScriptManager = {}
function ScriptManager:Init(cpp) print('Init ' .. type(cpp)) end
function ScriptManager:OnCreate(id) print('OnCreate ' .. id) end
function ScriptManager:OnPause(id) print('OnPause ' .. id) end
function ScriptManager:OnDestroy(id) print('OnDestroy ' .. id) end
function ScriptManager:Update(dt) print('Update ' .. dt) end
function collectgarbageStop(globals) print('collectgarbageStop ' .. tostring(globals == _G)) end
)";

// Same set-up as the base, but the game's own ScriptManager script is hidden by a small table that
// prints its calls.
class ScriptManagerHooksTest : public ScriptManagerTest
{
protected:
    std::map<std::string, std::string> Files() const override
    {
        std::map<std::string, std::string> files = ScriptManagerTest::Files();
        // The temporary volume lies in front, so a file of the same path takes the place of the
        // packed one.
        files["Scripts/CommonScripts/ScriptManager.lua"] = kPartialTable;
        return files;
    }
};

TEST_F(ScriptManagerHooksTest, HooksGetTheEnvironmentAndMissingOnesAreSkipped)
{
    Start();
    // Init receives the manager's handle first, then OnCreate gets 0 for the global environment.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"Init userdata", "OnCreate 0"}));
    m_Manager->Update(0.5f);
    m_Manager->CollectGarbageStop();
    // The collector hook is a plain global function and not a member of the table; its argument is
    // the table of globals. The time steps used here are exact in binary, so their printed text is
    // exact too.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"Update 0.5", "collectgarbageStop true"}));

    m_Manager->EnterFlightEnvironment();
    m_Manager->Update(0.25f);
    // The order on entering: the global table is paused with 0, the components are told of the new
    // state, and only then does that state's own table get Init and OnCreate with 1.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"OnPause 0", "create A 1", "create B 1",
                                                          "Init userdata", "OnCreate 1", "Update 0.25"}));
    // No RemoveLuaGlobalObject: the names are dropped all the same.
    m_Manager->AddLuaFlightObject("Cart");
    // The table lacks the function for removing a name, which must not keep the list from being
    // emptied.
    m_Manager->ClearFlightObjects();
    EXPECT_TRUE(m_Manager->GetFlightObjectNames().empty());
    m_Manager->LeaveFlightEnvironment();
    // No OnResume.
    m_Manager->ResumeGlobalEnvironment();
    // The components are told before the table's OnDestroy. The missing OnResume prints nothing
    // and raises no error, which would have shown up here.
    EXPECT_EQ(m_Journal.Take(), (std::vector<std::string>{"destroy B 1", "destroy A 1", "OnDestroy 1",
                                                          "resume A 0", "resume B 0"}));
    // Updates reach the global table again without another Init, since its state was kept during
    // the flight.
    m_Manager->Update(0.125f);
    EXPECT_EQ(m_Journal.Take(), std::vector<std::string>{"Update 0.125"});
}

using ScriptManagerDeathTest = ScriptManagerTest;

TEST_F(ScriptManagerDeathTest, EnteringASecondFlightEnvironmentIsFatal)
{
    // With this style the child process starts the test program afresh and runs the test up to the
    // death statement, so the set-up is repeated there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Start();
    m_Manager->EnterFlightEnvironment();
    // The second call happens only in the child. The test's own process stays in its first flight
    // and goes on to TearDown.
    EXPECT_DEATH(m_Manager->EnterFlightEnvironment(), "ScriptManager: a flight environment exists already");
}

// The table's SetPhrase hands on every value with their count, a nil among them too, which stops the
// program as the helper reads it.
TEST_F(ScriptManagerDeathTest, TheTextHelperTablePassesThePhrasesValuesWithTheirCount)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The context creates its own manager, so the fixture's has to go first.
    m_Manager.reset();
    m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    m_GameContext->Init();
    Orvane::Layout::CTextObject text(nullptr);
    lua_State* l = LuaState::GetCurrent()->m_Interpreter;
    Orvane::LuaExposed<Orvane::Layout::IObject>::Push(l, &text);
    lua_setglobal(l, "text");
    // The same call with numbers and a string succeeds, so the death below comes from the nil
    // alone.
    EXPECT_TRUE(Run("TextHelper:SetPhrase(text, 0, 'NOT_A_PHRASE', 1, 'two', 3.5)"));
    // With the nil in the middle the count is still 3. Were the values counted up to the first
    // nil, the helper would see just the 1 and never meet it.
    EXPECT_DEATH(Run("TextHelper:SetPhrase(text, 0, 'NOT_A_PHRASE', 1, nil, 3)"),
                 "SetPhraseRenderObj_Lua arg must be number, string");
    // The script's global refers to an object on this function's stack, so it is cleared before
    // that object is destroyed.
    ASSERT_TRUE(Run("text = nil"));
}
}

// The settings object, the game context and the text helper run their script tables through the
// context's own script manager and hand themselves to them again in a flight's environment, where their
// scripts ran anew.
TEST_F(ScriptManagerTest, TheSettingsAndTheContextBindTheirTablesInEveryEnvironment)
{
    m_Manager.reset();
    m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    m_GameContext->Init();
    ScriptManager* scripts = m_GameContext->GetScriptManager();
    ASSERT_EQ(ScriptManager::GetInstance(), scripts);
    // Each expression goes through a table's handle to its C++ object, so it fails when a table
    // exists but was not bound. The number check, for example, expects -1234567 to come back
    // grouped in threes.
    const auto checkBound = [&](const char* environment) {
        SCOPED_TRACE(environment);
        EXPECT_EQ(Eval("SaveHelper.cpp:GetTipOccurrenceCount(3, 5)"), "0");
        EXPECT_EQ(Eval("type(GameContext.context:GetCurrentState())"), "string");
        EXPECT_EQ(Eval("type(system.RenderObjectHelper.CastToContainer)"), "function");
        EXPECT_EQ(Eval("TextHelper.object:GetNumberPlacementText(-1234567)"), "-1,234,567");
        EXPECT_EQ(Eval("getmetatable(ResourceManager.cpp).__type"), "KettleCore::Utilities::ResourceManager");
    };
    ASSERT_NE(m_GameContext->GetTextHelper(), nullptr);
    EXPECT_EQ(KettleCore::Utilities::TextHelper::GetInstance(), m_GameContext->GetTextHelper());
    checkBound("global");
    const std::set<std::string> names = scripts->GetGlobalObjectNames();
    EXPECT_TRUE(names.count("SaveHelper") && names.count("GameContext") && names.count("TextHelper") &&
                names.count("ResourceManager"));

    // Wiping the tables in the global state ensures that what the flight sees was created in its
    // own state. That they are still nil after the flight shows that the binding did not reach
    // back.
    ASSERT_TRUE(Run("SaveHelper = nil GameContext = nil TextHelper = nil ResourceManager = nil"));
    scripts->EnterFlightEnvironment();
    checkBound("flight");
    scripts->ClearFlightObjects();
    scripts->LeaveFlightEnvironment();
    scripts->ResumeGlobalEnvironment();
    EXPECT_EQ(Eval("SaveHelper"), "nil") << "the global environment keeps its own tables";
    for (const std::string& line : m_Journal.Take())
        EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
    m_GameContext.reset();
    // The context owns the text helper, so the instance pointer must be cleared with it and not
    // left pointing at a destroyed object.
    EXPECT_EQ(KettleCore::Utilities::TextHelper::GetInstance(), nullptr);
}

// UI actions and the registry: callables that get the action's own parameters, copies that keep
// their parameters apart, scripts run again on each execution, factories and actions by exact name,
// the default unit class moving its factory, and duplicate factory names refused.
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Button.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace Orvane;
using namespace Orvane::UI;

namespace
{
// Stands in for the object an action calls. FunctionMember holds only a pointer to it, so a
// Recorder has to outlive the actions that may still execute. Each call is stored as
// "active>target", so an unset active unit shows up as ">Shop".
struct Recorder
{
    std::vector<std::string> calls;
    // Writes "seen" back through the pointer it was given. The test later reads that text from the
    // action itself, which works only if the action hands over its own parameters and not a
    // temporary.
    void Take(ActionParameters* parameters)
    {
        calls.push_back(std::string(parameters->GetActiveUnit()) + ">" + parameters->GetTargetUnit());
        parameters->SetArguments("seen");
    }
};
using RecorderCall = FunctionMember<void, Recorder, ActionParameters*>;

// A unit factory that reports its own destruction. It counts through a pointer to the test's int,
// so that int must outlive the registry holding the factory.
class CountingFactory : public GenericTypedFactory<Unit, BasicUnit>
{
public:
    explicit CountingFactory(int* deleted) : m_Deleted(deleted) {}
    ~CountingFactory() override { ++*m_Deleted; }

private:
    int* m_Deleted;
};
}

TEST(UIAction, CallableGetsTheActionsOwnParametersAndCopiesKeepThemApart)
{
    Recorder recorder;
    // The call stays with the test; the action takes a clone, which is why one local object can
    // serve several actions.
    const RecorderCall call(&recorder, &Recorder::Take);
    Action registered(&call);
    registered.GetParameters()->SetTargetUnit("Shop");
    // The order matters: the target is set before the copy and the active unit after it. Both
    // therefore carry "Shop" but only the copy carries "Map", which gives "Map>Shop" and then
    // ">Shop".
    Action copy(registered);
    copy.GetParameters()->SetActiveUnit("Map");
    copy.Execute();
    registered.Execute();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Map>Shop", ">Shop"}));
    EXPECT_STREQ(copy.GetParameters()->GetArguments(), "seen") << "the callable may change the parameters";
    EXPECT_NE(copy.GetCallable(), registered.GetCallable()) << "each copy holds its own clone";

    // With neither a callable nor a script, copying must keep the parameters and a null callable,
    // and Execute has to return without doing anything.
    Action empty;
    empty.GetParameters()->SetOrder(7);
    Action emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetCallable(), nullptr);
    EXPECT_EQ(emptyCopy.GetParameters()->GetOrder(), 7u);
    emptyCopy.Execute();
}

TEST(UIAction, ScriptRunsAgainOnEveryExecutionWhenThereIsNoCallable)
{
    TestSupport::TempDir dir;
    CVolumeDir_Ios volume(dir.Path().c_str());
    // The script is loaded below by its bare name, so the temporary folder must be mounted before
    // LoadFromFile.
    Plinth::VirtualFileSystem::Mount(&volume, Plinth::VirtualFileSystem::kMountFront);
    // The global starts as nil, so the first run stores 0 + 1 = 1 and the second 2. A script run
    // just once on load would leave 1.
    dir.WriteFile("Count.lua", "runs = (runs or 0) + 1");
    LuaState::SetCurrentId(1);
    auto state = std::make_unique<LuaState>(true);
    {
        CScript script;
        ASSERT_TRUE(script.LoadFromFile("Count.lua"));
        Action action;
        action.GetParameters()->SetScript(&script);
        action.Execute();
        action.Execute();
        // lua_getglobal pushes the value, so each read is paired with a pop to keep the stack
        // level.
        lua_getglobal(state->m_Interpreter, "runs");
        EXPECT_EQ(lua_tointeger(state->m_Interpreter, -1), 2);
        lua_pop(state->m_Interpreter, 1);

        Recorder recorder;
        const RecorderCall call(&recorder, &Recorder::Take);
        // The script stays set in the parameters. That the counter remains at 2 while the recorder
        // gets one call shows which of the two is chosen.
        action.SetCallable(&call);
        action.Execute();
        lua_getglobal(state->m_Interpreter, "runs");
        EXPECT_EQ(lua_tointeger(state->m_Interpreter, -1), 2) << "a callable wins over the script";
        lua_pop(state->m_Interpreter, 1);
        EXPECT_EQ(recorder.calls.size(), 1u);
    }
    // The Lua state goes first, then the current pointer and id are put back so that a later test
    // in this process does not find them. The volume is a local, so it is unmounted before it goes
    // out of scope.
    state.reset();
    LuaState::SetCurrent(nullptr);
    LuaState::SetCurrentId(0);
    Plinth::VirtualFileSystem::Unmount(&volume);
}

TEST(UIRegistry, NamesMatchExactlyAndASecondActionReplacesTheFirst)
{
    Registry registry;
    registry.RegisterControlFactory("Button", new GenericTypedFactory<Control, Button>());
    EXPECT_NE(registry.GetControlFactory("Button"), nullptr);
    EXPECT_EQ(registry.GetControlFactory("button"), nullptr);

    // Two recorders tell replacement apart from keeping the first action or running both: only the
    // second may receive the call.
    Recorder first;
    Recorder second;
    registry.RegisterAction("Go", RecorderCall(&first, &Recorder::Take));
    Action* kept = registry.RegisterAction("Go", RecorderCall(&second, &Recorder::Take));
    EXPECT_EQ(registry.FindAction("Go"), kept);
    EXPECT_EQ(registry.FindAction("go"), nullptr);
    kept->Execute();
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls.size(), 1u);

    // Removing an unknown name must leave the other entries alone, so the same pointer is still
    // found afterwards.
    registry.UnregisterAction("Absent");
    EXPECT_EQ(registry.FindAction("Go"), kept);
    registry.UnregisterAction("Go");
    EXPECT_EQ(registry.FindAction("Go"), nullptr);
}

TEST(UIRegistry, DefaultUnitFactoryMovesWithTheDefaultClassAndIsDestroyedWhenReplaced)
{
    // Declared outside the block because the last factory writes to it while the registry is being
    // destroyed.
    int deleted = 0;
    {
        Registry registry;
        EXPECT_EQ(registry.GetDefaultUnitFactory(), nullptr);
        auto* engine = new CountingFactory(&deleted);
        registry.SetDefaultUnitFactory(engine);
        EXPECT_EQ(registry.GetUnitFactory("BasicUnit"), engine);

        // Renaming the default class moves the entry: the old name finds nothing, the new one
        // finds the same pointer, and no factory has been deleted.
        registry.SetDefaultUnitClass("Base");
        EXPECT_EQ(registry.GetUnitFactory("BasicUnit"), nullptr);
        EXPECT_EQ(registry.GetUnitFactory("Base"), engine);
        EXPECT_EQ(deleted, 0);

        auto* game = new CountingFactory(&deleted);
        registry.SetDefaultUnitFactory(game);
        EXPECT_EQ(deleted, 1) << "the engine's factory goes";
        EXPECT_EQ(registry.GetUnitFactory("Base"), game);
        // The caller owns the created unit. It has not been through Init, so it still has its
        // placeholder name.
        std::unique_ptr<Unit> unit(registry.GetDefaultUnitFactory()->Create());
        EXPECT_STREQ(unit->GetName(), "Uninitialised");
    }
    EXPECT_EQ(deleted, 2) << "the registry destroys the default through its entry";
}

TEST(UIRegistryDeathTest, DuplicateFactoryNamesAreFatal)
{
    // The statement runs in a child process, so the abort and whatever the half-filled registry
    // holds do not touch this one. The text is matched against what the child prints to stderr.
    EXPECT_DEATH(
        {
            Registry registry;
            registry.RegisterControlFactory("Button", new GenericTypedFactory<Control, Button>());
            registry.RegisterControlFactory("Button", new GenericTypedFactory<Control, Button>());
        },
        "Control factory already registered: Button");
    EXPECT_DEATH(
        {
            Registry registry;
            registry.RegisterUnitFactory("Shop", new GenericTypedFactory<Unit, BasicUnit>());
            registry.RegisterUnitFactory("Shop", new GenericTypedFactory<Unit, BasicUnit>());
        },
        "Unit factory already registered: Shop");
}

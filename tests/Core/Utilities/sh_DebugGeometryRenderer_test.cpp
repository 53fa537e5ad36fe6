// The debug quad store and its script face: ids, corners and byte colours of stored quads, the
// functions called with and without the object and their argument checks, and the object stored as
// the global of every environment the game's script manager creates or resumes until it is shut down.
#include "Core/Utilities/Rendering/sh_DebugGeometryRenderer.h"

#include "Core/Utilities/Lua/sh_ScriptHooks.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaObject.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>

namespace DebugGeometryTests
{
using KettleCore::Utilities::DebugGeometryRenderer;
using KettleCore::Utilities::DebugQuadStore;
using KettleCore::Utilities::ScriptHooks;
using Orvane::LuaObject;
using Orvane::LuaState;

TEST(DebugQuadStore, QuadsKeepTheirCornersUnderCountingIdsAndOnlyAStoredOneTakesAColour)
{
    DebugQuadStore store;
    EXPECT_EQ(store.AddSolidQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}), 0);
    EXPECT_EQ(store.AddSolidQuad({-1, -2}, {3, -4}, {5, 6}, {-7, 8}), 1);
    // Id 7 was never handed out, so the call has to pass without effect; the null from Find shows
    // that no entry was made for it.
    store.SetColor(7, RGBA(1, 2, 3, 4));
    EXPECT_EQ(store.Find(7), nullptr);
    store.SetColor(1, RGBA(10, 20, 30, 40));

    const DebugQuadStore::Quad* first = store.Find(0);
    const DebugQuadStore::Quad* second = store.Find(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The colour set on quad 1 must not reach quad 0, which still has the zero in each channel
    // that a quad carries before its first SetColor.
    EXPECT_EQ(first->colour, RGBA(0, 0, 0, 0));
    EXPECT_EQ(second->colour, RGBA(10, 20, 30, 40));
    // The eight values all differ, so two swapped corners or an x exchanged with a y would show.
    const Vector2 corners[4] = {{-1, -2}, {3, -4}, {5, 6}, {-7, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(second->corners[i].x, corners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(second->corners[i].y, corners[i].y) << "corner " << i;
    }
}

// The hooks the game installs, keeping the callbacks the renderer hands them.
std::unique_ptr<ScriptHooks::EnvironmentCallback> g_OnCreate, g_OnResume, g_OnDestroy;

void KeepOnCreate(const ScriptHooks::EnvironmentCallback& callback)
{
    // Clone returns a new object that the pointer takes over, so the callback can be called after
    // the hook has returned. A second registration replaces the first.
    g_OnCreate.reset(callback.Clone());
}
void KeepOnResume(const ScriptHooks::EnvironmentCallback& callback)
{
    g_OnResume.reset(callback.Clone());
}
void KeepOnDestroy(const ScriptHooks::EnvironmentCallback& callback)
{
    g_OnDestroy.reset(callback.Clone());
}

// Raises(expected, f, ...) asserts that f(...) fails with exactly the message expected.
constexpr const char* kPrelude = R"(
function Raises(expected, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok, 'no error, expected: ' .. expected)
    assert(message == expected, message)
end
function Mismatch(number, type)
    return 'Lua parameter mismatch: parameter number ' .. number .. ', expected of type "' .. type .. '"'
end
)";

// Gives each test its own script module and installs hooks that just keep the callbacks. Creating
// or resuming an environment therefore stores nothing by itself; a test fires the kept callback
// when it wants that step.
class DebugGeometryScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to exist before Run, which reaches the interpreter through it.
        m_Module = std::make_unique<Orvane::CScriptModule>();
        const Orvane::FunctionMember<void, DebugGeometryScripts, const char*, const LuaObject*> onError(
            this, &DebugGeometryScripts::OnChunkError);
        // Turns an error in a chunk into a test failure with the Lua message, where the status
        // checked in Run would give just a number.
        LuaState::SetErrorCallback(&onError);
        ScriptHooks hooks;
        hooks.addOnCreateCallback = &KeepOnCreate;
        hooks.addOnResumeCallback = &KeepOnResume;
        hooks.addOnDestroyCallback = &KeepOnDestroy;
        // Goes before InitScript, which registers its callbacks through these hooks; otherwise the
        // three kept pointers would stay null.
        KettleCore::Utilities::SetScriptHooks(&hooks);
        DebugGeometryRenderer::GetInstance()->InitScript();
        // Defines Raises and Mismatch as globals, so later chunks run in this environment can call
        // them.
        Run(kPrelude);
    }

    void TearDown() override
    {
        // Runs while the module and its interpreter still exist, because shutting down also
        // detaches the handle that scripts hold. After the last test this is a second call.
        DebugGeometryRenderer::Shutdown();
        KettleCore::Utilities::SetScriptHooks(nullptr);
        // These pointers live at namespace scope, so a clone left here would reach the next test
        // and satisfy its null checks even if nothing had been registered.
        g_OnCreate.reset();
        g_OnResume.reset();
        g_OnDestroy.reset();
        m_Module.reset();
        // Leaves no current state behind from the module just deleted.
        LuaState::SetCurrent(nullptr);
    }

    void OnChunkError(const char* message, const LuaObject*) { ADD_FAILURE() << message; }

    void Run(const char* chunk)
    {
        // Looked up on each call because the current manager can change: after CreateScriptManager
        // the same Run acts on the new environment.
        LuaState& state = m_Module->GetScriptManager()->m_State;
        EXPECT_EQ(state.RunString(chunk, "test", 0), 0);
        // An empty stack shows that neither the chunk nor a bound function or callback before it
        // left a value behind.
        EXPECT_EQ(lua_gettop(state.m_Interpreter), 0);
    }

    // A quad id handed back by a script in the global "id".
    int32_t GlobalId(const char* name)
    {
        lua_State* l = m_Module->GetScriptManager()->m_State.m_Interpreter;
        lua_getglobal(l, name);
        // A missing or non-numeric global also gives 0, which is a valid quad id, so the script
        // itself asserts that its id is an integer.
        const auto id = static_cast<int32_t>(lua_tointegerx(l, -1, nullptr));
        // Takes the value off again, as the next Run expects an empty stack.
        lua_pop(l, 1);
        return id;
    }

    std::unique_ptr<Orvane::CScriptModule> m_Module;
};

TEST_F(DebugGeometryScripts, ScriptsAddQuadsAndRecolourThemInBytesWithOrWithoutTheObject)
{
    // The dot calls pass just the arguments, while the colon calls put the object in front of
    // them; both forms must reach the same function. The ids are assigned without "local" so that
    // GlobalId can read them, and are compared with each other instead of with fixed numbers.
    Run(R"(
        local geometry = system.DebugGeometryRenderer
        assert(getmetatable(geometry).__type == 'KettleCore::Utilities::DebugGeometryRenderer')
        first = geometry.AddSolidQuad({x = 1, y = 2}, {x = 3, y = 4}, {x = 5, y = 6}, {x = 7, y = 8})
        second = geometry:AddSolidQuad({x = 0, y = 0}, {x = 1, y = 0}, {x = 1, y = 1}, {x = 0, y = 1})
        assert(math.type(first) == 'integer' and second == first + 1)
        geometry.SetColor(first, {r = 10, g = 20, b = 30, a = 40})
        geometry:SetColor(second, {r = 255, g = 257, b = -1, a = 0})
        geometry.SetColor(second + 1, {r = 1, g = 1, b = 1, a = 1})
    )");
    const DebugQuadStore& quads = DebugGeometryRenderer::GetQuads();
    const DebugQuadStore::Quad* first = quads.Find(GlobalId("first"));
    const DebugQuadStore::Quad* second = quads.Find(GlobalId("second"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Recolouring the id after the last one must not create a quad.
    EXPECT_EQ(quads.Find(GlobalId("second") + 1), nullptr);
    EXPECT_EQ(first->colour, RGBA(10, 20, 30, 40));
    // Channels keep their low byte: 257 becomes 257 - 256 = 1, and -1 becomes 255.
    EXPECT_EQ(second->colour, RGBA(255, 1, 255, 0));
    const Vector2 corners[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(first->corners[i].x, corners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(first->corners[i].y, corners[i].y) << "corner " << i;
    }
}

TEST_F(DebugGeometryScripts, ABadArgumentRaisesTheMismatchNamingItsType)
{
    // Parameters are numbered without the object. With geometry in front, 'corner' is the fifth
    // Lua argument but is reported as number 4, and 255 is the third but is reported as number 2.
    Run(R"(
        local geometry = system.DebugGeometryRenderer
        local v = {x = 0, y = 0}
        Raises(Mismatch(3, 'Vector2'), geometry.AddSolidQuad, v, v, 5, v)
        Raises(Mismatch(4, 'Vector2'), geometry.AddSolidQuad, geometry, v, v, v, 'corner')
        Raises(Mismatch(1, 'int'), geometry.SetColor, 'first', {r = 1, g = 1, b = 1, a = 1})
        Raises(Mismatch(2, 'RGBA'), geometry.SetColor, geometry, 0, 255)
    )");
}

TEST_F(DebugGeometryScripts, EveryNewEnvironmentAndTheResumedGlobalOneGetTheObjectAgain)
{
    ASSERT_NE(g_OnCreate, nullptr);
    ASSERT_NE(g_OnResume, nullptr);
    ASSERT_NE(g_OnDestroy, nullptr);
    Orvane::CScriptManager* global = m_Module->GetScriptManager();
    // The new manager becomes the current one, so the next chunk sees an environment in which
    // nothing has stored the object yet.
    Orvane::CScriptManager* flight = m_Module->CreateScriptManager();
    Run("assert(system.DebugGeometryRenderer == nil)");
    g_OnCreate->Call(1);
    Run("assert(getmetatable(system.DebugGeometryRenderer).__type == "
        "'KettleCore::Utilities::DebugGeometryRenderer')");
    // The destroy callback must leave the global in place while the renderer is still alive.
    g_OnDestroy->Call(1);
    Run("assert(system.DebugGeometryRenderer ~= nil)");
    m_Module->DeleteScriptManager(flight);

    // Makes the first manager current again, so the following chunks and the resume callback act
    // on its environment.
    m_Module->SetScriptMan(global);
    // Removes the object stored by InitScript, so the check below can pass only if the resume
    // callback stores it again.
    Run("system.DebugGeometryRenderer = nil");
    g_OnResume->Call(0);
    Run("assert(system.DebugGeometryRenderer.AddSolidQuad ~= nil)");

    // A callback that outlives the object stores nothing, and the handle scripts hold is detached.
    DebugGeometryRenderer::Shutdown();
    g_OnResume->Call(0);
    // The global was filled by the resume before the shutdown. A live object would show the
    // metatable whose __type is checked above.
    Run("assert(getmetatable(system.DebugGeometryRenderer) == nil)");
}
}

// Which "LayoutHelper" scripts see in the global and in a flight's environment, with the game
// context's common scripts from the packed game volume: the engine's helper lives in the "system"
// table, the core helper's script table is the global of that name, and the flight's fresh table is
// bound again after the common scripts ran in it. The debug geometry is under "system" in every
// environment until the context goes.
#include "Core/Utilities/Rendering/sh_DebugGeometryRenderer.h"
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptManager.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Layout/ovLayoutHelper.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/ScopedUserDefaults.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

namespace LayoutHelperEnvironmentTests
{
namespace
{
using KettleCore::Utilities::LayoutHelper;
using Orvane::LuaState;

namespace VFS = Plinth::VirtualFileSystem;

class LayoutHelperEnvironments : public testing::Test
{
protected:
    void SetUp() override
    {
        Skyhaul::StateChanger::ResetStates();
        VFS::Mount(&m_System, VFS::kMountFront);
        VFS::Mount(&m_Game, VFS::kMountFront);
        m_Module = std::make_unique<Orvane::CScriptModule>();
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        ASSERT_TRUE(m_Assets.Init());
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->LoadDescriptors("Config/ResourceList_SyncLoad.res", "ResourcesSync");
        resources->RequestGroup("ResourcesSync", true, false);
        resources->LoadSyncRequested();
    }

    void TearDown() override
    {
        m_GameContext.reset();
        m_Module.reset();
        m_Assets.Shutdown();
        VFS::Unmount(&m_Game);
        VFS::Unmount(&m_System);
        Skyhaul::StateChanger::ResetStates();
    }

    // tostring of an expression in the current state; "<error>" when it fails.
    static std::string Eval(const std::string& expression)
    {
        lua_State* l = LuaState::GetCurrent()->m_Interpreter;
        const std::string chunk = "return tostring(" + expression + ")";
        if (luaL_loadstring(l, chunk.c_str()) != LUA_OK || lua_pcall(l, 0, 1, 0) != LUA_OK) {
            lua_pop(l, 1);
            return "<error>";
        }
        const std::string value = lua_tostring(l, -1);
        lua_pop(l, 1);
        return value;
    }

    // The object the current state's LayoutHelper.cpp stands for; null when it is none.
    static LayoutHelper* BoundHelper()
    {
        lua_State* l = LuaState::GetCurrent()->m_Interpreter;
        lua_getglobal(l, LayoutHelper::kScriptTable);
        LayoutHelper* helper = nullptr;
        if (lua_istable(l, -1)) {
            lua_getfield(l, -1, "cpp");
            if (lua_type(l, -1) == LUA_TUSERDATA)
                helper = Orvane::LuaCastTable<LayoutHelper>(l, -1);
            lua_pop(l, 1);
        }
        lua_pop(l, 1);
        return helper;
    }

    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    std::unique_ptr<Orvane::CScriptModule> m_Module;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    TestSupport::ScopedUserDefaults m_UserDefaults;
};

TEST_F(LayoutHelperEnvironments, ScriptsSeeTheScriptTableAndTheEngineHelperUnderSystem)
{
    // The application publishes its helper before the management state's Enter runs the context's
    // Init; without an application the test does it at that point.
    Orvane::Layout::CLayoutHelper engineHelper;
    m_Module->GetScriptManager()->SetGlobal(Orvane::Layout::CLayoutHelper::kGlobalName, &engineHelper);
    m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    m_GameContext->Init();
    Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
    EXPECT_TRUE(scripts->GetGlobalObjectNames().count(LayoutHelper::kScriptTable));

    SCOPED_TRACE("global");
    EXPECT_EQ(Eval("type(LayoutHelper) == 'table' and type(LayoutHelper.SetCpp) == 'function'"), "true");
    EXPECT_EQ(BoundHelper(), m_GameContext->GetLayoutHelper());
    EXPECT_EQ(Eval("getmetatable(system.LayoutHelper).__type"), "Orvane::Layout::CLayoutHelper");
    EXPECT_EQ(Eval("type(system.LayoutHelper.CastToText)"), "function");

    // The flight sets the engine's helper (none without an application) before the common scripts run
    // again; their fresh table is then bound to the same core helper.
    ASSERT_EQ(Eval("(function() LayoutHelper.marker = true return true end)()"), "true");
    scripts->EnterFlightEnvironment();
    {
        SCOPED_TRACE("flight");
        EXPECT_EQ(Eval("type(LayoutHelper) == 'table' and LayoutHelper.marker == nil"), "true");
        EXPECT_EQ(BoundHelper(), m_GameContext->GetLayoutHelper());
        EXPECT_EQ(Eval("system.LayoutHelper"), "nil");
        EXPECT_EQ(Eval("getmetatable(LayoutHelper.cpp).__type"), "KettleCore::Utilities::LayoutHelper");
    }
    scripts->ClearFlightObjects();
    scripts->LeaveFlightEnvironment();
    scripts->ResumeGlobalEnvironment();
    EXPECT_EQ(Eval("LayoutHelper.marker"), "true") << "the global environment keeps its own table";
    EXPECT_EQ(BoundHelper(), m_GameContext->GetLayoutHelper());
    EXPECT_EQ(Eval("getmetatable(system.LayoutHelper).__type"), "Orvane::Layout::CLayoutHelper");
}
TEST_F(LayoutHelperEnvironments, TheDebugGeometryIsUnderSystemInEveryEnvironment)
{
    m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
    m_GameContext->Init();
    Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
    const std::string seen = "getmetatable(system.DebugGeometryRenderer).__type";
    const char* const type = "KettleCore::Utilities::DebugGeometryRenderer";
    EXPECT_EQ(Eval(seen), type);
    ASSERT_EQ(Eval("(function() system.DebugGeometryRenderer = nil return true end)()"), "true");
    scripts->EnterFlightEnvironment();
    EXPECT_EQ(Eval(seen), type) << "flight";
    EXPECT_EQ(Eval("math.type(system.DebugGeometryRenderer.AddSolidQuad({x = 0, y = 0}, {x = 1, y = 0}, "
                   "{x = 1, y = 1}, {x = 0, y = 1}))"),
              "integer");
    scripts->ClearFlightObjects();
    scripts->LeaveFlightEnvironment();
    scripts->ResumeGlobalEnvironment();
    EXPECT_EQ(Eval(seen), type) << "resumed";
}
}
}

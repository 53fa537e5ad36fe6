// The game's scripts as the game runs them: the packed system and game volumes mounted, the game's
// synchronously loaded resources in an asset module, and over them the engine's script module, the
// game's script manager (its common scripts run in the global environment) and the event bus.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Script/sh_ScriptManager.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <memory>
#include <string>

namespace TestSupport
{
class GameScriptsRig
{
protected:
    // The platform stays installed until TearDownScripts; with a listener, failed script calls reach
    // it instead of ending the test.
    void SetUpScripts(Plinth::Platform::IPlatform* platform,
                      const Orvane::CScriptModule::ErrorListener* errorListener = nullptr)
    {
        Plinth::Platform::SetPlatform(platform);
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Game, Plinth::VirtualFileSystem::kMountFront);
        m_Module = std::make_unique<Orvane::CScriptModule>();
        if (errorListener)
            m_Module->SetErrorListener(errorListener);

        m_Assets.SetContext(&m_Context, &m_AssetDispatcher);
        ASSERT_TRUE(m_Assets.Init());
        Orvane::CResourceManager* resources = m_Assets.GetResourceManager();
        resources->LoadDescriptors("Config/ResourceList_SyncLoad.res", "ResourcesSync");
        resources->RequestGroup("ResourcesSync", true, false);
        resources->LoadSyncRequested();

        m_Scripts = std::make_unique<Skyhaul::ScriptManager>(0, nullptr, 0);
        m_Scripts->Init(nullptr, nullptr);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
    }

    void TearDownScripts()
    {
        m_Bus.reset();
        m_Scripts.reset();
        m_Module.reset();
        m_Assets.Shutdown();
        Plinth::VirtualFileSystem::Unmount(&m_Game);
        Plinth::VirtualFileSystem::Unmount(&m_System);
        Plinth::Platform::SetPlatform(nullptr);
    }

    // tostring of the expression in the current environment, or the error it raises.
    static std::string Eval(const std::string& expression)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        const std::string chunk = "return tostring(" + expression + ")";
        const bool ran = luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 1, 0) == LUA_OK;
        std::string value = lua_tostring(l, -1);
        lua_pop(l, 1);
        return ran ? value : "error: " + value;
    }

    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_AssetDispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    std::unique_ptr<Orvane::CScriptModule> m_Module;
    std::unique_ptr<Skyhaul::ScriptManager> m_Scripts;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
};
}

// The game's assets as the game loads them without a window: the packed system and game volumes, the
// engine's script module and the asset module with its resource manager, and the checks the game-level
// fixtures over them share. HeadlessGameRig adds a folder of the test's own in front of the game's and
// the saved settings, for fixtures that run a game context.
#pragma once

#include "Core/Event/sh_Event.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/ScopedUserDefaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua5.3/lua.hpp>

#include <initializer_list>
#include <memory>
#include <string>

namespace TestSupport
{
// A resource list of the mounted volumes and the group its resources are loaded as.
struct ResourceGroupList
{
    const char* path;
    const char* group;
};

class GameAssetsRig
{
protected:
    // The front volume, when there is one, is mounted before the asset module starts; with a listener,
    // failed script calls reach it instead of ending the test.
    void SetUpAssets(Plinth::VirtualFileSystem::Volume::CBase* front,
                     const Orvane::CScriptModule::ErrorListener* errorListener = nullptr)
    {
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Game, Plinth::VirtualFileSystem::kMountFront);
        m_Front = front;
        if (m_Front)
            Plinth::VirtualFileSystem::Mount(m_Front, Plinth::VirtualFileSystem::kMountFront);
        m_Module = std::make_unique<Orvane::CScriptModule>();
        if (errorListener)
            m_Module->SetErrorListener(errorListener);
        m_Assets.SetContext(&m_Context, &m_AssetDispatcher);
        ASSERT_TRUE(m_Assets.Init());
        m_Resources = m_Assets.GetResourceManager();
    }

    // Requests every list's group and loads them all at once.
    void LoadGroups(std::initializer_list<ResourceGroupList> lists)
    {
        for (const ResourceGroupList& list : lists) {
            m_Resources->LoadDescriptors(list.path, list.group);
            m_Resources->RequestGroup(list.group, true, false);
        }
        m_Resources->LoadSyncRequested();
    }

    void TearDownAssets()
    {
        m_Module.reset();
        m_Assets.Shutdown();
        if (m_Front)
            Plinth::VirtualFileSystem::Unmount(m_Front);
        Plinth::VirtualFileSystem::Unmount(&m_Game);
        Plinth::VirtualFileSystem::Unmount(&m_System);
    }

    // tostring of the expression in the current environment, or the error it raises.
    static std::string Eval(const std::string& expression)
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        const std::string chunk = "return tostring(" + expression + ")";
        const bool ran = luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 1, 0) == LUA_OK;
        // An error raised with a value other than a string still reads as text.
        std::string value = luaL_tolstring(l, -1, nullptr);
        lua_pop(l, 2);
        return ran ? value : "error: " + value;
    }

    // The event the game's bus holds under the name; a failure when it has none.
    static Skyhaul::Event& BusEvent(const char* name)
    {
        Skyhaul::Event* event = Skyhaul::EventHelper::GetInstance()->GetEvent(name);
        EXPECT_NE(event, nullptr) << name;
        return *event;
    }

    CVolumePkf_Ios m_System{SKYHAUL_TEST_RESOURCE_DIR "VFS/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_TEST_RESOURCE_DIR "VFS/Data-iOS"};
    Orvane::CEventDispatcher m_AssetDispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    Orvane::CResourceManager* m_Resources = nullptr;
    std::unique_ptr<Orvane::CScriptModule> m_Module;

private:
    Plinth::VirtualFileSystem::Volume::CBase* m_Front = nullptr;
};

class HeadlessGameRig : public GameAssetsRig
{
protected:
    // The test's folder lies in front of the game's volume: files written there before replace the
    // game's.
    void SetUpGame(const Orvane::CScriptModule::ErrorListener* errorListener = nullptr)
    {
        SetUpAssets(&m_Shadow, errorListener);
    }
    void TearDownGame() { TearDownAssets(); }

    TempDir m_Dir;
    CVolumeDir_Ios m_Shadow{m_Dir.Path().c_str()};
    ScopedUserDefaults m_UserDefaults;
};
}

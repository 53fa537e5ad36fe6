// The game's scripts as the game runs them: the game's assets with its synchronously loaded resources,
// and over them the game's script manager (its common scripts run in the global environment) and the
// event bus.
#pragma once

#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Plinth/PlinthPlatform.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/GameAssetsRig.h"
#include "Src/Script/sh_ScriptManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestSupport
{
class GameScriptsRig : public GameAssetsRig
{
protected:
    // The platform stays installed until TearDownScripts; with a listener, failed script calls reach
    // it instead of ending the test.
    void SetUpScripts(Plinth::Platform::IPlatform* platform,
                      const Orvane::CScriptModule::ErrorListener* errorListener = nullptr)
    {
        Plinth::Platform::SetPlatform(platform);
        ASSERT_NO_FATAL_FAILURE(SetUpAssets(nullptr, errorListener));
        LoadGroups({{"Config/ResourceList_SyncLoad.res", "ResourcesSync"}});

        m_Scripts = std::make_unique<Skyhaul::ScriptManager>(0, nullptr, 0);
        m_Scripts->Init(nullptr, nullptr);
        m_Bus = std::make_unique<Skyhaul::EventHelper>();
        m_Bus->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
    }

    void TearDownScripts()
    {
        m_Bus.reset();
        m_Scripts.reset();
        TearDownAssets();
        Plinth::Platform::SetPlatform(nullptr);
    }

    std::unique_ptr<Skyhaul::ScriptManager> m_Scripts;
    Orvane::CEventDispatcher m_Dispatcher;
    std::unique_ptr<Skyhaul::EventHelper> m_Bus;
};
}

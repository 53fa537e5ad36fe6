// The game's engine and context over the packed game volumes without a window, for the benches that
// run a state as the application does: a scene without GL, saves in a temporary folder that goes with
// the stage, and the bridge's stand-in answering from a bench's own answers. A bench's stage derives
// from it, starts its state after StartGameContext and tears its state down in its own destructor,
// before this one runs.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/ovScriptModule.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/Resources/ovAsyncLoader.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenPkf.h"
#include "Plinth/Thread.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/SaveRecordWriter.h"

#include <stdlib.h>
#include <tinyxml2.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Bench
{
class SaveFolderPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit SaveFolderPlatform(std::string dir) : m_Dir(std::move(dir)) {}
    const char* GetSavePath() override { return m_Dir.c_str(); }

private:
    std::string m_Dir;
};

class GameStage
{
public:
    static constexpr int32_t kManagementStateId = 1;
    static constexpr int32_t kMapStateId = 2;
    static constexpr int32_t kFlightStateId = 3;

    explicit GameStage(const char* folderPrefix) : m_Folder(MakeFolder(folderPrefix)), m_Platform(m_Folder) {}
    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    virtual ~GameStage()
    {
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        m_Bridge.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_GameContext.reset();
        m_Render.reset();
        if (m_SavesStarted)
            m_Saves.Shutdown();
        m_Scripts.reset();
        if (m_Engine) {
            m_Assets.Shutdown();
            Plinth::VirtualFileSystem::Unmount(&m_Game);
            Plinth::VirtualFileSystem::Unmount(&m_System);
            Skyhaul::UserDefaults::Shutdown();
            Plinth::Platform::SetPlatform(nullptr);
        }
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }

    // The platform, the volumes, the script and asset modules and the groups every state needs.
    bool StartEngine(std::string& error)
    {
        if (m_Folder.empty()) {
            error = "no temporary folder";
            return false;
        }
        Plinth::Platform::SetPlatform(&m_Platform);
        Skyhaul::UserDefaults::Init(m_Folder + "save/", m_Folder + "caches/");
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Game, Plinth::VirtualFileSystem::kMountFront);
        m_Engine = true;
        m_Scripts = std::make_unique<Orvane::CScriptModule>();
        m_Assets.SetContext(&m_Context, &m_Dispatcher);
        if (!m_Assets.Init()) {
            error = "the asset module did not start";
            return false;
        }
        m_Resources = m_Assets.GetResourceManager();
        // The layouts' shader needs a GL context, which this run has not.
        m_Resources->AddSkip("Shader:Shaders.Simple");
        for (const auto& [list, group] : {std::pair{"Config/ResourceList_SyncLoad.res", "ResourcesSync"},
                                          std::pair{"Config/ResourceListDialogs.res", "ResourcesDialogs"}}) {
            m_Resources->LoadDescriptors(list, group);
            m_Resources->RequestGroup(group, true, false);
        }
        m_Resources->LoadSyncRequested();
        return true;
    }

    // The save slot, the render module, the states' ids with the given one current, and the game context
    // with its UI units.
    bool StartGameContext(int32_t currentStateId, std::string& error)
    {
        m_Saves.Init();
        m_SavesStarted = true;
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        m_Render = std::make_unique<Orvane::CRenderModule>();
        Skyhaul::StateChanger::SetManagementStateId(kManagementStateId);
        Skyhaul::StateChanger::SetMapStateId(kMapStateId);
        Skyhaul::StateChanger::SetFlightStateId(kFlightStateId);
        Skyhaul::StateChanger::SetCurrentStateId(currentStateId);
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        tinyxml2::XMLDocument units;
        if (Orvane::LoadXmlDocument("Config/UI_Config.xml", units) != tinyxml2::XML_SUCCESS) {
            error = "no UI configuration";
            return false;
        }
        m_GameContext->GetUIManager()->LoadUnits(units, m_Resources);
        m_GameContext->Init();
        return true;
    }

    // The bridge's stand-in, answering from the given answers, made the game's and started.
    bool StartBridge(const char* answers, std::string& error)
    {
        m_Bridge = Skyhaul::Nimbrel_Helper::FromAnswers(answers, "bench answers", error);
        if (!m_Bridge)
            return false;
        Skyhaul::Nimbrel_Helper::SetInstance(m_Bridge.get());
        m_Bridge->Start();
        return true;
    }

    // As the application enters a prepared state: its resource groups loaded, its scene group active,
    // Enter.
    void EnterPrepared(Orvane::IApplicationState& state, const char* sceneGroup)
    {
        for (const auto& group : state.GetResourceGroups())
            if (group.value != Orvane::GROUP_LOAD_NONE && m_Resources->HasGroup(group.key.c_str()))
                m_Resources->RequestGroup(group.key.c_str(), true, false);
        m_Resources->LoadSyncRequested();
        Orvane::CSceneManager* scene = m_Render->GetSceneManager();
        scene->CreateGroup(sceneGroup);
        scene->SetActiveGroup(sceneGroup);
        state.Enter();
    }

    // The resource manager's part of a frame, with the background loader's hand-overs of the frame done.
    void UpdateResources(float step)
    {
        for (;;) {
            m_Resources->Update(step);
            if (m_Resources->IsLoadingComplete())
                break;
            Plinth::WaitUntil([this] { return m_Resources->GetAsyncLoader()->HasWorkForMainThread(); });
        }
    }

protected:
    static std::string MakeFolder(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }

    std::string m_Folder;
    SaveFolderPlatform m_Platform;
    CVolumePkf_Ios m_System{SKYHAUL_BENCH_VFS_DIR "/SystemData"};
    CVolumePkf_Ios m_Game{SKYHAUL_BENCH_VFS_DIR "/Data-iOS"};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    Orvane::CAssetModule m_Assets{""};
    Orvane::CResourceManager* m_Resources = nullptr;
    std::unique_ptr<Orvane::CScriptModule> m_Scripts;
    Orvane::CSaveModule m_Saves;
    std::unique_ptr<Orvane::CRenderModule> m_Render;
    std::unique_ptr<Skyhaul::GameContext> m_GameContext;
    std::unique_ptr<Skyhaul::Nimbrel_Helper> m_Bridge;

private:
    bool m_Engine = false;
    bool m_SavesStarted = false;
};
}

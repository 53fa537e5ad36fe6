// The map state's Lua heap over a long stay on the map. The state stops the Lua collector when it builds
// the map, and only a fresh script environment starts it again, so whatever the map's frames allocate in
// Lua stays until the next flight. Each run enters the map over the packed game volume without a window
// (a scene without GL, the bridge's stand-in reporting the player data of a returning player ready),
// builds it, then runs 10,000 map frames at a fixed step; the figure is the Lua heap after them against
// the heap right after the build in the same run, with the growth per frame in bytes.
#include "RatioReporter.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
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
#include "Src/Map/sh_MapState.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Platform/sh_PlatformUtils.h"
#include "Src/Saves/sh_DataIniter.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"
#include "support/SaveRecordWriter.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>
#include <stdlib.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using Skyhaul::MapState;
using Skyhaul::StateChanger;

constexpr const char* kBenchmark = "MapFrames/lua_heap";
constexpr int kFrames = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr int32_t kManagementStateId = 1;
constexpr int32_t kMapStateId = 2;
constexpr int32_t kFlightStateId = 3;
constexpr const char* kSceneGroup = "MapStateBench";
// The map's first tutorial, done as for a returning player, whose level 2 is unlocked.
constexpr int32_t kMapTutorial = 1;
constexpr const char* kAnswers = R"({"session": {"open": true},
    "playerData": {"coins": 40, "fuel": 9, "locScore": {"1": {"1": -1, "2": -1}}},
    "gameConfig": {"locations": {"1": {"levels": {"1": {"low": 10, "medium": 20, "high": 30, "fuel": 4}}}}},
    "termsAccepted": true})";

class SaveFolderPlatform : public Plinth::Platform::CNullPlatform
{
public:
    explicit SaveFolderPlatform(std::string dir) : m_Dir(std::move(dir)) {}
    const char* GetSavePath() override { return m_Dir.c_str(); }

private:
    std::string m_Dir;
};

std::string MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "map_state_bench_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string();
}

double LuaHeapBytes()
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    return 1024.0 * lua_gc(l, LUA_GCCOUNT, 0) + lua_gc(l, LUA_GCCOUNTB, 0);
}

struct Stage
{
    bool Start(std::string& error)
    {
        if (m_Folder.empty()) {
            error = "no temporary folder";
            return false;
        }
        Plinth::Platform::SetPlatform(&m_Platform);
        Skyhaul::UserDefaults::Init(m_Folder + "save/", m_Folder + "caches/");
        Plinth::VirtualFileSystem::Mount(&m_System, Plinth::VirtualFileSystem::kMountFront);
        Plinth::VirtualFileSystem::Mount(&m_Game, Plinth::VirtualFileSystem::kMountFront);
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
        m_Resources->LoadDescriptors("GUI/Map/ResourceList.res", MapState::kMapResourceGroup);
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);

        m_Saves.Init();
        m_Saves.RegisterSlot(Skyhaul::DataIniter::kSlotName, TestSupport::SaveOffsets::kRecordSize,
                             new Skyhaul::DataIniter);
        m_Render = std::make_unique<Orvane::CRenderModule>();
        StateChanger::SetManagementStateId(kManagementStateId);
        StateChanger::SetMapStateId(kMapStateId);
        StateChanger::SetFlightStateId(kFlightStateId);
        StateChanger::SetCurrentStateId(kManagementStateId);
        m_GameContext = std::make_unique<Skyhaul::GameContext>(0, nullptr);
        tinyxml2::XMLDocument units;
        if (Orvane::LoadXmlDocument("Config/UI_Config.xml", units) != tinyxml2::XML_SUCCESS) {
            error = "no UI configuration";
            return false;
        }
        m_GameContext->GetUIManager()->LoadUnits(units, m_Resources);
        m_GameContext->Init();
        m_Bridge = Skyhaul::Nimbrel_Helper::FromAnswers(kAnswers, "bench answers", error);
        if (!m_Bridge)
            return false;
        Skyhaul::Nimbrel_Helper::SetInstance(m_Bridge.get());
        m_Bridge->Start();
        m_Bridge->Update(0.0f);
        Skyhaul::Nimbrel_Helper::SetLoggedIn(MapState::kAccountProvider, true);
        Skyhaul::TutorialManager::GetInstance()->AddCompleted(kMapTutorial);
        m_State = std::make_unique<MapState>(nullptr, nullptr, m_GameContext.get());
        return true;
    }

    ~Stage()
    {
        m_State.reset();
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        m_Bridge.reset();
        Skyhaul::ResourceHelper::SetResourceManager(nullptr);
        m_GameContext.reset();
        m_Render.reset();
        m_Saves.Shutdown();
        m_Scripts.reset();
        m_Assets.Shutdown();
        Plinth::VirtualFileSystem::Unmount(&m_Game);
        Plinth::VirtualFileSystem::Unmount(&m_System);
        Skyhaul::UserDefaults::Shutdown();
        Plinth::Platform::SetPlatform(nullptr);
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }

    // As the application switches to the map: Prepare, the groups loaded, the state's scene group, Enter.
    void EnterMap()
    {
        m_State->Prepare("MapState");
        for (const auto& group : m_State->GetResourceGroups())
            if (group.value != Orvane::GROUP_LOAD_NONE && m_Resources->HasGroup(group.key.c_str()))
                m_Resources->RequestGroup(group.key.c_str(), true, false);
        m_Resources->LoadSyncRequested();
        Orvane::CSceneManager* scene = m_Render->GetSceneManager();
        scene->CreateGroup(kSceneGroup);
        scene->SetActiveGroup(kSceneGroup);
        m_State->Enter();
    }

    void LeaveMap()
    {
        m_State->Leave();
        m_Render->GetSceneManager()->DestroyGroup(kSceneGroup);
    }

    // One frame as the application runs it, the background loader's hand-overs of the frame done.
    void Frame()
    {
        for (;;) {
            m_Resources->Update(kStep);
            if (m_Resources->IsLoadingComplete())
                break;
            Plinth::WaitUntil([this] { return m_Resources->GetAsyncLoader()->HasWorkForMainThread(); });
        }
        m_State->HandleInput(kStep);
        m_State->Update(kStep);
    }

    bool BuildMap()
    {
        for (int frame = 0; frame < 10 && !m_State->IsBuilt(); ++frame)
            Frame();
        return m_State->IsBuilt();
    }

    std::string m_Folder = MakeFolder();
    SaveFolderPlatform m_Platform{m_Folder};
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
    std::unique_ptr<MapState> m_State;
};

Stage* g_Stage = nullptr;

// One map stay a repetition: the heap is read right after the build and again after the frames.
void BM_MapFramesLuaHeap(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    for (auto _ : state) {
        stage.EnterMap();
        if (!stage.BuildMap()) {
            state.SkipWithError("the map was not built");
            stage.LeaveMap();
            return;
        }
        if (lua_gc(Orvane::LuaState::GetCurrent()->m_Interpreter, LUA_GCISRUNNING, 0) != 0) {
            state.SkipWithError("the build left the Lua collector running");
            stage.LeaveMap();
            return;
        }
        const double built = LuaHeapBytes();
        for (int frame = 0; frame < kFrames; ++frame)
            stage.Frame();
        const double after = LuaHeapBytes();
        stage.LeaveMap();
        state.counters[Bench::kRatioCounter] = after / built;
        state.counters["growth_per_frame_bytes"] = (after - built) / kFrames;
        state.counters["heap_after_build_kib"] = built / 1024.0;
        state.counters["heap_after_frames_kib"] = after / 1024.0;
    }
}

int Run(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    Stage stage;
    std::string error;
    if (!stage.Start(error)) {
        std::fprintf(stderr, "map_state_bench: %s\n", error.c_str());
        return 1;
    }
    g_Stage = &stage;
    benchmark::RegisterBenchmark(kBenchmark, BM_MapFramesLuaHeap)->Iterations(1);
    Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "The Lua heap after %d map frames of %.4f s against the heap right after BuildMap, the collector "
        "stopped (1.00: the frames keep nothing):\n",
        kFrames, kStep);
    Bench::RatioReporter::Print("heap after the frames / after BuildMap",
                                reporter.CounterMedian(kBenchmark, Bench::kRatioCounter));
    Bench::RatioReporter::Print("growth per frame, bytes",
                                reporter.CounterMedian(kBenchmark, "growth_per_frame_bytes"));
    Bench::RatioReporter::Print("heap after BuildMap, KiB",
                                reporter.CounterMedian(kBenchmark, "heap_after_build_kib"));
    g_Stage = nullptr;
    benchmark::Shutdown();
    return 0;
}
}

int main(int argc, char** argv)
{
    return Run(argc, argv);
}

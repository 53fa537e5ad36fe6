// The map state's Lua heap over a long stay on the map. The state stops the Lua collector when it builds
// the map, and only a fresh script environment starts it again, so whatever the map's frames allocate in
// Lua stays until the next flight. Each run enters the map over the packed game volume without a window
// (a scene without GL, the bridge's stand-in reporting the player data of a returning player ready),
// builds it, then runs 10,000 map frames at a fixed step; the figure is the Lua heap after them against
// the heap right after the build in the same run, with the growth per frame in bytes. A second figure
// is the process heap in use (every arena's, C and C++ alike) over a long stay: after the first minute
// of map frames against after four more, with the growth per minute; a long stay on the map must not
// keep what its frames allocate.
// Then the map's whole frame as the program runs it on Mesa, the returning player's map with its
// buttons, badges and plane markers left alone after it opened, against the reference scene of the
// whole-frame benchmark in the same run (see GameFrames.h).
#include "GameFrames.h"
#include "GameStage.h"
#include "RatioReporter.h"

#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Src/Map/sh_MapState.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Tutorial/sh_TutorialManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
using Skyhaul::MapState;

constexpr const char* kBenchmark = "MapFrames/lua_heap";
constexpr const char* kLongStay = "MapFrames/process_heap";
constexpr int kFrames = 10000;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;
constexpr int kLongStayMinutes = 4;
constexpr const char* kSceneGroup = "MapStateBench";
// The map's first tutorial, done as for a returning player, whose level 2 is unlocked.
constexpr int32_t kMapTutorial = 1;
constexpr const char* kAnswers = R"({"session": {"open": true},
    "playerData": {"coins": 40, "fuel": 9, "locScore": {"1": {"1": -1, "2": -1}}},
    "gameConfig": {"locations": {"1": {"levels": {"1": {"low": 10, "medium": 20, "high": 30, "fuel": 4}}}}},
    "termsAccepted": true})";

// The studio logo skipped with a tap; the start decision opens the returning player's map.
const Bench::GameFrames::Scene kMapFrames{"map",
                                          "Returning.json",
                                          {},
                                          "10 down 0 1 1\n12 up 0 1 1\n",
                                          "StartScreen: ready for 0.5 s, closes",
                                          100,
                                          300,
                                          2000};

double LuaHeapBytes()
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    return 1024.0 * lua_gc(l, LUA_GCCOUNT, 0) + lua_gc(l, LUA_GCCOUNTB, 0);
}

double ProcessHeapBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd);
}

struct Stage : Bench::GameStage
{
    Stage() : GameStage("map_state_bench") {}

    bool Start(std::string& error)
    {
        if (!StartEngine(error))
            return false;
        m_Resources->LoadDescriptors("GUI/Map/ResourceList.res", MapState::kMapResourceGroup);
        Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
        if (!StartGameContext(kManagementStateId, error) || !StartBridge(kAnswers, error))
            return false;
        m_Bridge->Update(0.0f);
        Skyhaul::Nimbrel_Helper::SetLoggedIn(MapState::kAccountProvider, true);
        Skyhaul::TutorialManager::GetInstance()->AddCompleted(kMapTutorial);
        m_State = std::make_unique<MapState>(nullptr, nullptr, m_GameContext.get());
        return true;
    }

    ~Stage() override { m_State.reset(); }

    // As the application switches to the map: Prepare, the groups loaded, the state's scene group, Enter.
    void EnterMap()
    {
        m_State->Prepare("MapState");
        EnterPrepared(*m_State, kSceneGroup);
    }

    void LeaveMap()
    {
        m_State->Leave();
        m_Render->GetSceneManager()->DestroyGroup(kSceneGroup);
    }

    // One frame as the application runs it, the background loader's hand-overs of the frame done.
    void Frame()
    {
        UpdateResources(kStep);
        m_State->HandleInput(kStep);
        m_State->Update(kStep);
    }

    bool BuildMap()
    {
        for (int frame = 0; frame < 10 && !m_State->IsBuilt(); ++frame)
            Frame();
        return m_State->IsBuilt();
    }

    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }

    std::unique_ptr<MapState> m_State;
};

Stage* g_Stage = nullptr;

// The map entered and built; when it is not, the repetition is skipped and the map left.
bool EnterBuiltMap(benchmark::State& state, Stage& stage)
{
    stage.EnterMap();
    if (stage.BuildMap())
        return true;
    state.SkipWithError("the map was not built");
    stage.LeaveMap();
    return false;
}

// One map stay a repetition: the heap is read right after the build and again after the frames.
void BM_MapFramesLuaHeap(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    for (auto _ : state) {
        if (!EnterBuiltMap(state, stage))
            return;
        if (lua_gc(Orvane::LuaState::GetCurrent()->m_Interpreter, LUA_GCISRUNNING, 0) != 0) {
            state.SkipWithError("the build left the Lua collector running");
            stage.LeaveMap();
            return;
        }
        const double built = LuaHeapBytes();
        stage.Frames(kFrames);
        const double after = LuaHeapBytes();
        stage.LeaveMap();
        state.counters[Bench::kRatioCounter] = after / built;
        state.counters["growth_per_frame_bytes"] = (after - built) / kFrames;
        state.counters["heap_after_build_kib"] = built / 1024.0;
        state.counters["heap_after_frames_kib"] = after / 1024.0;
    }
}

// One long map stay a repetition: the process heap after the first minute's frames and after
// kLongStayMinutes more.
void BM_MapLongStayProcessHeap(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    for (auto _ : state) {
        if (!EnterBuiltMap(state, stage))
            return;
        stage.Frames(kFramesPerMinute);
        const double firstMinute = ProcessHeapBytes();
        stage.Frames(kLongStayMinutes * kFramesPerMinute);
        const double after = ProcessHeapBytes();
        stage.LeaveMap();
        state.counters[Bench::kRatioCounter] = after / firstMinute;
        state.counters["growth_per_minute_kib"] = (after - firstMinute) / 1024.0 / kLongStayMinutes;
        state.counters["heap_after_first_minute_kib"] = firstMinute / 1024.0;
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
    benchmark::RegisterBenchmark(kLongStay, BM_MapLongStayProcessHeap)->Iterations(1);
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
    std::printf("The process heap in use after %d more minutes of map frames against after the first minute "
                "(1.00: a long stay keeps nothing):\n",
                kLongStayMinutes);
    Bench::RatioReporter::Print("heap after the long stay / after the first minute",
                                reporter.CounterMedian(kLongStay, Bench::kRatioCounter));
    Bench::RatioReporter::Print("growth per minute, KiB",
                                reporter.CounterMedian(kLongStay, "growth_per_minute_kib"));
    Bench::RatioReporter::Print("heap after the first minute, KiB",
                                reporter.CounterMedian(kLongStay, "heap_after_first_minute_kib"));
    g_Stage = nullptr;
    benchmark::Shutdown();
    return 0;
}
}

int main(int argc, char** argv)
{
    return Bench::GameFrames::Main(argc, argv, {&kMapFrames}, &Run);
}

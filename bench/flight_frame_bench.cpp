// A flight frame of location 1's level 1 as the game plays it, against the same frame with the level
// controller's update stubbed out, in the same run. The flight state is entered over the packed game
// volume without a window (a scene without GL, the bridge's stand-in reporting a returning player with
// fuel who has done level 1's tutorial, which would hold the level's clock), built, and level 1 started
// through the gameplay manager's restart with the level's argument; the level then runs until every
// passenger of its seat map asks for an item. A frame is what the
// application runs for the state: the asset module's update, the state's input with an idle pointer (the
// galley, the item holder, the level controller's CheckInput, the cart slider), and its update (the
// game context with the HUD and the dialogs, the plane and its passengers, the gameplay manager with the
// level controller's Update, the flight script's Update, the plane render manager and the cameras).
// The stub is "Gameplay".Update replaced by an empty function and the controller bound again, so that
// every other call still goes to the location's scripts; the flight script's Update, which only counts
// the clock for its bubbles, runs on both sides. Between iterations, untimed, the controller's clock is
// set back to the moment every request was open, so that no passenger runs out of patience while the
// figures are taken. Each iteration times kFramesPerSide frames of each side, the sides in turn first,
// in CPU time of the process. Prints the full frame's time against the stubbed one's and the share of
// the frame the level scripts' update takes, which should stay below a quarter. Without a window the
// frame draws nothing, so the share is larger than on a device, where drawing adds to both sides.
// Then the flight's whole frame as the program runs it on Mesa, level 1 of location 1 played by touch as
// a new player plays it (the coffee machine, the oven, the postcard stand, the cart's slider and both
// sides of the rows), its frames taken after the tutorial, with the cabin's blur and without it, each
// against the reference scene of the whole-frame benchmark in the same run (see GameFrames.h).
#include "GameFrames.h"
#include "GameStage.h"
#include "RatioReporter.h"

#include "Core/Utilities/Rendering/sh_ContainerRenderObjectLoader.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Framework/UI/ovUI_Action.h"
#include "Plinth/Thread.h"
#include "Plinth/ViewCamera.h"
#include "Src/Event/sh_EventHelper.h"
#include "Src/Flight/sh_FlightState.h"
#include "Src/Flight/sh_GameplayManager.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Render/sh_PlaneRenderManager.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/Script/sh_ScriptManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameContext.h"
#include "Src/sh_StateChanger.h"

#include <benchmark/benchmark.h>
#include <lua5.3/lua.hpp>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
using Skyhaul::FlightState;
using Skyhaul::StateChanger;

constexpr const char* kBenchmark = "FlightFrame/level1";
constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerSide = 8;
constexpr int32_t kLocation = 1;
constexpr const char* kLevel = "1";
// Level 1's seat map and time line: six passengers, the last request opening at 10 s.
constexpr int kRequests = 6;
constexpr float kLevelSecondsBound = 15.0f;
constexpr const char* kSceneGroup = "FlightFrameBench";
constexpr const char* kStubbedController = "GameplayStubbedUpdate";
// The share of the frame the level scripts' update may take.
constexpr double kScriptShareLimit = 0.25;
constexpr const char* kAnswers = R"({"session": {"open": true},
    "playerData": {"coins": 40, "fuel": 9, "locScore": {"1": {"1": -1}}, "tutorialState": {"2": true}},
    "gameConfig": {"locations": {"1": {"levels": {"1": {"low": 10, "medium": 20, "high": 30, "fuel": 4}}}}},
    "termsAccepted": true})";

bool BlurOn()
{
    return Skyhaul::PlaneRenderManager::IsBlurEnabled();
}

bool BlurOff()
{
    return !Skyhaul::PlaneRenderManager::IsBlurEnabled();
}

// The settings the graphics-quality probe leaves on a device under its frame rate, which the plane
// render manager reads when the flight makes it: high quality not allowed, the probe done. Set again
// whenever the save record does not hold them (before it is read, or read over).
void QualityDecidedLow()
{
    if (Skyhaul::SavesHelper::IsQualityProbeDone())
        return;
    Skyhaul::SavesHelper::SetHighQualityAllowed(false);
    Skyhaul::SavesHelper::SetQualityProbeDone(true);
}

// Frames 500-900 after the level's HUD came: three coffees made and taken onto the cart, the cart
// driven to row 1, both its sides served and on to row 2. With the blur, as on a device of at least the
// probe's frame rate, and without it, as the probe leaves slower devices (this machine's software
// rasteriser among them, in wall time; the fixed step makes the probe decide for the blur here).
const Bench::GameFrames::Scene kFlightFrames{"flight",
                                             "Sample.json",
                                             {"LevelPlay.input", "LevelPlayRest.input"},
                                             "",
                                             "HudHelper: mode 0 (HUD_Menu) -> 1 (HUD_Game)",
                                             500,
                                             400,
                                             4000,
                                             nullptr,
                                             &BlurOn};
const Bench::GameFrames::Scene kFlightFramesBlurOff{"flight-blur-off",       kFlightFrames.answers,
                                                    kFlightFrames.inputs,    kFlightFrames.lines,
                                                    kFlightFrames.marker,    kFlightFrames.warmUpFrames,
                                                    kFlightFrames.frames,    kFlightFrames.frameBound,
                                                    &QualityDecidedLow,      &BlurOff,
                                                    "flight frame, blur off"};

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The value of a Lua expression in the flight's environment as a number; NaN when it raises.
double LuaNumber(const std::string& expression)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    const std::string chunk = "return " + expression;
    double value = std::nan("");
    if (luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 1, 0) == LUA_OK)
        value = lua_tonumberx(l, -1, nullptr);
    lua_pop(l, 1);
    return value;
}

bool RunLua(const std::string& chunk, std::string& error)
{
    lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
    if (luaL_loadstring(l, chunk.c_str()) == LUA_OK && lua_pcall(l, 0, 0, 0) == LUA_OK)
        return true;
    error = lua_tostring(l, -1);
    lua_pop(l, 1);
    return false;
}

struct Stage : Bench::GameStage
{
    Stage() : GameStage("flight_frame_bench") {}

    bool Start(std::string& error)
    {
        if (!StartEngine(error) || !StartGameContext(kMapStateId, error))
            return false;
        // The game context alone has no application whose dispatcher the bus would send through.
        Skyhaul::EventHelper::GetInstance()->Init(Skyhaul::EventHelper::kFirstGameId, &m_Dispatcher);
        if (!StartBridge(kAnswers, error))
            return false;
        // Its measuring frames would change the blur halfway through the figures.
        Skyhaul::SavesHelper::SetQualityProbeDone(true);
        m_State = std::make_unique<FlightState>(nullptr, nullptr, m_GameContext.get());
        CViewCamera::SetCurrent(&m_Camera);
        m_Camera.LookAt(Plinth::V3{0.0f, 0.0f, 5.0f}, Plinth::V3{0.0f, 0.0f, 0.0f}, Plinth::V3{0.0f, 0.0f, 1.0f});
        EnterFlight();
        return BuildFlight(error) && StartLevel(error) && BindStub(error);
    }

    ~Stage() override
    {
        if (m_Entered) {
            m_State->Leave();
            m_Render->GetSceneManager()->DestroyGroup(kSceneGroup);
        }
        m_State.reset();
        if (m_GameContext) {
            Skyhaul::ScriptManager* scripts = m_GameContext->GetScriptManager();
            if (scripts->IsInFlight()) {
                scripts->ClearFlightObjects();
                scripts->LeaveFlightEnvironment();
                scripts->ResumeGlobalEnvironment();
            }
        }
        CViewCamera::SetCurrent(nullptr);
    }

    // As the application switches from the map: Prepare, the flight's script environment, the groups
    // loaded, the state's scene group, Enter.
    void EnterFlight()
    {
        m_GameContext->GetOrCreateLocationContext(kLocation);
        StateChanger::RequestState(kFlightStateId);
        m_State->Prepare("FlightState");
        m_GameContext->GetScriptManager()->EnterFlightEnvironment();
        StateChanger::ClearRequest();
        EnterPrepared(*m_State, kSceneGroup);
        m_Entered = true;
    }

    // One frame as the application runs it; while the flight builds, the background loader's and the
    // containers' hand-overs of the frame are waited for first.
    void Frame()
    {
        UpdateResources(kStep);
        const Skyhaul::PlaneRenderManager* planeRender = m_State->GetPlaneRenderManager();
        if (planeRender && planeRender->GetLoadingState() == Skyhaul::PlaneRenderManager::kLoading)
            Plinth::WaitUntil([planeRender] { return planeRender->GetContainerLoader().IsIdle(); });
        m_State->HandleInput(kStep);
        Orvane::CMappedInput idle;
        m_State->OnMappedInput(idle);
        m_State->Update(kStep);
    }

    bool BuildFlight(std::string& error)
    {
        m_Bridge->Update(0.0f);
        Skyhaul::DialogManager* dialogs = m_GameContext->GetDialogManager();
        for (int frame = 0; frame < 200 && (!m_State->IsFlightBuilt() || dialogs->IsStartScreenShown()); ++frame)
            Frame();
        if (!m_State->IsFlightBuilt() || dialogs->IsStartScreenShown()) {
            error = "the flight was not built";
            return false;
        }
        return true;
    }

    // Through the level start's arguments, as the navigation starts a chosen level; then the level's
    // frames until every request is open.
    bool StartLevel(std::string& error)
    {
        Orvane::UI::ActionParameters start("", "", false, false, false, nullptr, "", 0);
        start.SetArguments(kLevel);
        m_State->GetGameplayManager()->RestartLevel(&start);
        const int bound = int(kLevelSecondsBound / kStep);
        for (int frame = 0; frame < bound && OpenRequests() < kRequests; ++frame)
            Frame();
        if (!Skyhaul::GameplayManager::IsLevelRunning() || OpenRequests() != kRequests) {
            error = "level 1 did not run to " + std::to_string(kRequests) + " open requests (" +
                    std::to_string(OpenRequests()) + " open, state word " +
                    std::to_string(Skyhaul::GameplayManager::GetState()) + ", units " +
                    std::to_string(m_GameContext->GetDialogManager()->GetActiveUnitCount()) + ")";
            return false;
        }
        if (LuaNumber("Gameplay.seen.CheckInput and 1 or 0") != 1.0) {
            error = "the frames' input did not reach the level controller";
            return false;
        }
        if (!m_GameContext->GetDialogManager()->GetHudHelper()) {
            error = "the flight has no HUD";
            return false;
        }
        m_Elapsed = LuaNumber("Gameplay.elapsed");
        return true;
    }

    static int OpenRequests()
    {
        const double open = LuaNumber("(function() local n = 0 for _, r in ipairs(GameplayRequests.requests) do "
                                      "if r.state == 'open' then n = n + 1 end end return n end)()");
        return open == open ? int(open) : -1;
    }

    // The controller's table with an empty Update; everything else it reads from "Gameplay", and what it
    // writes goes there too.
    bool BindStub(std::string& error)
    {
        return RunLua(std::string(kStubbedController) +
                          " = setmetatable({ Update = function() end }, { __index = Gameplay, "
                          "__newindex = Gameplay })",
                      error);
    }

    void Stub(bool stubbed)
    {
        Skyhaul::GameplayManager* gameplay = m_State->GetGameplayManager();
        gameplay->SetController(gameplay->GetScript(), stubbed ? kStubbedController : "Gameplay");
    }

    // The controller's clock back at the moment every request was open.
    void PinClock()
    {
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        lua_getglobal(l, "Gameplay");
        lua_pushnumber(l, m_Elapsed);
        lua_setfield(l, -2, "elapsed");
        lua_pop(l, 1);
    }

    // The CPU time of kFramesPerSide frames.
    double TimeFrames()
    {
        const double start = CpuSeconds();
        for (int i = 0; i < kFramesPerSide; ++i)
            Frame();
        return CpuSeconds() - start;
    }

    bool StillPlaying() const
    {
        return Skyhaul::GameplayManager::IsLevelRunning() && OpenRequests() == kRequests;
    }

    std::unique_ptr<FlightState> m_State;
    bool m_Entered = false;
    // The engine's camera, which the flight's camera manager starts over.
    CViewCamera m_Camera{CViewCamera::kAspectModeFixed, 1.0f, 0.5f, 40.0f, 1.0f};
    double m_Elapsed = 0;
};

Stage* g_Stage = nullptr;

void BM_FlightFrame(benchmark::State& state)
{
    Stage& stage = *g_Stage;
    double full = 0;
    double stubbed = 0;
    bool stubbedFirst = false;
    for (auto _ : state) {
        double seconds = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool stub = (turn == 0) == stubbedFirst;
            stage.Stub(stub);
            const double side = stage.TimeFrames();
            (stub ? stubbed : full) += side;
            seconds += side;
        }
        stage.Stub(false);
        stubbedFirst = !stubbedFirst;
        state.SetIterationTime(seconds);
        stage.PinClock();
        if (!stage.StillPlaying()) {
            state.SkipWithError("the level left the measured state");
            return;
        }
    }
    const double frames = double(state.iterations()) * kFramesPerSide;
    state.counters[Bench::kRatioCounter] = stubbed > 0 ? full / stubbed : 0;
    state.counters["share"] = full > 0 ? (full - stubbed) / full : 0;
    state.counters["full_us"] = 1e6 * full / frames;
    state.counters["stubbed_us"] = 1e6 * stubbed / frames;
}

int Run(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        Stage stage;
        std::string error;
        if (!stage.Start(error)) {
            std::fprintf(stderr, "flight_frame_bench: %s\n", error.c_str());
            return 1;
        }
        g_Stage = &stage;
        benchmark::RegisterBenchmark(kBenchmark, BM_FlightFrame)->UseManualTime();
        Bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("Level 1's flight frame, every request open, against the same frame with the level "
                    "controller's Update stubbed out (CPU time):\n");
        reporter.PrintPairedRatio("full frame / stubbed frame", kBenchmark);
        const Bench::RatioFigure share = reporter.CounterMedian(kBenchmark, "share");
        Bench::RatioReporter::Print("script share of the frame", share);
        Bench::RatioReporter::Print("full frame, us", reporter.CounterMedian(kBenchmark, "full_us"));
        Bench::RatioReporter::Print("stubbed frame, us", reporter.CounterMedian(kBenchmark, "stubbed_us"));
        if (share.valid)
            std::printf("the level scripts' update takes %.0f%% of the frame: %s a quarter\n",
                        100 * share.median, share.median < kScriptShareLimit ? "below" : "NOT below");
        g_Stage = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
}

int main(int argc, char** argv)
{
    return Bench::GameFrames::Main(argc, argv, {&kFlightFrames, &kFlightFramesBlurOff}, &Run);
}

// The application's main loop runs once per process and ends the process when it is
// destroyed, so every scenario runs in a child process (EXPECT_EXIT) and prints what its
// states saw; the test matches that log.
#include "Framework/Core/Application/ovApplication.h"

#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Render/ovEnvController.h"
#include "Framework/Core/Render/ovSceneManager.h"
#include "Framework/Core/Render/ovSceneNode.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Core/Sound/ovAudioTicker.h"
#include "Framework/Core/Sound/ovSoundData.h"
#include "Framework/Core/ovEngineModules.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Language.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthAudioController.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/Thread.h"
#include "Plinth/ViewCamera.h"
#include "ResourceTestKind.h"
#include "support/Require.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace Orvane;

namespace
{
std::string g_Log;

void Note(const std::string& text)
{
    g_Log += text + " ";
}

// Prints the log when the process ends, so the parent can match it.
void PrintLogAtExit()
{
    std::fprintf(stderr, "LOG[%s]\n", g_Log.c_str());
}

class RecordingState : public IApplicationState
{
public:
    RecordingState(CApplication* app, const char* tag, bool logUpdates = false)
        : IApplicationState(app, app->GetConfig()), m_Tag(tag), m_LogUpdates(logUpdates)
    {}
    void Prepare(const char* name) override { Note("Prepare:" + m_Tag + "(" + name + ")"); }
    void Enter() override { Note("Enter:" + m_Tag); }
    void Leave() override { Note("Leave:" + m_Tag); }
    void HandleInput(float) override {}
    void Update(float dt) override
    {
        if (m_LogUpdates) {
            char text[64];
            std::snprintf(text, sizeof(text), "dt:%.3f", dt);
            Note(text);
        }
    }

private:
    std::string m_Tag;
    bool m_LogUpdates;
};

struct World
{
    TestSupport::ScriptedPlatform platform;
    CApplication* app;
    uint32_t a;
    uint32_t b;

    // Runs `frames` frames of the main loop: the constructor, the start state's input flush and Run
    // each pump once before the first.
    World(int frames, float step = 0.01f, bool canDraw = false, const char* externalScript = nullptr)
        : platform(frames + 2, step, canDraw)
    {
        static char arg0[] = "test";
        static std::string script;
        script = externalScript ? externalScript : "";
        static char* argv[] = {arg0, nullptr};
        argv[1] = script.data();
        std::atexit(&PrintLogAtExit);
        app = new CApplication(externalScript ? 2 : 1, argv);
        a = app->AddState("A", new RecordingState(app, "A"), nullptr, false);
        b = app->AddState("B", new RecordingState(app, "B"), nullptr, false);
    }
    void Send(uint32_t type, int32_t id = -1, float duration = -1.0f)
    {
        app->HandleEvent(CApplicationEvent(type, id, "", duration));
    }
};

}

TEST(ApplicationFrameTime, ClampsToTheUpdateRange)
{
    const struct
    {
        float delta;
        float dt;
    } cases[] = {{0.25f, 0.1f}, {0.1f, 0.1f}, {0.05f, 0.05f}, {0.0f, 0.0f}, {-0.5f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        EXPECT_FLOAT_EQ(CApplication::ClampFrameTime(c.delta), c.dt);
    }
}

TEST(ApplicationDeathTest, StartsInTheStartStateWithTheEngineStatesRegistered)
{
    EXPECT_EXIT(
        {
            World w(0);
            REQUIRE(w.app->GetStartStateId() == 0 && w.app->GetExitStateId() == 1);
            REQUIRE(w.app->GetDebugMenuStateId() == 2 && w.a == 3 && w.b == 4);
            REQUIRE(w.app->FindStateId("debugmenu") == 2);
            REQUIRE(w.app->GetCurrentStateId() == 0);
            REQUIRE(w.app->GetCurrentStateName() == "Startup");
            // The system volume is mounted from the packed archive.
            REQUIRE(Plinth::VirtualFileSystem::Exists("System\\readme.txt"));
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG\\[\\]");
}

TEST(ApplicationDeathTest, TheEngineStartsAudioLoadsTheSystemSoundsAndItsExitStopsBoth)
{
    EXPECT_EXIT(
        {
            World w(0);
            REQUIRE(PxAC::IsRunning());
            w.app->Init();
            CSoundModule* sound = CSoundModule::GetInstance();
            REQUIRE(sound && sound->IsInitialised() && sound->GetTicker() && sound->GetTicker()->IsRunning());
            // The system volume's sounds are made at build time; the drone streams.
            CResourceManager* manager = CAssetModule::FindResourceManager();
            for (const char* name : {"Sound:System.Sounds.Click", "Sound:System.Sounds.Chime"}) {
                auto* resource = manager->GetResource<CResourceSound>(name);
                REQUIRE(resource && resource->IsLoaded() && !resource->GetSound()->IsStreamed());
                REQUIRE(resource->GetMemorySize() > 0);
            }
            auto* drone = manager->GetResource<CResourceSound>("Sound:System.Sounds.Drone");
            REQUIRE(drone && drone->IsLoaded() && drone->GetSound()->IsStreamed() &&
                    drone->GetSound()->IsLooped());
            REQUIRE(!sound->Play(drone->GetSound(), 0, 1.0f, 1.0f, 1.0f).invalid);
            Plinth::CallExitCallback();
            REQUIRE(sound->GetTicker() == nullptr);
            REQUIRE(!PxAC::IsRunning());
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ApplicationDeathTest, EnqueueThenAdvanceSwitchesAfterTheFrameAndKeepsTheRest)
{
    EXPECT_EXIT(
        {
            World w(1);
            // A start state still waiting does not advance on its own during the frame.
            w.app->GetStartState()->SetStartDelay(100.0f);
            w.Send(CApplicationEvent::Enqueue, static_cast<int32_t>(w.a));
            w.Send(CApplicationEvent::Enqueue, static_cast<int32_t>(w.b));
            w.app->Init();
            w.Send(CApplicationEvent::Advance);
            REQUIRE(w.app->GetPendingStateId() == static_cast<int32_t>(w.a));
            REQUIRE(w.app->GetSequenceLength() == 1);
            REQUIRE(w.app->GetCurrentStateId() == w.app->GetStartStateId());
            w.app->Run();
            REQUIRE(w.app->GetCurrentStateId() == w.a);
            REQUIRE(w.app->GetSequenceLength() == 1);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG\\[Prepare:A\\(\\) Enter:A Leave:A \\]");
}

TEST(ApplicationDeathTest, SwitchNowGoesFirstAndTheQueuedStateStaysNext)
{
    EXPECT_EXIT(
        {
            World w(0);
            w.Send(CApplicationEvent::Enqueue, static_cast<int32_t>(w.b));
            w.Send(CApplicationEvent::SwitchNow, static_cast<int32_t>(w.a));
            REQUIRE(w.app->GetPendingStateId() == static_cast<int32_t>(w.a));
            REQUIRE(w.app->GetSequenceLength() == 1);
            w.Send(CApplicationEvent::Advance);
            REQUIRE(w.app->GetPendingStateId() == static_cast<int32_t>(w.b));
            REQUIRE(w.app->GetSequenceLength() == 0);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

TEST(ApplicationDeathTest, EmptySequenceLeadsToTheTerminalExitState)
{
    EXPECT_EXIT(
        {
            World w(3);
            w.app->Init();
            // The start state advances on its first update; nothing is queued, so Exit follows.
            w.app->Run();
            REQUIRE(w.app->GetCurrentStateId() == w.app->GetExitStateId());
            w.Send(CApplicationEvent::Enqueue, static_cast<int32_t>(w.a));
            w.Send(CApplicationEvent::Advance);
            w.app->QuitApp();
            w.Send(CApplicationEvent::GoToExit);
            REQUIRE(w.app->GetPendingStateId() == -1);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG\\[\\]");
}

TEST(ApplicationDeathTest, RequestsForUnknownStatesAreRefused)
{
    EXPECT_EXIT(
        {
            World w(0);
            w.Send(CApplicationEvent::Enqueue, 42);
            w.Send(CApplicationEvent::SwitchNow, -7);
            REQUIRE(w.app->GetSequenceLength() == 0);
            REQUIRE(w.app->GetPendingStateId() == -1);
            delete w.app;
        },
        testing::ExitedWithCode(0), "no state with id 42");
}

TEST(ApplicationDeathTest, StateWithDurationIsLeftOnTheFirstFrameAfterIt)
{
    // Frames of 0.05 s: the time in state passes 0.175 s with the fourth full frame.
    EXPECT_EXIT(
        {
            World w(12, 0.05f, true);
            const uint32_t timed =
                w.app->AddState("Timed", new RecordingState(w.app, "T", true), nullptr, false);
            w.app->GetStartState()->SetStartupState(static_cast<int32_t>(timed), "", 0.175f);
            w.app->GetStartState()->AddStateToSequence(static_cast<int32_t>(w.b), "", -1.0f);
            w.app->Init();
            w.app->Run();
            REQUIRE(w.app->GetCurrentStateId() == w.b);
            delete w.app;
        },
        testing::ExitedWithCode(0),
        "LOG\\[Prepare:T\\(\\) Enter:T dt:0.000 dt:0.050 dt:0.050 dt:0.050 dt:0.050 Prepare:B\\(\\) "
        "Leave:T Enter:B Leave:B \\]");
}

TEST(ApplicationDeathTest, FrameTimeIsClampedAndStartsAtZeroAfterASwitch)
{
    EXPECT_EXIT(
        {
            World w(5, 0.25f, true);
            const uint32_t s = w.app->AddState("S", new RecordingState(w.app, "S", true), nullptr, false);
            w.app->GetStartState()->SetStartupState(static_cast<int32_t>(s), "", -1.0f);
            w.app->Init();
            w.app->Run();
            delete w.app;
        },
        testing::ExitedWithCode(0), "Enter:S dt:0.000 dt:0.100 dt:0.100 dt:0.100");
}

TEST(ApplicationDeathTest, StartStateLoadsTheMainSlotAndWritesAFreshOneBeforeHandingOver)
{
    TestSupport::TempDir dir;
    EXPECT_EXIT(
        {
            // The run ends at the hand-over; the frame count only bounds a start state that hangs.
            World w(5000000);
            w.platform.SetSavePath(dir.Path());
            w.platform.EndWhen(
                [&w, after = 0]() mutable { return w.app->GetCurrentStateId() == w.a && ++after > 10; });
            CAS_Start* start = w.app->GetStartState();
            start->SetFlags(START_FLAG_CLEAN_SAVE_IF_NEEDED);
            start->SetStartupState(static_cast<int32_t>(w.a), "", -1.0f);
            w.app->Init();
            CSaveModule::GetInstance()->RegisterSlot("", 16, nullptr);
            w.app->Run();
            // No save existed: the load ended empty, so a fresh slot was written before the switch.
            REQUIRE(w.app->GetCurrentStateId() == w.a);
            REQUIRE(!TestSupport::ReadFile(dir.Path() + "0.save").empty());
            REQUIRE(!TestSupport::ReadFile(dir.Path() + "1.save").empty());
            delete w.app;
        },
        testing::ExitedWithCode(0), "Enter:A");
}

// Notes on Enter which of the groups "GA" and "GB" are requested.
class GroupProbeState : public RecordingState
{
public:
    using RecordingState::RecordingState;
    void Enter() override
    {
        CResourceManager* resources = CAssetModule::GetInstance()->GetResourceManager();
        Note(std::string("Groups:") + (resources->IsGroupRequested("GA") ? "A" : "-") +
             (resources->IsGroupRequested("GB") ? "B" : "-"));
    }
};

TEST(ApplicationDeathTest, ASwitchRequestsTheNewStatesGroupsAndReleasesTheOldOnes)
{
    EXPECT_EXIT(
        {
            World w(10, 0.01f, true);
            auto* first = new GroupProbeState(w.app, "OnEnter");
            auto* second = new GroupProbeState(w.app, "InBackground");
            first->SetResourceGroup("GA", GROUP_LOAD_ON_ENTER);
            second->SetResourceGroup("gb", GROUP_LOAD_IN_BACKGROUND);
            const uint32_t onEnter = w.app->AddState("OnEnter", first, nullptr, false);
            const uint32_t inBackground = w.app->AddState("InBackground", second, nullptr, false);
            // A start state still waiting does not advance on its own.
            w.app->GetStartState()->SetStartDelay(100.0f);
            w.app->Init();
            CResourceManager* resources = CAssetModule::GetInstance()->GetResourceManager();
            resources->CreateGroup("GA");
            resources->CreateGroup("GB");
            w.Send(CApplicationEvent::Enqueue, static_cast<int32_t>(onEnter), 0.02f);
            w.Send(CApplicationEvent::Enqueue, static_cast<int32_t>(inBackground));
            w.Send(CApplicationEvent::Advance);
            w.app->Run();
            REQUIRE(w.app->GetCurrentStateId() == inBackground);
            // The system group stays with every state.
            REQUIRE(resources->IsGroupRequested("System"));
            delete w.app;
        },
        testing::ExitedWithCode(0), "Groups:A- .*Groups:-B");
}

TEST(ApplicationDeathTest, WhileNothingCanBeDrawnStatesStillUpdateAndSwitch)
{
    EXPECT_EXIT(
        {
            World w(4, 0.25f, false);
            const uint32_t s = w.app->AddState("S", new RecordingState(w.app, "S", true), nullptr, false);
            w.app->GetStartState()->SetStartupState(static_cast<int32_t>(s), "", -1.0f);
            w.app->Init();
            w.app->Run();
            REQUIRE(w.platform.GetPumpCount() == 7);
            delete w.app;
        },
        testing::ExitedWithCode(0), "Enter:S dt:0.000 dt:0.000 dt:0.000 Leave:S");
}

class RenderState : public RecordingState
{
public:
    RenderState(CApplication* app, const char* tag) : RecordingState(app, tag)
    {
        m_RequiredModules = {MODULE_RENDER, MODULE_ASSET};
    }
    void Enter() override
    {
        RecordingState::Enter();
        Note(CRenderModule::GetInstance()->IsInitialised() ? "render:on" : "render:off");
        Note(CPhysicsModule::GetInstance()->IsInitialised() ? "physics:on" : "physics:off");
    }
};

TEST(ApplicationDeathTest, ModulesFollowTheStatesThatNeedThem)
{
    EXPECT_EXIT(
        {
            World w(4, 0.01f, true);
            const uint32_t r1 = w.app->AddState("R1", new RenderState(w.app, "R1"), nullptr, false);
            const uint32_t r2 = w.app->AddState("R2", new RenderState(w.app, "R2"), nullptr, false);
            w.app->GetStartState()->SetStartupState(static_cast<int32_t>(r1), "", 0.0f);
            w.app->GetStartState()->AddStateToSequence(static_cast<int32_t>(r2), "", -1.0f);
            w.app->Init();
            REQUIRE(w.app->GetModules().size() == 9);
            REQUIRE(CSaveModule::GetInstance()->IsInitialised());
            w.app->Run();
            REQUIRE(w.app->GetCurrentStateId() == r2);
            delete w.app;
        },
        testing::ExitedWithCode(0),
        "Enter:R1 render:on physics:off Prepare:R2\\(\\) Leave:R1 Enter:R2 render:on");
}

struct FrameLimitCase
{
    uint32_t mode;
    float fps;
    float period;
};
const FrameLimitCase kFrameLimitCases[] = {
    {FPS_LIMIT_HIGH, 0, 0.02f},   {FPS_LIMIT_LOW, 0, 0.04f},  {FPS_LIMIT_CUSTOM, 30, 1 / 30.0f},
    {FPS_LIMIT_CUSTOM, 0, -1.0f}, {FPS_LIMIT_NONE, 0, -1.0f},
};

TEST(ApplicationDeathTest, FrameLimitModesSetThePeriod)
{
    EXPECT_EXIT(
        {
            World w(0);
            for (const FrameLimitCase& c : kFrameLimitCases) {
                w.app->SetFrameLimit(c.mode, c.fps);
                REQUIRE(w.app->GetFramePeriod() == c.period);
            }
            // An unknown mode leaves the period as it was.
            w.app->SetFrameLimit(FPS_LIMIT_HIGH, 0);
            w.app->SetFrameLimit(9, 0);
            REQUIRE(w.app->GetFramePeriod() == 0.02f);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

TEST(ApplicationDeathTest, ConfiguredVolumesAreSearchedBeforeTheSystemVolume)
{
    EXPECT_EXIT(
        {
            World w(0);
            w.app->GetConfig()->AddVolume(MOUNT_DIR, SKYHAUL_TEST_SOURCE_DATA, nullptr);
            w.app->Init();
            REQUIRE(Plinth::VirtualFileSystem::Exists("System\\readme.txt"));
            REQUIRE(Plinth::VirtualFileSystem::GetFirstVolume() ==
                    w.app->GetConfig()->GetVolumes()[0]->volume);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

TEST(ApplicationDeathTest, InitGivesTheConfiguredAspectLimitsToTheRenderer)
{
    EXPECT_EXIT(
        {
            World w(0);
            w.app->GetConfig()->SetAspectRatioMin(1.3333334f);
            w.app->GetConfig()->SetAspectRatioMax(2.1666667f);
            w.app->GetConfig()->SetAspectRatioUnlimitedFlag(false);
            w.app->Init();
            REQUIRE(Plinth::ScreenMetrics::GetMinAspect() == 1.3333334f);
            REQUIRE(Plinth::ScreenMetrics::GetMaxAspect() == 2.1666667f);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

TEST(ApplicationDeathTest, TheExternalScriptRunsAfterTheSystemScriptsWithTheStateNames)
{
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            const std::string path = dir.WriteFile(
                "startup.lua",
                "local s = system\n"
                "assert(s.Start == 0 and s.Exit == 1 and s.DebugMenu == 2 and s.A == 3 and s.B == 4)\n"
                // The system scripts of the packed system volume ran before it.
                "assert(printf and math.clamp(5, 0, 1) == 1)\n"
                "os.exit(42)\n");
            World w(0, 0.01f, false, path.c_str());
            w.app->Init();
        },
        testing::ExitedWithCode(42), "");
}

TEST(ApplicationDeathTest, ProjectSettingsGiveTheDesignResolutionAndRunTheirStartupScript)
{
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            dir.WriteFile("ProjectSettings.xml", "<Settings FormatVersion=\"0.1\">"
                                                 "<ReferenceScreen Width=\"1280\" Height=\"720\"/>"
                                                 "<OnStartup Script=\"Startup.lua\"/></Settings>");
            dir.WriteFile("Startup.lua", "io.stderr:write('startup script ran\\n')");
            World w(0);
            w.app->GetConfig()->AddVolume(MOUNT_DIR, dir.Path().c_str(), nullptr);
            w.app->GetStartState()->SetFlags(START_FLAG_APPLY_PROJECT_SETTINGS);
            w.app->Init();
            REQUIRE(w.app->GetContext()->GetDesignWidth() == 1280);
            REQUIRE(w.app->GetContext()->GetDesignHeight() == 720);
            REQUIRE(w.app->GetStartState()->GetStartupScript() == "Startup.lua");
            delete w.app;
        },
        testing::ExitedWithCode(0), "startup script ran");
}

TEST(ApplicationDeathTest, AMissingExternalScriptIsSkipped)
{
    EXPECT_EXIT(
        {
            World w(0, 0.01f, false, "/nonexistent/startup.lua");
            w.app->Init();
            REQUIRE(w.app->GetStartState()->GetExternalScript() == "/nonexistent/startup.lua");
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

TEST(ApplicationDeathTest, AsyncVolumeIsFatal)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            World w(0);
            w.app->GetConfig()->AddVolume(MOUNT_PKF_ASYNC, "VFS/Data-iOS", nullptr);
            w.app->Init();
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "Framework/Core/Application/ovApplication\\([0-9]+\\): Async volume is not supported on this "
        "platform");
}

TEST(ApplicationDeathTest, FatalErrorRunsTheGameHookBeforeEnding)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            World w(0);
            SetFatalHook(
                [](const char*, int, const char* message) { std::fprintf(stderr, "hook:%s\n", message); });
            PLINTH_FATAL("broken %d", 7);
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus), "broken 7\nhook:broken 7");
}

// Starts a worker when entered that fails at once, then waits for the worker in its updates, as a
// state waits for a job it handed to a thread.
class FailingWorkerState : public RecordingState
{
public:
    FailingWorkerState(CApplication* app) : RecordingState(app, "W") {}
    void Enter() override
    {
        RecordingState::Enter();
        m_Worker.Start();
    }
    void Update(float) override
    {
        Note("waits");
        m_Worker.Join();
        Note("joined");
    }

private:
    struct Worker : CThread
    {
        Worker() : CThread(0x10000, 0, false) {}
        bool Run() override { PLINTH_FATAL("worker of state %s broke", "W"); }
    } m_Worker;
};

TEST(ApplicationDeathTest, FatalErrorOfAWorkerRunsTheHooksOnTheMainThread)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            World w(10);
            const uint32_t failing = w.app->AddState("W", new FailingWorkerState(w.app), nullptr, false);
            SetFatalHook([](const char*, int, const char* message) {
                std::fprintf(stderr, "hook on main %d: %s\n", Plinth::IsMainThread(), message);
            });
            w.app->GetStartState()->SetStartupState(static_cast<int32_t>(failing), "", -1.0f);
            w.app->Init();
            w.app->Run();
            std::fprintf(stderr, "the run ended\n");
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        // The main thread may log more of its frame between the worker's report, the hook and the
        // state log.
        "\\([0-9]+\\): worker of state W broke\n([^\n]*\n)*hook on main 1: worker of state W broke\n"
        "([^\n]*\n)*"
        // The main thread takes the failure over in its next update or in the join, whichever
        // comes first; it never gets past the join.
        "LOG\\[Prepare:W\\(\\) Enter:W (waits )?\\]");
}

// Puts one owned node on screen when entered; the node logs its deletion.
class SceneState : public RecordingState
{
public:
    SceneState(CApplication* app, const char* tag) : RecordingState(app, tag, false), m_Tag(tag)
    {
        m_RequiredModules = {MODULE_RENDER, MODULE_ASSET};
    }
    void Enter() override
    {
        RecordingState::Enter();
        CSceneManager* scene = CRenderModule::GetInstance()->GetSceneManager();
        scene->AddNode(scene->GetDefaultLayerName().CStr(), new Node(m_Tag), true);
        Note("nodes:" + std::to_string(scene->GetNodeCount()));
        m_FirstUpdate = true;
    }
    void Update(float) override
    {
        if (!m_FirstUpdate)
            return;
        m_FirstUpdate = false;
        Note("slots:" + std::to_string(CRenderModule::GetInstance()->GetSceneManager()->GetNodeSlotCount()));
    }

private:
    struct Node : ISceneNode
    {
        explicit Node(const std::string& tag) : ISceneNode(tag.c_str()) {}
        ~Node() override { Note("~" + std::string(GetName().CStr())); }
        void Reset() override {}
        void Render() override {}
    };
    std::string m_Tag;
    bool m_FirstUpdate = false;
};

TEST(ApplicationDeathTest, EachStateOwnsTheSceneGroupOfItsNodes)
{
    EXPECT_EXIT(
        {
            // Frames must be drawable for the frame clock to advance.
            World w(4, 0.01f, true);
            const uint32_t s1 = w.app->AddState("S1", new SceneState(w.app, "S1"), nullptr, false);
            const uint32_t s2 = w.app->AddState("S2", new SceneState(w.app, "S2"), nullptr, false);
            w.app->GetStartState()->SetStartupState(static_cast<int32_t>(s1), "", 0.0f);
            w.app->GetStartState()->AddStateToSequence(static_cast<int32_t>(s2), "", -1.0f);
            w.app->Init();
            w.app->Run();
            REQUIRE(w.app->GetCurrentStateId() == s2);
            delete w.app;
        },
        testing::ExitedWithCode(0),
        // Beside each state's node: the render module's system-information node and the debug node.
        "LOG\\[Prepare:S1\\(\\) Enter:S1 nodes:3 slots:3 Prepare:S2\\(\\) Leave:S1 ~S1 Enter:S2 nodes:3 "
        "slots:3 Leave:S2 ~S2 \\]");
}

TEST(ApplicationDeathTest, InitAppliesTheStartupLanguageAndTheConfiguredPointer)
{
    EXPECT_EXIT(
        {
            World w(0);
            w.app->GetConfig()->SetSystemPointerFlag(true);
            w.app->GetStartState()->SetStartupLanguage("de");
            w.app->Init();
            CEnvController* env = w.app->GetEnvController();
            REQUIRE(env && env->IsSystemPointerShown());
            REQUIRE(w.app->GetContext()->IsSystemCursorShown());
            REQUIRE(Plinth::Language::GetCurrent() == Plinth::Language::LANG_DE);
            REQUIRE(w.app->GetContext()->GetLanguage() == "de");
            REQUIRE(w.app->GetCurrentState()->GetEnvController() == env);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

TEST(ApplicationDeathTest, AScreenResizeReachesTheCurrentCamera)
{
    EXPECT_EXIT(
        {
            World w(0);
            w.app->Init();
            Plinth::Render::SetBackBufferSize(800, 600, 0);
            CViewCamera* camera = CViewCamera::GetCurrent();
            REQUIRE(camera == CRenderModule::GetInstance()->GetViewCamera());
            REQUIRE(camera->GetAspectMode() == CViewCamera::kAspectModeFixed);
            REQUIRE(std::fabs(camera->GetAspect() - 800.0f / 600.0f) < 1e-5f);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

// Notes each language change the environment controller sends.
struct LanguageProbe : IEventHandler
{
    int32_t HandleEvent(const CEvent&) override
    {
        Note("language-event");
        return 3;
    }
    bool AcceptsEvent(uint32_t type) override { return type == EventLanguageChanged; }
};

// The first queued state: notes on Prepare what the application has set up by then, and gives the start
// state's groups one resource each, which notes when its load finishes.
class PrepareProbeState : public RecordingState
{
public:
    using RecordingState::RecordingState;
    void Prepare(const char* name) override
    {
        RecordingState::Prepare(name);
        CAppContext* context = GetApplication()->GetContext();
        char text[160];
        std::snprintf(text, sizeof(text), "languages:%zu aspect:%.2f cursor:%d language:%s render:%s",
                      context->GetLanguageCount(), Plinth::ScreenMetrics::GetMinAspect(),
                      context->IsSystemCursorShown() ? 1 : 0,
                      Plinth::Language::GetCode(Plinth::Language::GetCurrent()),
                      CRenderModule::GetInstance()->IsInitialised() ? "on" : "off");
        Note(text);
        CResourceManager* resources = CAssetModule::FindResourceManager();
        auto* loader = new ResourceTest::TestLoader();
        resources->AddLoader(loader);
        for (const char* group : {"G1", "G2", "G3"}) {
            const std::string resource = std::string("TestKind:") + group;
            auto* r = static_cast<ResourceTest::TestResource*>(
                loader->ParseParams(resource.c_str(), group, nullptr, true));
            r->onFinish = [group](ResourceTest::TestResource&) { Note(std::string("loaded:") + group); };
            resources->AddResource(resource.c_str(), r);
            resources->CreateGroup(group);
            resources->AddToGroup(resource.c_str(), group);
        }
    }
};

TEST(ApplicationDeathTest, InitPreparesTheFirstStateInTheConfiguredEnvironmentAndLoadsBeforeEntering)
{
    EXPECT_EXIT(
        {
            World w(0);
            CAppConfig* config = w.app->GetConfig();
            config->AddLanguage("en");
            config->AddLanguage("de");
            config->SetAspectRatioMin(1.3333334f);
            config->SetAspectRatioMax(2.1666667f);
            config->SetAspectRatioUnlimitedFlag(false);
            config->SetSystemPointerFlag(true);
            CAS_Start* start = w.app->GetStartState();
            start->SetStartupLanguage("de");
            start->SetFlags(START_FLAG_PRELOAD_RESOURCES);
            const uint32_t probe =
                w.app->AddState("Probe", new PrepareProbeState(w.app, "P"), nullptr, false);
            start->SetStartupState(static_cast<int32_t>(probe), "first", -1.0f);
            // Whatever their mode, the start state's groups are loaded before it is entered.
            start->SetResourceGroup("G1", GROUP_LOAD_NONE);
            start->SetResourceGroup("G2", GROUP_LOAD_ON_ENTER);
            start->SetResourceGroup("G3", GROUP_LOAD_IN_BACKGROUND);
            static LanguageProbe languages;
            w.app->GetDispatcher()->AddHandler(&languages, true);
            w.app->Init();
            CResourceManager* resources = CAssetModule::FindResourceManager();
            REQUIRE(resources->IsGroupRequested("G1") && resources->IsGroupRequested("G3"));
            w.app->GetDispatcher()->RemoveHandler(&languages);
            delete w.app;
        },
        testing::ExitedWithCode(0),
        "LOG\\[language-event Prepare:P\\(first\\) languages:2 aspect:1.33 cursor:1 language:de render:on "
        "loaded:G1 loaded:G2 loaded:G3 language-event \\]");
}

TEST(ApplicationDeathTest, EmptyProjectSettingsStopTheProgram)
{
    EXPECT_EXIT(
        {
            Plinth::SetExitOnFatalError(true);
            TestSupport::TempDir dir;
            dir.WriteFile("ProjectSettings.xml", "");
            World w(0);
            w.app->GetConfig()->AddVolume(MOUNT_DIR, dir.Path().c_str(), nullptr);
            w.app->GetStartState()->SetFlags(START_FLAG_APPLY_PROJECT_SETTINGS);
            w.app->Init();
            delete w.app;
        },
        testing::ExitedWithCode(Plinth::kFatalExitStatus),
        "ovProjectSettings\\([0-9]+\\): Unknown project settings version: \"\"!");
}

TEST(ApplicationDeathTest, AStartupScriptThatNoVolumeHasIsReported)
{
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            dir.WriteFile("ProjectSettings.xml", "<Settings FormatVersion=\"0.1\">"
                                                 "<OnStartup Script=\"Scripts/Missing.lua\"/></Settings>");
            World w(0);
            w.app->GetConfig()->AddVolume(MOUNT_DIR, dir.Path().c_str(), nullptr);
            w.app->GetStartState()->SetFlags(START_FLAG_APPLY_PROJECT_SETTINGS);
            w.app->Init();
            REQUIRE(w.app->GetStartState()->GetStartupScript() == "Scripts/Missing.lua");
            delete w.app;
        },
        testing::ExitedWithCode(0), "Start: no such script: Scripts/Missing.lua");
}

struct VolumePathCase
{
    const char* path;
    bool installed;
};
const VolumePathCase kVolumePathCases[] = {{"VFS/Shader", true},
                                           {"VFS/Extra/Data", true},
                                           {"VFS/../Downloads", false},
                                           {"../Downloads", false},
                                           {"/tmp/Downloads", false}};

TEST(ApplicationDeathTest, OnlyVolumesOfTheDataFolderMayHoldPrecompiledScripts)
{
    EXPECT_EXIT(
        {
            World w(0);
            REQUIRE(CScript::IsInstalledVolume(Plinth::VirtualFileSystem::GetFirstVolume()));
            CAppConfig* config = w.app->GetConfig();
            for (const VolumePathCase& c : kVolumePathCases)
                config->AddVolume(MOUNT_DIR, c.path, nullptr);
            w.app->Init();
            for (size_t i = 0; i < sizeof(kVolumePathCases) / sizeof(kVolumePathCases[0]); ++i)
                REQUIRE(CScript::IsInstalledVolume(config->GetVolumes()[i]->volume) ==
                        kVolumePathCases[i].installed);
            delete w.app;
        },
        testing::ExitedWithCode(0), "LOG");
}

// The start state's save steps on a whole application. The application ends the process when it
// is destroyed, so every scenario runs in a fresh child process (EXPECT_EXIT, threadsafe style: the
// save service's workers of an earlier test would not exist in a forked copy) and the run ends as
// soon as the start state has handed over.
#include "Framework/Core/Application/ovAS_Start.h"

#include "Framework/ApplicationLaunch.h"
#include "Framework/Core/Application/ovAppConfig.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Application/ovLogoBase.h"
#include "Framework/Core/Application/ovLogoConfig.h"
#include "Framework/Core/Saves/ovSaveModule.h"
#include "Plinth/DrawingGL.h"
#include "Plinth/PlinthSave.h"
#include "Plinth/SimpleGeometry.h"
#include "support/HeadlessGL.h"
#include "support/Require.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Orvane;

namespace
{
// Bounds a run whose hand-over never comes; a hand-over ends it at once.
constexpr int kFrameLimit = 200000;
constexpr float kFrameStep = 0.01f;

bool g_HandedOver = false;

// Ends the run once the start state has handed over; records dialogs and the save directory's use
// by the save service's workers (one ask for every copy read or written).
class StartPlatform : public TestSupport::ScriptedPlatform
{
public:
    StartPlatform() : ScriptedPlatform(kFrameLimit, kFrameStep, false), m_Owner(std::this_thread::get_id()) {}

    bool PumpEvents() override { return !g_HandedOver && ScriptedPlatform::PumpEvents(); }
    const char* GetSavePath() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (std::this_thread::get_id() != m_Owner)
            ++m_WorkerAsks;
        return m_SaveDir.c_str();
    }
    int ShowMessageDialog(const char* title, const char* message, const char** buttons,
                          unsigned count) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Dialogs += std::string(title) + "/" + message + "/" + (count ? buttons[0] : "") + " ";
        return 0;
    }

    void SetSaveDir(std::string dir) { m_SaveDir = std::move(dir); }
    int WorkerAsks()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_WorkerAsks;
    }
    std::string Dialogs()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Dialogs;
    }

private:
    std::thread::id m_Owner;
    std::mutex m_Mutex;
    std::string m_SaveDir;
    int m_WorkerAsks = 0;
    std::string m_Dialogs;
};

class GameState : public IApplicationState
{
public:
    explicit GameState(CApplication* app) : IApplicationState(app, app->GetConfig()) {}
    void Prepare(const char*) override {}
    void Enter() override { g_HandedOver = true; }
    void Leave() override {}
    void HandleInput(float) override {}
    void Update(float) override {}
};

// Starts the game with a main slot and the clean-save flag, and runs it until the hand-over.
void RunStart(StartPlatform& platform, const std::string& saveDir)
{
    platform.SetSaveDir(saveDir);
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    auto* app = new CApplication(1, argv);
    const uint32_t game = app->AddState("Game", new GameState(app), nullptr, false);
    app->GetConfig()->SetFPSLimit(FPS_LIMIT_NONE);
    CAS_Start* start = app->GetStartState();
    start->SetFlags(START_FLAG_CLEAN_SAVE_IF_NEEDED | START_FLAG_WAIT_FOR_SAVE);
    start->SetStartupState(static_cast<int32_t>(game), "", -1.0f);
    app->Init();
    CSaveModule::GetInstance()->RegisterSlot("", 16, nullptr);
    app->Run();
    REQUIRE(g_HandedOver);
    REQUIRE(app->GetCurrentStateId() == game);
}
}

// Root writes through permissions, so the save folder is unwritable by having a plain file where
// its parent folder should be: no copy exists there, and none can be created.
TEST(StartStateDeathTest, AnUnwritableSaveFolderOnAFirstStartHandsOverOnceTheFailureIsShown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            dir.WriteFile("blocker", "a file, not a folder");
            StartPlatform platform;
            RunStart(platform, dir.Path() + "blocker/");
            // In the system dictionary's words.
            REQUIRE(platform.Dialogs() ==
                    "Error/Your progress could not be saved: the save file could not be created./Retry ");
            // Two copies read, one save tried on both: the failed save is not started again each frame.
            REQUIRE(platform.WorkerAsks() == 4);
            REQUIRE(CSaveModule::GetInstance()->IsSaveFailing());
            std::filesystem::remove_all(dir.Path());
            std::fprintf(stderr, "handed over\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "handed over");
}

// The player's copies exist but cannot be read: the start must not take that for a first start.
TEST(StartStateDeathTest, UnreadableCopiesAreNotReplacedByAFreshSave)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            std::filesystem::create_directory(dir.Path() + "0.save");
            std::filesystem::create_directory(dir.Path() + "1.save");
            StartPlatform platform;
            RunStart(platform, dir.Path());
            REQUIRE(platform.Dialogs() ==
                    "Error/Your saved progress is damaged and could not be loaded./OK ");
            // The two copies were read, nothing was written.
            REQUIRE(platform.WorkerAsks() == 2);
            REQUIRE(std::filesystem::is_directory(dir.Path() + "0.save"));
            REQUIRE(std::filesystem::is_directory(dir.Path() + "1.save"));
            std::filesystem::remove_all(dir.Path());
            std::fprintf(stderr, "handed over\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "handed over");
}

// Copies that an older build wrote with another length: the game starts from the slot's defaults,
// saved in their place, and the player's copies are kept aside as they were.
TEST(StartStateDeathTest, CopiesOfAnotherLengthAreKeptAsideAndTheGameStartsFromDefaults)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            StartPlatform platform;
            platform.SetSaveDir(dir.Path());
            const char older[12] = "older build";
            CPlinthSave::Save(CPlinthSave::GetDefaultSlot(), older, sizeof older, nullptr);
            for (uint64_t seen = 0; CPlinthSave::IsBusy(); seen = CPlinthSave::GetChangeCount())
                REQUIRE(CPlinthSave::WaitForChange(seen, 20.0f));
            const std::string copy0 = TestSupport::ReadFile(dir.Path() + "0.save");
            const std::string copy1 = TestSupport::ReadFile(dir.Path() + "1.save");
            REQUIRE(copy0.size() == 12 + sizeof older);

            RunStart(platform, dir.Path());
            REQUIRE(platform.Dialogs() ==
                    "Error/Your saved progress is damaged and could not be loaded./OK ");
            REQUIRE(TestSupport::ReadFile(dir.Path() + "0.save.mismatch") == copy0);
            REQUIRE(TestSupport::ReadFile(dir.Path() + "1.save.mismatch") == copy1);
            REQUIRE(TestSupport::ReadFile(dir.Path() + "0.save").size() == 12 + 16);
            REQUIRE(TestSupport::ReadFile(dir.Path() + "1.save").size() == 12 + 16);
            std::filesystem::remove_all(dir.Path());
            std::fprintf(stderr, "handed over\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "handed over");
}

namespace
{
// Records the logos seen on the way to the hand-over, in order.
class LogoPlatform : public TestSupport::ScriptedPlatform
{
public:
    // Frames that can be drawn: the frame clock runs only then.
    LogoPlatform() : ScriptedPlatform(kFrameLimit, kFrameStep, true) {}

    bool PumpEvents() override
    {
        if (g_HandedOver)
            return false;
        if (m_Start) {
            CLogoBase* logo = m_Start->GetCurrentLogo();
            if (logo && (m_Seen.empty() || m_Seen.back() != logo))
                m_Seen.push_back(logo);
        }
        return ScriptedPlatform::PumpEvents();
    }

    CAS_Start* m_Start = nullptr;
    std::vector<CLogoBase*> m_Seen;
};

// Two logos of 0.2 s and 0.3 s without fades, then the hand-over after the start delay.
void RunLogos(LogoPlatform& platform, float startDelay)
{
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    // The logos draw every frame.
    DrawingGL::Prepare();
    static TestSupport::HeadlessGL gl(16, 16);
    REQUIRE(gl.IsValid());
    auto* app = new CApplication(1, argv);
    sgInit();
    const uint32_t game = app->AddState("Game", new GameState(app), nullptr, false);
    app->GetConfig()->SetFPSLimit(FPS_LIMIT_NONE);
    CAS_Start* start = app->GetStartState();
    start->SetStartupState(static_cast<int32_t>(game), "", -1.0f);
    start->SetStartDelay(startDelay);
    const float times[] = {0.2f, 0.3f};
    for (float time : times) {
        CLogoConfig* config = start->AddLogo_Directory("Logos/Empty");
        config->showTime = time;
        config->fadeTime = 0.0f;
    }
    platform.m_Start = start;
    app->Init();
    app->Run();
    REQUIRE(g_HandedOver);
    REQUIRE(app->GetCurrentStateId() == game);
}
}

TEST(StartStateDeathTest, LogosPlayInTurnBeforeTheHandOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LogoPlatform platform;
            RunLogos(platform, 0.0f);
            REQUIRE(platform.m_Seen.size() == 2);
            // Half a second of logos at 0.01 s a frame; the frame the last one ends asks for the switch.
            REQUIRE(platform.GetPumpCount() >= 50 && platform.GetPumpCount() <= 53);
            std::fprintf(stderr, "handed over\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "handed over");
}

TEST(StartStateDeathTest, AStartDelayLongerThanTheLogosHoldsTheHandOver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LogoPlatform platform;
            RunLogos(platform, 1.0f);
            REQUIRE(platform.m_Seen.size() == 2);
            REQUIRE(platform.GetPumpCount() >= 100 && platform.GetPumpCount() <= 104);
            std::fprintf(stderr, "handed over\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "handed over");
}

// A start-up script configures the start state through "AppStart"; the resource manager is there
// for it as "ResourceManager". Wrong arguments raise the mismatch error and change nothing.
TEST(StartStateDeathTest, AStartupScriptConfiguresTheStartStateThroughItsTable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestSupport::TempDir dir;
            const std::string script = dir.WriteFile(
                "startup.lua",
                "local s = system\n"
                "local start = s.AppStart\n"
                "assert(getmetatable(start).__type == 'Orvane::CAS_Start')\n"
                "start:SetStartupLanguage('de')\n"
                "assert(start:GetStartupLanguage() == 'de')\n"
                "start:SetStartupScript('System/Scripts/Later.lua')\n"
                "assert(start:GetStartupScript() == 'System/Scripts/Later.lua')\n"
                "assert(start:GetExternalScript():sub(-11) == 'startup.lua')\n"
                "start:SetFlags(s.StartStateFlag.PreloadResources | s.StartStateFlag.WaitForSave)\n"
                "assert(start:GetFlags() == 6)\n"
                "start:SetStartDelay(0.25)\n"
                "start:AddStateToSequence(s.DebugMenu, 'first', -1)\n"
                "start:AddStateToSequence(s.Exit, 'second', -1)\n"
                "start:SetStartupState(s.DebugMenu, 'only', -1)\n"
                "start:ExecuteScript('System/Configs/NoSuchScript.lua')\n"
                "local function refused(f, ...)\n"
                "    local ok, message = pcall(f, start, ...)\n"
                "    assert(not ok)\n"
                "    return message\n"
                "end\n"
                "assert(refused(start.SetFlags, {}):find('parameter number 1, expected of type "
                "\"unsigned int\"', 1, true))\n"
                "assert(refused(start.SetStartupLanguage, nil):find('expected of type \"const char*\"', 1, "
                "true))\n"
                "assert(refused(start.AddStateToSequence, s.Exit, 'x', 'later'):find('parameter number 3',"
                " 1, true))\n"
                "assert(start:GetFlags() == 6 and start:GetStartupLanguage() == 'de')\n"
                "local resources = s.ResourceManager\n"
                "assert(getmetatable(resources).__type == 'Orvane::CResourceManager')\n"
                "resources:RequestGroup('NoSuchGroup', true, false)\n"
                "io.stderr:write('script done\\n')\n");
            TestSupport::ScriptedPlatform platform(2, 0.01f, false);
            CApplication* app = TestSupport::InitApplicationWithScript(script);
            CAS_Start* start = app->GetStartState();
            REQUIRE(app->GetSequenceLength() == 1);
            REQUIRE(start->GetFlags() == (START_FLAG_PRELOAD_RESOURCES | START_FLAG_WAIT_FOR_SAVE));
            REQUIRE(start->GetStartupLanguage() == "de");
            std::fprintf(stderr, "configured\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "configured");
}

// The input module's protocol and its place in the application: the input system lives from Init
// to Shutdown and runs with the frame delta; each state that a switch makes current receives the
// frame's mapped input before its own input handling, and the start state never does.
#include "Framework/Core/Input/ovInputModule.h"

#include "Framework/Core/Application/ovAS_Start.h"
#include "Framework/Core/Application/ovApplication.h"
#include "Framework/Core/Application/ovApplicationState.h"
#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Plinth/Timer.h"
#include "support/Require.h"
#include "support/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Orvane;

namespace
{
bool Always()
{
    return true;
}

int g_Calls = 0;
void CountCall(CMappedInput&)
{
    ++g_Calls;
}

float g_Clock = 0.0f;
float Clock()
{
    return g_Clock;
}
}

TEST(InputModule, OwnsTheInputSystemFromInitToShutdownAndRunsItWithTheFrameDelta)
{
    CInputModule module;
    EXPECT_EQ(CInputModule::GetInstance(), &module);
    EXPECT_STREQ(module.GetName(), "InputModule");
    EXPECT_EQ(module.GetId(), 3);
    EXPECT_EQ(module.GetPriority(), 7);
    EXPECT_EQ(module.GetInputSystem(), nullptr);
    module.Update();

    EXPECT_TRUE(module.Init());
    CInputSystem* system = module.GetInputSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(module.Init());
    EXPECT_EQ(module.GetInputSystem(), system);

    const FunctionFunction<bool> always(&Always);
    system->BindSlot(0, 0, &always, nullptr);
    g_Calls = 0;
    system->AddListener(FunctionFunction<void, CMappedInput&>(&CountCall));
    Plinth::Timer::SetExternalClock(&Clock);
    Plinth::Timer::ResetFrameTime();
    g_Clock += 0.0625f;
    Plinth::Timer::UpdateFrameTime();
    module.Update();
    Plinth::Timer::SetExternalClock(nullptr);
    EXPECT_EQ(g_Calls, 1);
    EXPECT_FLOAT_EQ(system->GetSlot(0, 0).heldTime, 0.0625f);

    EXPECT_TRUE(module.Shutdown());
    EXPECT_EQ(module.GetInputSystem(), nullptr);
    EXPECT_FALSE(module.Shutdown());
}

namespace
{
std::string g_Log;
constexpr int32_t kProbeAction = 5;

void PrintLogAtExit()
{
    std::fprintf(stderr, "LOG[%s]\n", g_Log.c_str());
}

class ListeningState : public IApplicationState
{
public:
    ListeningState(CApplication* app, const char* tag) : IApplicationState(app, app->GetConfig()), m_Tag(tag)
    {}
    void Prepare(const char*) override {}
    void Enter() override { g_Log += "Enter:" + m_Tag + " "; }
    void Leave() override { g_Log += "Leave:" + m_Tag + " "; }
    void HandleInput(float) override { g_Log += "input:" + m_Tag + " "; }
    void OnMappedInput(CMappedInput& input) override
    {
        if (input.GetButton(kProbeAction))
            g_Log += "mapped:" + m_Tag + " ";
    }
    void Update(float) override {}

private:
    std::string m_Tag;
};

// Frames of 0.05 s: the start state hands over to A on its first update, A lasts 0.07 s, then B.
void RunTwoSwitches()
{
    TestSupport::ScriptedPlatform platform(7, 0.05f, true);
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    std::atexit(&PrintLogAtExit);
    CApplication* app = new CApplication(1, argv);
    const uint32_t a = app->AddState("A", new ListeningState(app, "A"), nullptr, false);
    const uint32_t b = app->AddState("B", new ListeningState(app, "B"), nullptr, false);
    app->GetStartState()->SetStartupState(static_cast<int32_t>(a), "", 0.07f);
    app->GetStartState()->AddStateToSequence(static_cast<int32_t>(b), "", -1.0f);
    app->Init();

    CInputSystem* system = CInputModule::GetInstance()->GetInputSystem();
    REQUIRE(system != nullptr);
    // Init registers no listener for the start state: only the debug module's holds an id (1).
    const FunctionFunction<void, CMappedInput&> probe(&CountCall);
    REQUIRE(system->AddListener(probe) == 2);
    system->RemoveListener(2);
    system->NewBindingSet()->AddButton(kProbeAction, FunctionFunction<bool>(&Always));

    app->Run();
    REQUIRE(app->GetCurrentStateId() == b);
    // A's listener went with A, and B's took its id.
    REQUIRE(system->AddListener(probe) == 3);
    system->RemoveListener(3);
    delete app;
}
}

TEST(InputModuleDeathTest, EachSwitchedToStateHearsTheMappedInputBeforeItsInputHandling)
{
    EXPECT_EXIT(RunTwoSwitches(), testing::ExitedWithCode(0),
                "LOG\\[Enter:A (mapped:A input:A )+Leave:A Enter:B (mapped:B input:B )+Leave:B \\]");
}

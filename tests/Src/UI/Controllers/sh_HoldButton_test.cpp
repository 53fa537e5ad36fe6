// Hold buttons of a game unit driven by touches: the action runs once when a press has lasted the
// host's "HoldDuration" (or 2 s), never from a release or after sliding off, and a duration that is not
// above 0 is logged and the default kept.
#include "Src/UI/Controllers/sh_HoldButton.h"

#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Action.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/Timer.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace HoldButtonTests
{
namespace
{
using namespace UITest;
using Orvane::UI::Control;

constexpr float kHoldFrame = 0.125f;

// A touch clock that stands still, so that no touch is ever held long enough to time out.
uint64_t HoldButtonTouchClock()
{
    return 1000000;
}

std::string HoldButtonObject(const char* id, const char* offset, const std::string& more = "")
{
    return ControlObject(id, "Layout2D:Skin", "HoldButton", offset,
                         StringProperty("UI_ObjectID", id) + StringProperty("UI_Action", "Fire") +
                             StringProperty("UI_Action_Arguments", id) + more);
}

struct HoldCalls
{
    std::string text;
    void Fire(Orvane::UI::ActionParameters* parameters)
    {
        text += std::string(parameters->GetArguments()) + ";";
    }
};

class HoldButtonTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Plinth::Timer::Init();
        Plinth::Input::SetTouchClock(&HoldButtonTouchClock);
        m_Registry.RegisterControlFactory("HoldButton",
                                          new Orvane::GenericTypedFactory<Control, Skyhaul::HoldButton>());
        m_Registry.RegisterAction(
            "Fire", Orvane::FunctionMember<void, HoldCalls, Orvane::UI::ActionParameters*>(&m_Calls,
                                                                                           &HoldCalls::Fire));
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("1;0.5"));
        const auto duration = [](const char* seconds) {
            return std::string("<HoldDuration Type=\"float\">") + seconds + "</HoldDuration>";
        };
        LoadLayout("Layout2D:Menu", "Menu",
                   LayoutTest::LayoutXml("1.8", HoldButtonObject("Timed", "0;0.5", duration("1")) +
                                                    HoldButtonObject("Default", "0;-0.5") +
                                                    HoldButtonObject("Zero", "1.4;-0.5", duration("0"))));
        m_Unit = std::make_unique<Skyhaul::BaseUnit>();
        m_Unit->Init("Menu", "Layout2D:Menu", &manager, &m_Registry, &m_Ids);
        m_Unit->Activate(false);
        m_Handler = [this](Orvane::CMappedInput& input) { m_Unit->ProcessInput(input); };
    }
    void TearDown() override
    {
        m_Unit.reset();
        Plinth::Input::SetTouchClock(nullptr);
        UIFixture::TearDown();
    }

    void Step()
    {
        Frame();
        m_Unit->Update(kHoldFrame);
    }

    TestSupport::LogCapture m_Log;
    Orvane::UI::Registry m_Registry;
    HoldCalls m_Calls;
    std::unique_ptr<Skyhaul::BaseUnit> m_Unit;
};

TEST_F(HoldButtonTest, TheActionRunsOnceWhenThePressHasLastedTheHoldDuration)
{
    EXPECT_TRUE(
        m_Log.Contains("HoldButton root/Zero in unit Menu: HoldDuration 0 is not above 0; 2 s are kept"))
        << m_Log.Text();
    const struct
    {
        const char* id;
        float x;
        float y;
        // Frames of 0.125 s with the touch down, the press's and the lift's included.
        int heldFrames;
        // The frame at which the pointer slides off for good; 0 for never.
        int slideOffFrame;
        const char* calls;
        int releasedState;
    } cases[] = {
        {"Timed", 0.0f, 0.5f, 8, 0, "Timed;", Control::StateHover},
        {"Timed", 0.0f, 0.5f, 24, 0, "Timed;", Control::StateHover},
        {"Timed", 0.0f, 0.5f, 7, 0, "", Control::StateHover},
        {"Timed", 0.0f, 0.5f, 24, 4, "", Control::StateIdle},
        {"Default", 0.0f, -0.5f, 15, 0, "", Control::StateHover},
        {"Default", 0.0f, -0.5f, 16, 0, "Default;", Control::StateHover},
        {"Zero", 1.4f, -0.5f, 16, 0, "Zero;", Control::StateHover},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " held " + std::to_string(c.heldFrames) + " frames, off at " +
                     std::to_string(c.slideOffFrame));
        m_Calls.text.clear();
        Control* button = m_Unit->GetControl(c.id);
        ASSERT_NE(button, nullptr);
        float x = c.x;
        Down(x, c.y);
        Step();
        EXPECT_EQ(button->GetState(), Control::StateActive);
        for (int frame = 2; frame < c.heldFrames; ++frame) {
            if (frame == c.slideOffFrame) {
                x = c.x - 0.8f;
                Move(x, c.y);
            }
            Step();
        }
        // The touch is still down in the frame that merges its lift, and released in the next.
        Up(x, c.y);
        Step();
        EXPECT_EQ(m_Calls.text, c.calls);
        Step();
        EXPECT_EQ(m_Calls.text, c.calls) << "the release runs nothing";
        EXPECT_EQ(button->GetState(), c.releasedState);
        EXPECT_FALSE(button->IsPressed());
    }
}
}
}

// What the UI tests share: layout files loaded through the resource manager, a 200 x 100 screen
// (aspect 2, so layout and touch units run from -2 to 2 across and 1 to -1 down), the platform
// view controller feeding the engine's touch buffer, and an input system whose binding set maps
// touch 0 to the pointer, press and release actions and hands each frame's mapped input to a
// handler the test sets.
#pragma once

#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovInputSystem.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/UI/ovUI_Control.h"
#include "Platform/ViewController.h"
#include "Plinth/PlinthInput.h"
#include "Plinth/ScreenMetrics.h"

#include <functional>
#include <string>

namespace UITest
{
using namespace Orvane;

constexpr int32_t kPointerAction = 10;
constexpr int32_t kPressAction = 11;
constexpr int32_t kReleaseAction = 12;

inline void TouchPosition(Plinth::V2& position)
{
    const Plinth::Input::TouchVector p = Plinth::Input::GetTouchPosition(0);
    position = {p.x, p.y};
}
inline bool PointerAt(Plinth::V2& position)
{
    if (!Plinth::Input::IsTouchDown(0))
        return false;
    TouchPosition(position);
    return true;
}
inline bool PressAt(Plinth::V2& position)
{
    if (!Plinth::Input::WasTouchPressed(0))
        return false;
    TouchPosition(position);
    return true;
}
inline bool ReleaseAt(Plinth::V2& position)
{
    if (!Plinth::Input::WasTouchReleased(0))
        return false;
    TouchPosition(position);
    return true;
}

// A control skin: Idle, Hover and Active state objects, an active area of the given size and an
// always-on label, plus any extra objects.
inline std::string SkinXml(const char* areaSize, const std::string& extra = "")
{
    auto object = [](const char* type, const char* name, const std::string& properties) {
        return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
               "</Properties></Object>";
    };
    auto state = [](const char* state) {
        return std::string("<UI_ControlState Type=\"string\">") + state + "</UI_ControlState>";
    };
    return LayoutTest::LayoutXml(
        "1.8", object("Container", "Idle", state("Idle")) + object("Container", "Hover", state("Hover")) +
                   object("Container", "Pressed", state("Active")) +
                   object("Dummy", "Area",
                          std::string("<Size Type=\"Vector2\">") + areaSize +
                              "</Size><UI_ControlPart Type=\"string\">ActiveArea</UI_ControlPart>") +
                   object("Container", "Label", "") + extra);
}

// A scene object of a unit layout that becomes a control; properties are extra property elements.
inline std::string ControlObject(const char* name, const char* skin, const char* controlClass,
                                 const char* offset, const std::string& properties = "")
{
    return std::string("<Object Type=\"Layout2D\" Name=\"") + name + "\"><Properties><Asset Type=\"Asset\">" +
           skin + "</Asset><Offset Type=\"Vector2\">" + offset + "</Offset><UI_Control Type=\"string\">" +
           controlClass + "</UI_Control>" + properties + "</Properties></Object>";
}

inline std::string StringProperty(const char* name, const char* value)
{
    return std::string("<") + name + " Type=\"string\">" + value + "</" + name + ">";
}
inline std::string BoolProperty(const char* name, bool value)
{
    return std::string("<") + name + " Type=\"bool\">" + (value ? "True" : "False") + "</" + name + ">";
}

class UIFixture : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        ClearTouches();
        Plinth::ScreenMetrics::SetScreenSize(200, 100);
        CInputBindingSet* set = m_Input.NewBindingSet();
        using Condition = FunctionFunction<bool, Plinth::V2&>;
        set->AddPointer(kPointerAction, Condition(&PointerAt));
        set->AddPointer(kPressAction, Condition(&PressAt));
        set->AddPointer(kReleaseAction, Condition(&ReleaseAt));
        m_Input.AddListener(FunctionMember<void, UIFixture, CMappedInput&>(this, &UIFixture::OnInput));
        m_Ids.Pointer = kPointerAction;
        m_Ids.Press = kPressAction;
        m_Ids.Release = kReleaseAction;
    }
    void TearDown() override
    {
        ClearTouches();
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        LayoutFiles::TearDown();
    }
    static void ClearTouches()
    {
        Plinth::Input::ResetTouches();
        Plinth::Input::UpdateTouches();
        Plinth::Input::UpdateTouches();
    }

    // Layout units to drawable pixels of the 200 x 100 screen (top is 0).
    static float PixelX(float x) { return (x + 2.0f) * 50.0f; }
    static float PixelY(float y) { return (1.0f - y) * 50.0f; }
    void Down(float x, float y) { m_View.TouchesBegan(1, PixelX(x), PixelY(y), NextTime()); }
    void Move(float x, float y) { m_View.TouchesMoved(1, PixelX(x), PixelY(y), NextTime()); }
    void Up(float x, float y) { m_View.TouchesEnded(1, PixelX(x), PixelY(y), NextTime()); }

    // The platform pump's merge, then the input module's update, which calls the handler.
    void Frame()
    {
        Plinth::Input::UpdateTouches();
        m_Input.Update(0.016f);
    }

    void OnInput(CMappedInput& input)
    {
        if (m_Handler)
            m_Handler(input);
        m_Left = std::string(input.GetPointer(kPointerAction) ? "pointer " : "") +
                 (input.GetPointer(kPressAction) ? "press " : "") +
                 (input.GetPointer(kReleaseAction) ? "release " : "");
    }

    double NextTime() { return m_Time += 0.016; }

    Platform::ViewController m_View;
    CInputSystem m_Input;
    UI::InputIds m_Ids;
    std::function<void(CMappedInput&)> m_Handler;
    // The pointer records the handler left in the last frame.
    std::string m_Left;
    double m_Time = 0.0;
};
}

// The switch's input machine and knob animation.
#include "Framework/UI/ovUI_Switch.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Utils.h"

#include <algorithm>
#include <cstring>

namespace Orvane::UI
{
namespace
{
constexpr const char* kPropPart = "UI_ControlPart";
constexpr const char* kPartDummy = "Dummy";
}

Switch::Switch() = default;
Switch::~Switch() = default;

void Switch::SetChangeListener(Listener* listener)
{
    m_Listener.reset(listener);
}

void Switch::Reset()
{
    Control::Reset();
    m_Dragging = false;
    RecomputeKnob();
}

void Switch::Toggle(bool on)
{
    m_On = on;
    // The knob slides from the end it was at.
    m_KnobT = on ? 0.0f : 1.0f;
    if (m_Listener)
        m_Listener->OnChange(m_On);
}

void Switch::HandleInput(CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const bool wasInside = m_Inside;
    if (const CMappedInput::Pointer* pointer = input.GetPointer(m_InputIds->Pointer)) {
        m_LastPointer = Vector2{pointer->x, pointer->y};
        m_Inside = HitTest(m_LastPointer);
    }
    if (wasInside && !m_Inside)
        SetState(StateIdle, true);
    else if (!wasInside && m_Inside)
        SetState(StateHover, true);
    const CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    if (m_Inside) {
        if (const CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press)) {
            m_PressX = press->x;
            m_Pressed = true;
            m_Dragging = true;
            SetState(StateActive, true);
            input.ConsumePointer(m_InputIds->Press);
        }
        if (!release)
            return;
        // The release stays for later handlers.
        if (m_Pressed)
            Toggle(!m_On);
        m_Pressed = false;
        m_Dragging = false;
        SetState(StateHover, true);
        return;
    }
    // The drag outlives leaving the area, since the lift comes a frame after the last move and only the
    // release decides a swipe. A press outside starts another gesture: this one's release went elsewhere.
    if (release && m_Dragging) {
        const float dx = release->x - m_PressX;
        const bool turnOn = !m_On && dx > kSwipeThreshold;
        const bool turnOff = m_On && dx < -kSwipeThreshold;
        if (turnOn || turnOff) {
            m_Inside = false;
            m_Pressed = false;
            Toggle(turnOn);
            input.ConsumePointer(m_InputIds->Release);
        }
        m_Dragging = false;
    } else if (input.GetPointer(m_InputIds->Press)) {
        m_Dragging = false;
    }
    m_Pressed = false;
}

void Switch::Update(float dt)
{
    if (m_Visible && m_Enabled && m_Pressed) {
        const float dx = m_LastPointer.x - m_PressX;
        const bool turnOn = !m_On && dx > kSwipeThreshold;
        const bool turnOff = m_On && dx < -kSwipeThreshold;
        if (turnOn || turnOff) {
            m_Inside = false;
            m_Pressed = false;
            Toggle(turnOn);
        }
    }
    m_KnobT = m_On ? std::min(m_KnobT + kKnobSpeed * dt, 1.0f) : std::max(m_KnobT - kKnobSpeed * dt, 0.0f);
    RecomputeKnob();
    if (m_Visible)
        if (ControlState* state = FindState(m_CurrentState))
            MoveObjectsTo(state->objects, m_KnobPosition);
}

void Switch::RecomputeKnob()
{
    if (!m_Track)
        return;
    const Vector2 position = m_Track->GetWorldTransform()->position;
    const float width = m_Track->GetSize()->x;
    m_KnobPosition = Vector2{position.x - width / 2.0f + width * m_KnobT, position.y};
}

void Switch::OnObjectRegistered(Layout::IObject* object, InputIds*, Registry*)
{
    const char* part = GetStringPropertyValue(object, kPropPart);
    if (part && std::strcmp(part, kPartDummy) == 0)
        m_Track = object;
}
}

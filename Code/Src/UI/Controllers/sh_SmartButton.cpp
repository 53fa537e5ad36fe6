// The smart button's click.
#include "Src/UI/Controllers/sh_SmartButton.h"

#include "Framework/Core/Input/ovMappedInput.h"

namespace Skyhaul
{
SmartButton::SmartButton() = default;
SmartButton::~SmartButton() = default;

void SmartButton::Reset()
{
    Control::Reset();
    m_Inside = false;
    if (!m_Enabled)
        SetState(StateDisabled, false);
}

void SmartButton::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_InputIds || !m_Visible)
        return;
    if (!m_Enabled) {
        if (m_CurrentState != StateDisabled)
            SetState(StateDisabled, false);
        return;
    }
    if (m_CurrentState == StateDisabled)
        SetState(StateIdle, true);

    const bool wasInside = m_Inside;
    m_Inside = HitTestInput(input);
    const Orvane::CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press);
    const Orvane::CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    if (wasInside && !m_Inside)
        SetState(StateIdle, true);
    if (!m_Inside) {
        m_Pressed = false;
        return;
    }
    input.ConsumePointer(m_InputIds->Pointer);
    if (press) {
        m_Pressed = true;
        SetState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (!release)
        return;
    if (m_Pressed) {
        input.ReportControlActivated(GetName());
        ExecuteAction();
        if (m_ExtraAction)
            m_ExtraAction->Execute();
        input.ConsumePointer(m_InputIds->Release);
    }
    SetState(StateIdle, true);
    m_Pressed = false;
    m_Held = false;
}

void SmartButton::SetExtraAction(Orvane::UI::Action* action)
{
    m_ExtraAction.reset(action);
}
}

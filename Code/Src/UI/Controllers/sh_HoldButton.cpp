// The hold button's press, release and countdown.
#include "Src/UI/Controllers/sh_HoldButton.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Plinth/Log.h"
#include "Src/UI/Units/sh_BaseUnit.h"
#include "Src/UI/Units/sh_ObjectProperties.h"

namespace Skyhaul
{
namespace
{
// Marks a host without the property; any other value replaces the duration.
constexpr float kHoldButtonNoDuration = -1.0f;
}

HoldButton::HoldButton() = default;
HoldButton::~HoldButton() = default;

// A missing property reads as -1 and silently keeps the current duration, as does a property that
// is itself -1. A value of 0.5 is taken over, while 0 or -3 is logged and ignored; the negated
// comparison makes a NaN fail as well.
void HoldButton::OnLayoutAttached()
{
    const float duration = GetObjectFloatProperty(m_HostObject, "HoldDuration", kHoldButtonNoDuration);
    if (duration == kHoldButtonNoDuration)
        return;
    // Layouts come in downloaded packages too: a hold that never ends would never fire.
    if (!(duration > 0.0f)) {
        const char* unit = BaseUnit::GetBindingUnitId();
        Plinth::Log("HoldButton %s in unit %s: HoldDuration %g is not above 0; %g s are kept\n",
                    m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)",
                    unit ? unit : "(none)", static_cast<double>(duration),
                    static_cast<double>(m_HoldDuration));
        return;
    }
    m_HoldDuration = duration;
}

// Tracks whether the pointer is inside and whether a press began here; Update reads the resulting
// m_Pressed and m_TimeLeft to count the hold down.
void HoldButton::HandleInput(Orvane::CMappedInput& input)
{
    if (!m_InputIds || !m_Visible)
        return;
    if (!m_Enabled) {
        if (m_CurrentState != StateDisabled)
            SetState(StateDisabled, false);
        return;
    }
    // Reached only while enabled, so this brings a re-enabled button out of the disabled state
    // before the pointer is looked at.
    if (m_CurrentState == StateDisabled)
        SetState(StateIdle, true);

    // Kept before the hit test overwrites m_Inside, so that leaving the button can be told from
    // having been outside all along.
    const bool wasInside = m_Inside;
    const Orvane::CMappedInput::Pointer* held = input.GetPointer(m_InputIds->Pointer);
    const Orvane::CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press);
    const Orvane::CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    m_Inside = HitTestInput(input);
    if (wasInside && !m_Inside)
        SetState(StateIdle, true);
    if (!m_Inside) {
        // Pointer activity outside the button cancels the hold, and coming back in does not resume
        // it: only a new press sets m_Pressed again.
        if (held || press || release)
            m_Pressed = false;
        return;
    }

    input.ConsumePointer(m_InputIds->Pointer);
    if (press) {
        // Each press starts again from the full duration, so time held in an earlier press does
        // not add up.
        m_TimeLeft = m_HoldDuration;
        m_Pressed = true;
        SetState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (!release)
        return;
    // A release counts as an activation only if the press began here; a pointer pressed elsewhere
    // and let go on the button just returns it to idle. A press and release in the same input end
    // with m_Pressed false, so no time is counted.
    if (m_Pressed) {
        input.ReportControlActivated(GetName());
        input.ConsumePointer(m_InputIds->Release);
        SetState(StateHover, false);
    } else {
        SetState(StateIdle, true);
    }
    m_Pressed = false;
}

void HoldButton::Update(float dt)
{
    // The time test limits the action to one run per press. With 2 s and steps of 0.5, the fourth
    // update reaches 0 and fires; later ones return here, although m_Pressed stays true until the
    // release.
    if (!m_Pressed || m_TimeLeft <= 0.0f)
        return;
    m_TimeLeft -= dt;
    if (m_TimeLeft <= 0.0f)
        ExecuteAction();
}
}

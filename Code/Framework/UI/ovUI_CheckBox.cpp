// The check box's input machine.
#include "Framework/UI/ovUI_CheckBox.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Utils.h"

#include <cstring>

namespace Orvane::UI
{
namespace
{
constexpr const char* kPropPart = "UI_ControlPart";
constexpr const char* kPartTick = "Tick";
}

CheckBox::CheckBox() = default;
CheckBox::~CheckBox() = default;

void CheckBox::SetChangeListener(Listener* listener)
{
    m_Listener.reset(listener);
}

void CheckBox::Reset()
{
    // The base reset knows nothing of m_TickObjects, so they are set here from m_Checked, which a
    // reset keeps.
    Control::Reset();
    ShowObjects(m_TickObjects, m_Checked);
}

// The press is tested before the release, so both in one frame toggle once. A release that
// completes no press changes nothing but the visual state, which goes back to Hover, and is left
// unconsumed.
void CheckBox::HandleInput(CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const bool wasInside = m_Inside;
    // Without a pointer record the last known inside flag holds.
    if (const CMappedInput::Pointer* pointer = input.GetPointer(m_InputIds->Pointer))
        m_Inside = HitTest(Vector2{pointer->x, pointer->y});
    if (!m_Inside) {
        if (wasInside)
            SetState(StateIdle, true);
        m_Pressed = false;
        return;
    }
    if (!wasInside)
        SetState(StateHover, true);
    if (input.GetPointer(m_InputIds->Press)) {
        m_Pressed = true;
        SetState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (!input.GetPointer(m_InputIds->Release))
        return;
    if (m_Pressed) {
        // Flag and ticks change before the listener is told, so IsChecked() called from inside
        // OnChange already gives the new value: an unchecked box turns true, shows its ticks, then
        // calls OnChange(true).
        m_Checked = !m_Checked;
        ShowObjects(m_TickObjects, m_Checked);
        if (m_Listener)
            m_Listener->OnChange(m_Checked);
        input.ConsumePointer(m_InputIds->Release);
    }
    m_Pressed = false;
    SetState(StateHover, true);
}

void CheckBox::OnObjectRegistered(Layout::IObject* object, InputIds*, Registry*)
{
    const char* part = GetStringPropertyValue(object, kPropPart);
    if (part && std::strcmp(part, kPartTick) == 0)
        m_TickObjects.push_back(object);
}
}

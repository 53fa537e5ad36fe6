// The push button's input machine.
#include "Framework/UI/ovUI_Button.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Utils.h"

#include <cstring>

namespace Orvane::UI
{
namespace
{
constexpr const char* kPropObjectId = "UI_ObjectID";
constexpr const char* kHoldAnim = "HoldAnim";
constexpr const char* kHoldText = "HoldText";
}

// A press inside the active areas arms m_Pressed, leaving them disarms it, and a release inside
// runs the action only while armed: press, slide off, slide back and release does nothing. The
// press branch comes before the release branch, so a press and release seen in one frame still
// fire.
void Button::HandleInput(CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const bool wasInside = m_Inside;
    // A frame with no pointer, press or release record fails the hit test and so counts as
    // leaving.
    m_Inside = HitTestInput(input);
    const CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press);
    const CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    if (!m_Inside) {
        if (wasInside)
            SetState(StateIdle, true);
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
    SetState(StateIdle, true);
    // A release whose press began elsewhere stays unconsumed.
    if (m_Pressed) {
        input.ReportControlActivated(GetName());
        ExecuteAction();
        input.ConsumePointer(m_InputIds->Release);
    }
    m_Pressed = false;
}

void Button::OnObjectRegistered(Layout::IObject* object, InputIds*, Registry*)
{
    const char* id = GetStringPropertyValue(object, kPropObjectId);
    if (id && (std::strcmp(id, kHoldAnim) == 0 || std::strcmp(id, kHoldText) == 0))
        object->SetVisible(false);
}
}

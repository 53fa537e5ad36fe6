// The cart slider's button: its burning twins, its active area by aspect, its reset and its input.
#include "Src/UI/Controllers/sh_CartSliderButton.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/PxR_RenderState.h"

namespace Skyhaul
{
namespace
{
// Pairs each plain state with its burning twin, so that SetBurning can swap the look in place
// while HandleInput runs the press and release. Both share the burning flag: input picks its
// active and idle states from it, and SetBurning writes it before looking up the current state.
// The last field is passed to SetState as its second argument, and only the idle pair sets it.
struct CartSliderButtonTwin
{
    int plain;
    int burning;
    bool animate;
};

constexpr CartSliderButtonTwin kCartSliderButtonTwins[] = {
    {Orvane::UI::Control::StateIdle, CartSliderButton::kStateBurningIdle, true},
    {Orvane::UI::Control::StateHover, CartSliderButton::kStateBurningHover, false},
    {Orvane::UI::Control::StateActive, CartSliderButton::kStateBurningActive, false},
};
}

CartSliderButton::CartSliderButton()
{
    AddState(kStateBurningIdle, "Burning_Idle");
    AddState(kStateBurningHover, "Burning_Hover");
    AddState(kStateBurningActive, "Burning_Active");
}

void CartSliderButton::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                          Orvane::UI::Registry* registry)
{
    Button::OnObjectRegistered(object, inputIds, registry);
    const char* part = Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart");
    if (Orvane::UI::TextIs(part, "Notification"))
        m_NotificationParts.push_back(object);
    else if (Orvane::UI::TextIs(part, "Text"))
        m_TextParts.push_back(object);

    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    // Read once per registered object, so a later change of aspect does not swap the area. A 4:3
    // screen (1.33) takes the normal area, a 2:1 screen the wide one.
    const bool wide = Plinth::Render::GetScreenAspect() > kNormalAspectLimit;
    if (Orvane::UI::TextIs(id, wide ? "ActiveAreaWide" : "ActiveAreaNormal"))
        AddActiveArea(object);
}

void CartSliderButton::Reset()
{
    // Every state's objects go, Focused and Disabled included: the button ends in Idle, and a
    // disabled plate left shown would lie over it.
    for (const auto& entry : m_StatesById)
        for (Orvane::Layout::IObject* object : entry.second->objects)
            object->SetVisible(false);
    ShowObjects(m_AlwaysOnObjects, true);
    m_Inside = false;
    m_Pressed = false;
    m_Burning = false;
    SetState(StateIdle, true);
}

void CartSliderButton::HandleInput(Orvane::CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const bool wasInside = m_Inside;
    m_Inside = HitTestInput(input);
    const Orvane::CMappedInput::Pointer* press = input.GetPointer(m_InputIds->Press);
    const Orvane::CMappedInput::Pointer* release = input.GetPointer(m_InputIds->Release);
    if (!m_Inside) {
        // Only the step from inside to outside sets idle, so a pointer that stays away does not
        // set the state again at each call.
        if (wasInside)
            SetState(IdleState(), true);
        // Leaving cancels the press: sliding off, coming back and releasing runs no action.
        m_Pressed = false;
        return;
    }
    input.ConsumePointer(m_InputIds->Pointer);
    if (press) {
        m_Pressed = true;
        SetState(m_Burning ? kStateBurningActive : StateActive, false);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (!release)
        return;
    // A release whose press began elsewhere is not consumed and runs nothing; the button just
    // returns to idle.
    if (m_Pressed) {
        ExecuteAction();
        input.ConsumePointer(m_InputIds->Release);
    }
    // IdleState is read after the action has run, so if the action changes the burning flag, the
    // button settles in the matching idle look.
    SetState(IdleState(), true);
    m_Pressed = false;
}

void CartSliderButton::SetVisible(bool visible)
{
    if (m_HostObject)
        m_HostObject->SetVisible(visible);
    Control::SetVisible(visible);
}

void CartSliderButton::SetBurning(bool on)
{
    m_Burning = on;
    // Matching either half of a pair makes repeated calls harmless: switching on in state 7 stays
    // in 7. In a state outside the table only the flag changes, and the next return to idle picks
    // it up.
    for (const CartSliderButtonTwin& twin : kCartSliderButtonTwins)
        if (GetState() == twin.plain || GetState() == twin.burning) {
            SetState(on ? twin.burning : twin.plain, twin.animate);
            return;
        }
}
}

// The cart slider's button.
#include "Src/UI/Controllers/sh_CartSliderButton.h"

#include "Framework/Layout/ovIObject.h"

namespace Skyhaul
{
namespace
{
// Plain state, burning variant.
constexpr int kCartSliderButtonVariants[][2] = {
    {Orvane::UI::Control::StateIdle, CartSliderButton::kStateBurningIdle},
    {Orvane::UI::Control::StateHover, CartSliderButton::kStateBurningHover},
    {Orvane::UI::Control::StateActive, CartSliderButton::kStateBurningActive},
};
}

CartSliderButton::CartSliderButton()
{
    AddState(kStateBurningIdle, "Burning_Idle");
    AddState(kStateBurningHover, "Burning_Hover");
    AddState(kStateBurningActive, "Burning_Active");
}

void CartSliderButton::SetBurningIconVisible(bool visible)
{
    m_BurningIconVisible = visible;
    for (const auto& variant : kCartSliderButtonVariants)
        if (GetState() == variant[visible ? 0 : 1]) {
            SetState(variant[visible ? 1 : 0], false);
            return;
        }
}

void CartSliderButton::SetShown(bool shown)
{
    if (m_HostObject)
        m_HostObject->SetVisible(shown);
    SetVisible(shown);
}
}

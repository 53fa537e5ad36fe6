// The HUD unit.
#include "Src/UI/Units/sh_HUDUnit.h"

#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Saves/sh_SavesHelper.h"

namespace Skyhaul
{
HUDUnit::HUDUnit() = default;

HUDUnit::~HUDUnit() = default;

void HUDUnit::ResetMovementSlider()
{
    if (CartSliderControl* slider = GetMovementSlider())
        slider->ResetButtons();
}

void HUDUnit::OnLevelStart(int32_t) {}

CartSliderControl* HUDUnit::GetMovementSlider() const
{
    return dynamic_cast<CartSliderControl*>(GetControl(kMovementSliderId));
}

void HUDUnit::SetUpMovementSlider()
{
    CartSliderControl* slider = GetMovementSlider();
    if (!slider)
        return;
    slider->ApplyNotchOffset();
    slider->ApplyLayout();
    slider->SetValue(kSliderRestValue);
    slider->AddFlags(SliderControl::kFlagSpringBack);
    slider->SetKnobVisible(false);
    slider->RemoveKnobFromAlwaysOn();
    const float scale = SavesHelper::GetCacheFloat(kSliderScaleKey);
    if (scale > 0.0f)
        slider->SetSliderScale(scale);
}
}

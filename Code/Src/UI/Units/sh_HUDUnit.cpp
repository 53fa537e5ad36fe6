// The HUD unit.
#include "Src/UI/Units/sh_HUDUnit.h"

#include "Plinth/Log.h"
#include "Src/Flight/sh_CartSliderControl.h"
#include "Src/Saves/sh_SavesHelper.h"

#include <string>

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
    // The layout pass places the host for the current screen after the notch has moved it.
    slider->ApplyNotchOffset();
    slider->ApplyLayout();
    slider->SetValue(kSliderRestValue);
    slider->AddFlags(kMovementSliderFlags);
    slider->SetKnobVisible(false);
    slider->RemoveKnobFromAlwaysOn();
    // A new player has no saved scale; a zero one would shrink the knob away for good.
    if (!SavesHelper::CheckCache(kSliderScaleKey))
        return;
    const float scale = SavesHelper::GetCacheFloat(kSliderScaleKey);
    if (scale > 0.0f)
        slider->SetSliderScale(scale);
    else
        Plinth::Log("HUDUnit: saved %s \"%s\" is not a positive scale; the slider keeps its own\n",
                    kSliderScaleKey, SavesHelper::GetCacheString(kSliderScaleKey).c_str());
}

void HUDUnit::BindRequestBubbleManager()
{
    if (CartSliderControl* slider = GetMovementSlider())
        slider->LookUpScriptHooks();
}
}

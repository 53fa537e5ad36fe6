// The unit class of the heads-up displays. The HUD helper binds its controls and drives the in-level
// HUD's movement slider through it; the replay HUD derives from it. Main thread only.
#pragma once

#include "Src/UI/Units/sh_BaseUnit.h"

#include <cstdint>

namespace Skyhaul
{
class CartSliderControl;

class HUDUnit : public BaseUnit
{
public:
    static constexpr const char* kMovementSliderId = "MovementSlider";
    // The saved cart-slider scale; a missing value leaves the layout's, a non-positive one is logged
    // and leaves it too.
    static constexpr const char* kSliderScaleKey = "CartSliderScale";
    static constexpr float kSliderRestValue = 0.5f;
    // Spring-back (1) and the cart slider's own two bits (4 and 8).
    static constexpr uint32_t kMovementSliderFlags = 13;

    HUDUnit();
    ~HUDUnit() override;

    // The movement slider's buttons back into their arrangement at the galley.
    virtual void ResetMovementSlider();
    // With the level of each "OnLevelStart"; nothing here.
    virtual void OnLevelStart(int32_t level);

    // The control "MovementSlider" when it is a cart slider, else null.
    CartSliderControl* GetMovementSlider() const;
    // Placed for the current screen, resting in the middle with spring-back, its knob hidden, at the
    // saved scale. The scale is relative to the slider's last one, so a second call changes nothing.
    void SetUpMovementSlider();
    // The movement slider's hooks into the level script's request-bubble manager; nothing without the
    // slider.
    void BindRequestBubbleManager();
};
}

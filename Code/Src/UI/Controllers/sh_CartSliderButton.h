// A button of the cart slider control: the engine's push button with, besides its idle, hover and
// active states, burning variants of each ("Burning_Idle", "Burning_Hover", "Burning_Active") that
// show while the burning icon is on. For now the icon switches the state it is in; the press keeps
// the button's plain states until the game's other controls complete it. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Button.h"

namespace Skyhaul
{
class CartSliderButton : public Orvane::UI::Button
{
public:
    static constexpr int kStateBurningIdle = 8;
    static constexpr int kStateBurningHover = 9;
    static constexpr int kStateBurningActive = 10;

    CartSliderButton();

    const char* GetNamePrefix() const override { return "CartSliderButton-"; }

    // Switches the current state to its burning variant, or back.
    void SetBurningIconVisible(bool visible);
    bool IsBurningIconVisible() const { return m_BurningIconVisible; }
    // The host object's and the control's visibility.
    void SetShown(bool shown);

private:
    bool m_BurningIconVisible = false;
};
}

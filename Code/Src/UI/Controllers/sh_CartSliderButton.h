// A button of the flight's cart slider: the engine's push button with burning twins of its idle,
// hover and active states ("Burning_Idle", "Burning_Hover", "Burning_Active") that the cart slider
// control switches on and off, and with one of two active areas ("ActiveAreaNormal" up to 16:9,
// "ActiveAreaWide" above) chosen by the screen's aspect when the layout is registered. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Button.h"

namespace Skyhaul
{
class CartSliderButton : public Orvane::UI::Button
{
public:
    static constexpr int kStateBurningIdle = 5;
    static constexpr int kStateBurningHover = 6;
    static constexpr int kStateBurningActive = 7;
    // Width / height of 16:9; screens up to it take the normal active area.
    static constexpr float kNormalAspectLimit = 1.7777778f;

    CartSliderButton();

    // Hides every state's objects, shows the always-on objects as the button is visible, clears the press and
    // the burning look, and goes to Idle with animation.
    void Reset() override;
    // The push button's press and release, in the burning twins while burning; a disabled button
    // does nothing. The activation is not reported for analytics.
    void HandleInput(Orvane::CMappedInput& input) override;
    const char* GetNamePrefix() const override { return "CartSliderButton-"; }
    // Keeps the text and notification parts, and takes the active area for the screen's aspect.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // Hides or shows the host object, then the control's objects.
    void SetVisible(bool visible);
    // Moves idle, hover and active to their burning twins or back; Focused and Disabled stay.
    void SetBurning(bool on);
    bool IsBurning() const { return m_Burning; }

    // In registration order.
    const Orvane::UI::ObjectList& GetTextParts() const { return m_TextParts; }
    const Orvane::UI::ObjectList& GetNotificationParts() const { return m_NotificationParts; }

private:
    int IdleState() const { return m_Burning ? kStateBurningIdle : StateIdle; }

    Orvane::UI::ObjectList m_TextParts;
    Orvane::UI::ObjectList m_NotificationParts;
    bool m_Burning = false;
};
}

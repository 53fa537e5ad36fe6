// The button that waits for fuel: a smart button whose "Timer" text shows the countdown to the next
// unit of regenerated fuel, as the fuel generation manager tells it ("- - -" at the cap), written again
// once a second. It has no hold mode. The layout must give "Timer"; without it the button logs that once
// its layout is attached and shows no countdown. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_SmartButton.h"

namespace Orvane::Layout
{
class CTextObject;
}

namespace Skyhaul
{
class WaitFuelButton : public SmartButton
{
public:
    // The layouts' "UI_Control" of the class.
    static constexpr const char* kClassName = "WaitFuelButton";
    static constexpr float kRefreshInterval = 1.0f;

    WaitFuelButton();
    ~WaitFuelButton() override;

    const char* GetNamePrefix() const override { return "WaitFuelButton-"; }
    // The smart button's, then "Timer", prepared for values and written at once.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Logs a layout without "Timer".
    void OnLayoutAttached() override;
    // Only the countdown, written again once a full second has gathered: no hold.
    void Update(float dt) override;

    // FuelGenerationManager::GetPlayerCountdownText into the timer text.
    void RefreshTimer();

    // Null until "Timer" registers.
    Orvane::Layout::CTextObject* GetTimerText() const { return m_TimerText; }

private:
    Orvane::Layout::CTextObject* m_TimerText = nullptr;
    float m_RefreshTimer = 0.0f;
};
}

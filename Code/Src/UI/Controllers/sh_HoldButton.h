// A plain control whose action fires once the pointer has stayed on it, pressed, for its hold duration
// (2 s, or the host's "HoldDuration"); a release or leaving it before then cancels. The release after a
// press is reported as the control's activation and leaves it in its "Hover" state. Main thread only.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Skyhaul
{
class HoldButton : public Orvane::UI::Control
{
public:
    static constexpr float kDefaultHoldDuration = 2.0f;

    HoldButton();
    ~HoldButton() override;

    // Only arms or cancels the hold; the action runs from Update.
    void HandleInput(Orvane::CMappedInput& input) override;
    // Runs the action once per press, when the held time reaches the duration.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "HoldButton-"; }
    void OnObjectRegistered(Orvane::Layout::IObject*, Orvane::UI::InputIds*, Orvane::UI::Registry*) override
    {}
    // Takes the host's "HoldDuration"; a value that is not above 0 is logged and the default kept.
    void OnLayoutAttached() override;

    float GetHoldDuration() const { return m_HoldDuration; }
    float GetTimeLeft() const { return m_TimeLeft; }

private:
    float m_HoldDuration = kDefaultHoldDuration;
    float m_TimeLeft = 0.0f;
};
}

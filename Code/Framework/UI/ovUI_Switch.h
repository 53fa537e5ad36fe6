// The on/off switch: a tap or a horizontal swipe of more than 0.1 (pointer units) toggles it, and
// its knob (the current state's objects) slides along the track in 0.1 s.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Orvane::UI
{
class Switch : public Control
{
public:
    using Listener = ChangeListener<bool>;

    static constexpr float kSwipeThreshold = 0.1f;
    // Knob travel per second, as a share of the track.
    static constexpr float kKnobSpeed = 10.0f;

    Switch();
    ~Switch() override;

    // Base reset, then any drag dropped and the knob placed for the present knob position.
    void Reset() override;
    void HandleInput(CMappedInput& input) override;
    // Toggles on a drag past the threshold, slides the knob and moves the state objects to it.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "Switch-"; }
    // Part "Dummy" is the track; a later one replaces an earlier one.
    void OnObjectRegistered(Layout::IObject* object, InputIds* inputIds, Registry* registry) override;

    bool IsOn() const { return m_On; }
    // 0 at the off end, 1 at the on end.
    float GetKnobT() const { return m_KnobT; }
    const Vector2& GetKnobPosition() const { return m_KnobPosition; }
    // Takes ownership (null for none); the previous listener is destroyed.
    void SetChangeListener(Listener* listener);

private:
    void RecomputeKnob();
    void Toggle(bool on);

    Layout::IObject* m_Track = nullptr;
    std::unique_ptr<Listener> m_Listener;
    bool m_On = false;
    float m_KnobT = 0.0f;
    float m_PressX = 0.0f;
    Vector2 m_LastPointer{0.0f, 0.0f};
    bool m_Dragging = false;
    Vector2 m_KnobPosition{0.0f, 0.0f};
};
}

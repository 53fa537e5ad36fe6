// A drag slider: a knob ("SliderButton") moved within a bound ("SliderBound") gives a value from 0 to 1,
// may pose a Spine progress animation ("ProgressAnim") and tells a listener the value and the time the
// knob has been held. For now it holds what the cart slider control stands on: its objects, value,
// flags, listener, hold timer and the knob's visibility and scale; the drag itself and the spring-back
// come with the game's other controls. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>

namespace Skyhaul
{
class SliderControl : public Orvane::UI::Control
{
public:
    using Listener = Orvane::FunctionBase<void, float, float>;

    static constexpr uint32_t kFlagSpringBack = 1;
    static constexpr uint32_t kFlagHorizontal = 2;

    SliderControl();
    ~SliderControl() override;

    // The drag comes with the game's other controls; until then the slider takes no input.
    void HandleInput(Orvane::CMappedInput&) override {}
    // The hold timer: it grows while the control is pressed and is 0 otherwise.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "SliderControl-"; }
    // "SliderBound", "SliderButton" (its offset kept as the knob's rest), "ProgressAnim"; an object whose
    // "UI_ControlPart" is "ActiveArea" is also kept always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // A copy of the listener replaces the previous one; null clears it.
    void SetListener(const Listener* listener);
    void AddFlags(uint32_t flags) { m_Flags |= flags; }
    uint32_t GetFlags() const { return m_Flags; }
    // Stored only: the knob and the animation follow at the next drag.
    void SetValue(float value) { m_Value = value; }
    float GetValue() const { return m_Value; }
    float GetHeldTime() const { return m_HeldTime; }
    // Multiplies the Scale of the knob and of the bound by the factor.
    void ScaleKnob(float factor);
    void SetKnobVisible(bool visible);
    // Resets and visibility changes then leave the knob as it is.
    void RemoveKnobFromAlwaysOn();

    Orvane::Layout::IObject* GetKnob() const { return m_Knob; }
    Orvane::Layout::IObject* GetBound() const { return m_Bound; }
    Orvane::Layout::IObject* GetProgressAnimation() const { return m_ProgressAnimation; }
    Orvane::Layout::IObject* GetActiveAreaObject() const { return m_ActiveAreaObject; }

private:
    Orvane::Layout::IObject* m_ActiveAreaObject = nullptr;
    Orvane::Layout::IObject* m_Knob = nullptr;
    Vector2 m_KnobRestOffset{0.0f, 0.0f};
    Orvane::Layout::IObject* m_Bound = nullptr;
    Orvane::Layout::IObject* m_ProgressAnimation = nullptr;
    std::unique_ptr<Listener> m_Listener;
    float m_Value = 0.0f;
    float m_HeldTime = 0.0f;
    uint32_t m_Flags = 0;
};
}

// A drag slider: a knob ("SliderButton") dragged within a bound ("SliderBound") along x or y gives a
// value from 0 (the low end) to 1 (the high end), poses a Spine progress animation ("ProgressAnim") at
// the value, tells a listener the value and the time the knob has been held, and can spring back to
// the middle on release. A drag starts with a press inside an active area and ends with the next
// release anywhere; the slider consumes no pointer record and passes the frame's input on to the
// controls built from its own objects. Main thread only.
#pragma once

#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/UI/ovUI_Control.h"
#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Skyhaul
{
class SliderControl : public Orvane::UI::Control
{
public:
    // Called with (value, held time) on every drag frame, and with (-1, 0) once on a spring-back.
    using Listener = Orvane::FunctionBase<void, float, float>;

    // Back to the rest offset and the value 0.5 on release.
    static constexpr uint32_t kFlagSpringBack = 1;
    // Along x; without it along y.
    static constexpr uint32_t kFlagHorizontal = 2;

    SliderControl();
    ~SliderControl() override;

    // Needs input ids, the control visible and enabled.
    void HandleInput(Orvane::CMappedInput& input) override;
    // The hold timer: it grows while the knob is dragged and is 0 otherwise.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "SliderControl-"; }
    // An object with "UI_Control" becomes a nested control (unknown classes are skipped);
    // "SliderBound", "SliderButton" (its offset kept as the knob's rest), "ProgressAnim"; an object
    // whose "UI_ControlPart" is "ActiveArea" is also kept always on.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;

    // A copy of the listener replaces the previous one; null clears it.
    void SetListener(const Listener* listener);
    void AddFlags(uint32_t flags) { m_Flags |= flags; }
    uint32_t GetFlags() const { return m_Flags; }
    // Stored only: the knob and the animation follow at the next drag or spring-back.
    void SetValue(float value) { m_Value = value; }
    float GetValue() const { return m_Value; }
    float GetHeldTime() const { return m_HeldTime; }
    // Multiplies the Scale of the knob and of the bound by the factor.
    void ScaleKnob(float factor);
    void SetKnobVisible(bool visible);
    // Resets and visibility changes then leave the knob as it is.
    void RemoveKnobFromAlwaysOn();

    Orvane::Layout::IObject* GetKnob() const { return m_Knob; }
    Vector2 GetKnobRestOffset() const { return m_KnobRestOffset; }
    Orvane::Layout::IObject* GetBound() const { return m_Bound; }
    Orvane::Layout::IObject* GetProgressAnimation() const { return m_ProgressAnimation; }
    Orvane::Layout::IObject* GetActiveAreaObject() const { return m_ActiveAreaObject; }
    const std::vector<std::unique_ptr<Orvane::UI::Control>>& GetNestedControls() const
    {
        return m_NestedControls;
    }

private:
    // The knob follows the pointer's move since the last frame on the slider's axis, and the value
    // follows the knob; then the progress animation is posed.
    void DragKnob(const Vector2& pointer);
    void SpringBack();
    void PoseProgress(float value) const;

    Orvane::Layout::IObject* m_ActiveAreaObject = nullptr;
    Orvane::Layout::IObject* m_Knob = nullptr;
    Vector2 m_KnobRestOffset{0.0f, 0.0f};
    Orvane::Layout::IObject* m_Bound = nullptr;
    Orvane::Layout::IObject* m_ProgressAnimation = nullptr;
    std::vector<std::unique_ptr<Orvane::UI::Control>> m_NestedControls;
    std::unique_ptr<Listener> m_Listener;
    Vector2 m_LastPosition{0.0f, 0.0f};
    float m_Value = 0.0f;
    float m_HeldTime = 0.0f;
    uint32_t m_Flags = 0;
};
}

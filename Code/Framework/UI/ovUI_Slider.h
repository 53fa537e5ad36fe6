// The slider: while pressed it maps the pointer's place along its track to a value in
// [0.0001, 0.9999], moves its knob (the current state's objects) there and crops its fill sprite.
// A new slider's value is 1.0 until its first drag.
#pragma once

#include "Framework/UI/ovUI_Control.h"

namespace Orvane::UI
{
class Slider : public Control
{
public:
    using Listener = ChangeListener<float>;

    enum EOrientation
    {
        Horizontal = 0,
        Vertical = 1,
    };
    static constexpr float kMinValue = 0.0001f;
    static constexpr float kMaxValue = 0.9999f;

    Slider();
    ~Slider() override;

    // Base reset, then the knob placed for the value.
    void Reset() override;
    void HandleInput(CMappedInput& input) override;
    // Follows the pointer while pressed; places the knob and the fill.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "Slider-"; }
    // Part "Fill" is the fill sprite; part "Dummy" the track, which also sets the orientation.
    void OnObjectRegistered(Layout::IObject* object, InputIds* inputIds, Registry* registry) override;

    float GetValue() const { return m_Value; }
    int GetOrientation() const { return m_Orientation; }
    const Vector2& GetKnobPosition() const { return m_KnobPosition; }
    // Takes ownership (null for none); the previous listener is destroyed.
    void SetChangeListener(Listener* listener);

private:
    struct Track
    {
        Vector2 position;
        Vector2 size;
    };
    Track GetTrack() const;
    void RecomputeKnob();
    void PlaceFill();

    Vector2 m_KnobPosition{0.0f, 0.0f};
    Layout::IObject* m_Fill = nullptr;
    // The fill's alpha byte as registered.
    unsigned char m_FillAlpha = 255;
    Layout::IObject* m_Track = nullptr;
    int m_Orientation = Horizontal;
    std::unique_ptr<Listener> m_Listener;
    Vector2 m_Pointer{0.0f, 0.0f};
    float m_Value = 1.0f;
};
}

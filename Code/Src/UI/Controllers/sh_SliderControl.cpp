// The drag slider: its objects, the drag, the spring-back and the knob's settings.
#include "Src/UI/Controllers/sh_SliderControl.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Src/UI/Controllers/sh_NestedControl.h"

#include <algorithm>

namespace Skyhaul
{
namespace
{
// Turns pointer drags into a value between 0 and 1. Objects are collected as the layout registers
// them; HandleInput then tracks one drag at a time through m_Pressed, and DragKnob moves the knob
// by the pointer's step since m_LastPosition and derives m_Value from where the knob ends up. The
// progress pose and the listener follow that value, and a release may let SpringBack overwrite it.
// Update keeps the hold time that the listener calls report.
constexpr float kSliderSpringBackValue = 0.5f;
// Lies outside the 0 to 1 that a drag computes, so a listener can tell a spring-back from a drag
// that reaches an end.
constexpr float kSliderSpringBackReport = -1.0f;
}

SliderControl::SliderControl() = default;
SliderControl::~SliderControl() = default;

void SliderControl::HandleInput(Orvane::CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const Orvane::CMappedInput::Pointer* held = input.GetPointer(m_InputIds->Pointer);
    const bool pressed = input.GetPointer(m_InputIds->Press) != nullptr;
    const bool released = input.GetPointer(m_InputIds->Release) != nullptr;
    const Vector2 at = held ? Vector2{held->x, held->y} : m_LastPosition;
    // Without a pointer record the pointer stays where it was judged last.
    if (held)
        m_Inside = HitTest(at);
    // Storing the press position makes the first drag step zero, so the knob does not jump to the
    // finger.
    if (m_Inside && pressed && held && !m_Pressed) {
        m_LastPosition = at;
        m_Pressed = true;
    }
    // Handled between press and drag: a press and release in one frame still springs back, while a
    // release frame moves no knob and makes no drag call.
    if (released && m_Pressed) {
        m_Pressed = false;
        if (m_Flags & kFlagSpringBack)
            SpringBack();
    }
    if (m_Pressed && held) {
        DragKnob(at);
        if (m_Listener)
            m_Listener->Call(m_Value, m_HeldTime);
        m_LastPosition = at;
    }
    for (const std::unique_ptr<Orvane::UI::Control>& control : m_NestedControls)
        control->HandleInput(input);
}

void SliderControl::DragKnob(const Vector2& pointer)
{
    const bool horizontal = (m_Flags & kFlagHorizontal) != 0;
    auto along = [horizontal](const Vector2& v) { return horizontal ? v.x : v.y; };
    const float halfExtent = m_Bound ? along(*m_Bound->GetSize()) / 2.0f : 0.0f;
    const float parentScale = m_Knob ? along(m_Knob->GetParentTransform()->scale) : 0.0f;
    // A bound without extent on the axis (or a knob scaled to nothing) has no value to give: the value
    // would divide by zero, so the knob and the value stay as they are.
    if (m_Knob && halfExtent > 0.0f && parentScale != 0.0f) {
        // With a bound of size 4 at position 1, halfExtent is 2 and low is -1. If the knob is at
        // offset 0 under a parent of scale 0.5, a pointer step of 0.5 gives moved = 1, fromLow =
        // 2, offset 1 and value 2 / 4 = 0.5.
        const float low = along(*m_Bound->GetLocalPosition()) - halfExtent;
        // The step starts from the already clamped offset, so pointer travel past an end is not
        // saved up and the knob turns back as soon as the pointer does.
        const float moved =
            along(m_Knob->GetOffset()) + (along(pointer) - along(m_LastPosition)) / parentScale;
        // Measured from the low end, so that both ends give exactly 0 and 1.
        const float fromLow = std::clamp(moved - low, 0.0f, 2.0f * halfExtent);
        Vector2 offset = m_Knob->GetOffset();
        (horizontal ? offset.x : offset.y) = low + fromLow;
        m_Knob->SetOffset(offset);
        m_Knob->Refresh();
        m_Value = fromLow / (2.0f * halfExtent);
    }
    PoseProgress(m_Value);
}

void SliderControl::SpringBack()
{
    // The knob returns to its registered offset, wherever that lies in the bound; the value is set
    // to the middle without measuring it.
    if (m_Knob) {
        m_Knob->SetOffset(m_KnobRestOffset);
        m_Knob->Refresh();
    }
    m_Value = kSliderSpringBackValue;
    PoseProgress(m_Value);
    if (m_Listener)
        m_Listener->Call(kSliderSpringBackReport, 0.0f);
}

void SliderControl::PoseProgress(float value) const
{
    // A missing object, one of another type, or an animation set without a first name leaves the
    // pose untouched.
    auto* spine = dynamic_cast<Orvane::Layout::CSpineAnimObject*>(m_ProgressAnimation);
    Orvane::CSpineAnimation* animation = spine ? spine->GetAnimation() : nullptr;
    const char* first = animation ? animation->GetAnimationName(0) : nullptr;
    if (first)
        animation->ApplyAnimationAtProgress(first, value);
}

void SliderControl::Update(float dt)
{
    // A release is not cleared at once: the time drops to 0 at the next Update.
    m_HeldTime = m_Pressed ? m_HeldTime + dt : 0.0f;
}

void SliderControl::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                       Orvane::UI::Registry* registry)
{
    AddNestedControl(object, inputIds, registry, m_NestedControls);
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (Orvane::UI::TextIs(id, "SliderBound")) {
        m_Bound = object;
    } else if (Orvane::UI::TextIs(id, "SliderButton")) {
        m_Knob = object;
        m_KnobRestOffset = object->GetOffset();
    } else if (Orvane::UI::TextIs(id, "ProgressAnim")) {
        m_ProgressAnimation = object;
    }
    // Checked apart from the chain above, so one object can be both the knob or bound and the
    // active area.
    if (Orvane::UI::TextIs(Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart"), "ActiveArea")) {
        m_ActiveAreaObject = object;
        AddAlwaysOnObject(object);
    }
}

void SliderControl::SetListener(const Listener* listener)
{
    m_Listener.reset(listener ? listener->Clone() : nullptr);
}

void SliderControl::ScaleKnob(float factor)
{
    for (Orvane::Layout::IObject* object : {m_Knob, m_Bound})
        if (object) {
            const Vector2 scale = object->GetEffectiveScale();
            object->SetScale(Vector2{scale.x * factor, scale.y * factor});
            object->Refresh();
        }
}

void SliderControl::SetKnobVisible(bool visible)
{
    if (m_Knob)
        m_Knob->SetVisible(visible);
}

void SliderControl::RemoveKnobFromAlwaysOn()
{
    // Takes out every entry equal to the knob and does nothing if there is none.
    m_AlwaysOnObjects.erase(std::remove(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), m_Knob),
                            m_AlwaysOnObjects.end());
}
}

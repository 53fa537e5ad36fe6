// The drag slider's objects and settings.
#include "Src/UI/Controllers/sh_SliderControl.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/ovUI_Utils.h"

#include <algorithm>
#include <cstring>

namespace Skyhaul
{
namespace
{
bool SliderControlIs(const char* value, const char* expected)
{
    return value && std::strcmp(value, expected) == 0;
}
}

SliderControl::SliderControl() = default;
SliderControl::~SliderControl() = default;

void SliderControl::Update(float dt)
{
    m_HeldTime = m_Pressed ? m_HeldTime + dt : 0.0f;
}

void SliderControl::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds*,
                                       Orvane::UI::Registry*)
{
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (SliderControlIs(id, "SliderBound")) {
        m_Bound = object;
    } else if (SliderControlIs(id, "SliderButton")) {
        m_Knob = object;
        m_KnobRestOffset = object->GetOffset();
    } else if (SliderControlIs(id, "ProgressAnim")) {
        m_ProgressAnimation = object;
    }
    if (SliderControlIs(Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart"), "ActiveArea")) {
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
    m_AlwaysOnObjects.erase(std::remove(m_AlwaysOnObjects.begin(), m_AlwaysOnObjects.end(), m_Knob),
                            m_AlwaysOnObjects.end());
}
}

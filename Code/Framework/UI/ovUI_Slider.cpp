// The slider's input machine, value tracking, knob and fill.
#include "Framework/UI/ovUI_Slider.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Utils.h"

#include <algorithm>
#include <cstring>

namespace Orvane::UI
{
namespace
{
constexpr const char* kPropPart = "UI_ControlPart";
constexpr const char* kPartFill = "Fill";
constexpr const char* kPartDummy = "Dummy";
constexpr float kMinFillExtent = 0.0001f;
}

Slider::Slider() = default;
Slider::~Slider() = default;

void Slider::SetChangeListener(Listener* listener)
{
    m_Listener.reset(listener);
}

Slider::Track Slider::GetTrack() const
{
    if (!m_Track)
        return Track{{0.0f, 0.0f}, {0.0f, 0.0f}};
    return Track{m_Track->GetWorldTransform()->position, *m_Track->GetSize()};
}

void Slider::Reset()
{
    Control::Reset();
    RecomputeKnob();
}

void Slider::HandleInput(CMappedInput& input)
{
    if (!AcceptsInput())
        return;
    const bool wasInside = m_Inside;
    if (const CMappedInput::Pointer* pointer = input.GetPointer(m_InputIds->Pointer)) {
        m_Pointer = Vector2{pointer->x, pointer->y};
        m_Inside = HitTest(m_Pointer);
    }
    if (!m_Inside) {
        // Leaving the active area ends a drag.
        if (wasInside)
            SetState(StateIdle, true);
        m_Pressed = false;
        return;
    }
    if (!wasInside)
        SetState(StateHover, true);
    if (input.GetPointer(m_InputIds->Press)) {
        m_Pressed = true;
        SetState(StateActive, true);
        input.ConsumePointer(m_InputIds->Press);
    }
    if (input.GetPointer(m_InputIds->Release)) {
        m_Pressed = false;
        SetState(StateHover, true);
        input.ConsumePointer(m_InputIds->Release);
    }
}

void Slider::Update(float)
{
    if (!m_Visible)
        return;
    if (m_Enabled && m_Pressed && m_Track) {
        const Track track = GetTrack();
        const bool horizontal = m_Orientation == Horizontal;
        const float centre = horizontal ? track.position.x : track.position.y;
        const float extent = horizontal ? track.size.x : track.size.y;
        const float start = centre - extent / 2.0f;
        const float p = std::clamp(horizontal ? m_Pointer.x : m_Pointer.y, start, start + extent);
        const float v = extent > 0.0f ? (p - start) / extent : 0.0f;
        m_Value = std::clamp(v, kMinValue, kMaxValue);
        if (m_Listener)
            m_Listener->OnChange(m_Value);
        RecomputeKnob();
        // The listener may have hidden the control.
        if (!m_Visible)
            return;
    }
    if (ControlState* state = FindState(m_CurrentState))
        MoveObjectsTo(state->objects, m_KnobPosition);
    PlaceFill();
}

void Slider::RecomputeKnob()
{
    if (!m_Track)
        return;
    const Track track = GetTrack();
    if (m_Orientation == Horizontal)
        m_KnobPosition =
            Vector2{track.position.x - track.size.x / 2.0f + track.size.x * m_Value, track.position.y};
    else if (m_Orientation == Vertical)
        m_KnobPosition =
            Vector2{track.position.x, track.position.y - track.size.y / 2.0f + track.size.y * m_Value};
}

void Slider::PlaceFill()
{
    auto* fill = dynamic_cast<Layout::CSpriteObject*>(m_Fill);
    if (!fill || !m_Track)
        return;
    const Track track = GetTrack();
    Vector2 position = track.position;
    Vector2 size = track.size;
    if (m_Orientation == Horizontal) {
        size.x = std::max(track.size.x * m_Value, kMinFillExtent);
        position.x = (track.position.x - track.size.x / 2.0f) + size.x / 2.0f;
        fill->SetUVTopLeft(Vector2{0.0f, 1.0f});
        fill->SetUVTopRight(Vector2{m_Value, 1.0f});
        fill->SetUVBottomRight(Vector2{m_Value, 0.0f});
        fill->SetUVBottomLeft(Vector2{0.0f, 0.0f});
    } else {
        size.y = std::max(track.size.y * m_Value, kMinFillExtent);
        position.y = (track.position.y - track.size.y / 2.0f) + size.y / 2.0f;
        // Cropped from the bottom up: the top edge samples at the value.
        fill->SetUVTopLeft(Vector2{0.0f, m_Value});
        fill->SetUVTopRight(Vector2{1.0f, m_Value});
        fill->SetUVBottomRight(Vector2{1.0f, 0.0f});
        fill->SetUVBottomLeft(Vector2{0.0f, 0.0f});
    }
    fill->SetPosition(position);
    fill->SetSize(size);
    // Scaled from the fill's own alpha, not the last frame's, so that fades do not compound.
    fill->SetAlphaI(static_cast<unsigned char>(m_Alpha * static_cast<float>(m_FillAlpha)));
    fill->Refresh();
}

void Slider::OnObjectRegistered(Layout::IObject* object, InputIds*, Registry*)
{
    const char* part = GetStringPropertyValue(object, kPropPart);
    if (!part)
        return;
    if (std::strcmp(part, kPartFill) == 0) {
        m_Fill = object;
        m_FillAlpha = object->GetAlphaI();
    } else if (std::strcmp(part, kPartDummy) == 0) {
        m_Track = object;
        const Vector2* size = object->GetSize();
        m_Orientation = size->x > size->y ? Horizontal : Vertical;
    }
}
}

// The scroll bar: its objects, the layout of its items, the drag, the rubber band, the fling and the
// spring-back.
#include "Src/UI/Controllers/sh_ScrollBar.h"

#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/UI/Controllers/sh_NestedControl.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
namespace
{
// Lays slider items out in a content field and scrolls them by touch, by thumb, by fling and by
// spring-back. The scroll position is the thumb's place between m_ThumbMin and m_ThumbMax, and
// m_Ratio converts thumb travel into content travel of opposite sign. HandleInput turns pointer
// records into ScrollBy calls; Update continues the motion once nothing is pressed. ScrollBy
// either moves thumb and items together or, past an end of the range, stretches the items alone.
// Objects and items must be in place before OnLayoutAttached, which derives the range and the
// ratio.
constexpr int32_t kScrollBarHeld = 49;
constexpr int32_t kScrollBarPressed = 43;
constexpr int32_t kScrollBarReleased = 44;
constexpr int32_t kScrollBarReapplyLimits = 51;
constexpr const char* kScrollBarContentField = "ContentField";
// Without a track or a thumb object the thumb runs as if they had these heights.
constexpr float kScrollBarDefaultTrack = 1.05f;
constexpr float kScrollBarDefaultThumbTerm = 0.05f;
constexpr float kScrollBarPi = 3.14159265358979f;

float ScrollBarSign(float value)
{
    // Zero gives 0, so a fling without velocity gets no deceleration and ends in Update.
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

const SliderObject& ScrollBarItem(const Orvane::UI::Control* item)
{
    return *static_cast<const SliderObject*>(item);
}
}

ScrollBar::ScrollBar() : m_ClipRenderer(std::make_unique<SliderObjectRenderer>()) {}

ScrollBar::~ScrollBar() = default;

void ScrollBar::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                   Orvane::UI::Registry* registry)
{
    AddNestedControl(object, inputIds, registry, m_NestedControls);
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    if (Orvane::UI::TextIs(id, "TrackMiddle"))
        m_Track = object;
    else if (Orvane::UI::TextIs(id, "ScrollBarButton"))
        m_Thumb = object;
    else if (Orvane::UI::TextIs(id, kScrollBarContentField) &&
             object->GetTypeID() == Orvane::Layout::IObject::TypeDummy)
        m_ContentField = object;
}

void ScrollBar::AddItem(Orvane::UI::Control* item)
{
    // The casts of items elsewhere in the bar are unchecked and rest on this test.
    if (!dynamic_cast<SliderObject*>(item))
        PLINTH_FATAL("ScrollBar: an item must be a slider object");
    m_Items.push_back(item);
}

bool ScrollBar::ContainsItem(const Orvane::UI::Control* item) const
{
    return item && std::find(m_Items.begin(), m_Items.end(), item) != m_Items.end();
}

void ScrollBar::SetAlwaysVisible(bool alwaysVisible)
{
    m_AlwaysVisible = alwaysVisible;
    if (alwaysVisible && !IsVisible()) {
        SmartButton::SetVisible(true);
        UpdateRatio();
    }
}

Vector2 ScrollBar::HostScale() const
{
    return m_HostObject ? m_HostObject->GetEffectiveScale() : Vector2{1.0f, 1.0f};
}

bool ScrollBar::CanStep() const
{
    // The ratio is positive only when the content is longer than the field. A range of zero length
    // would make it infinite or NaN, and ScrollBy divides by it.
    return m_Ratio > 0.0f && std::isfinite(m_Ratio) && m_ThumbMax - m_ThumbMin != 0.0f;
}

// Layouts also come in downloaded packages, so a missing field is reported rather than trusted.
void ScrollBar::OnLayoutAttached()
{
    SmartButton::OnLayoutAttached();
    if (!m_ContentField) {
        const char* path =
            m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)";
        const char* unit = BaseUnit::GetBindingUnitId();
        Plinth::Log("ScrollBar: \"%s\" in unit %s has no Dummy \"%s\"; it lays out nothing\n", path,
                    unit ? unit : "(none)", kScrollBarContentField);
        return;
    }
    m_ClipRenderer->UpdateClip(m_ContentField);
    if (m_Items.empty())
        return;
    LayoutItems();

    m_ThumbDraggable = m_Thumb && m_Track;
    const float track = m_Track ? m_Track->GetSize()->y : kScrollBarDefaultTrack;
    const float thumbTerm = m_Thumb ? m_Thumb->GetSize()->y / 3.0f : kScrollBarDefaultThumbTerm;
    m_MaxOverscroll = kMaxOverscrollShare * ScrollBarItem(m_Items.front()).GetItemHeight();
    const float centre = m_Track ? Along(m_Track->GetWorldTransform()->position) : 0.0f;
    // The range is centred on the track. With neither track nor thumb it is (1.05 - 0.05) / 2 =
    // 0.5 to either side of 0, so the thumb travels 1 unit.
    m_ThumbMax = centre + (track - thumbTerm) / 2.0f;
    m_ThumbMin = centre - (track - thumbTerm) / 2.0f;

    // Needs the extent from LayoutItems and both thumb limits, so it comes after them.
    UpdateRatio();
    Vector2 thumb = GetThumbPosition();
    (IsHorizontal() ? thumb.x : thumb.y) = IsHorizontal() ? m_ThumbMin : m_ThumbMax;
    // Set directly and not through MoveThumbBy, which would shift the freshly laid out items along
    // with the thumb. A column starts with its thumb at the top, m_ThumbMax.
    SetThumbPosition(thumb);
    m_Overscroll = 0.0f;

    // Only a row is centred: a column's extent is a height, and set against the field's width it would
    // push a short column up out of its field.
    const float width = m_ContentField->GetSize()->x * HostScale().x;
    if (IsHorizontal() && !m_AlwaysVisible && m_ContentExtent < width) {
        ScrollBy(true, (width - m_ContentExtent) / 2.0f);
        SetScrolling(false);
    }
    ScrollToItem(m_InitialItem);
}

void ScrollBar::LayoutItems()
{
    SetScrolling(false);
    if (!m_ContentField || m_Items.empty())
        return;
    const Vector2 at = m_ContentField->GetWorldTransform()->position;
    const float visible = m_ContentField->GetSize()->y * HostScale().y;
    const SliderObject& first = ScrollBarItem(m_Items.front());
    const float firstHeight = first.GetItemHeight();
    m_ContentExtent = first.GetItemOffset().y;
    for (Orvane::UI::Control* item : m_Items) {
        m_ContentExtent += ScrollBarItem(item).GetItemHeight();
        Orvane::Layout::IObject* host = item->GetHostObject();
        // The height is already added, so an item without a host object leaves a gap in the
        // column.
        if (!host)
            continue;
        // Items run downwards from the field's top edge. With the field centred on y 0, 10 high,
        // and items 2 high without a first offset, the extents 2 and 4 give the offsets 6 - 2 = 4
        // and 6 - 4 = 2; the first item spans 3 to 5 and touches the top.
        host->SetOffset(Vector2{at.x, at.y + (firstHeight + visible) / 2.0f - m_ContentExtent});
        // One renderer serves the whole column; the bar keeps ownership and refreshes its clip in
        // Update.
        host->SetCustomRenderer(m_ClipRenderer.get());
        host->Refresh();
    }
}

void ScrollBar::ScrollToItem(Orvane::UI::Control* item)
{
    if (!ContainsItem(item) || !m_ContentField)
        return;
    const float firstHeight = ScrollBarItem(m_Items.front()).GetItemHeight();
    if (item == m_Items.front() || firstHeight <= 0.0f)
        return;
    // Rounded up, so that with items of equal height the scroll stays within the content: a field
    // of 10 and items of 3 give 4 fitting, and of 10 items 6 are beyond. The walk below then adds
    // up at most 6 heights, even for the last item.
    const long fitting = static_cast<long>(std::ceil(m_ContentField->GetSize()->y / firstHeight));
    const long beyond = static_cast<long>(m_Items.size()) - fitting;
    if (beyond <= 0)
        return;
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    float sum = 0.0f;
    for (long walked = 0; walked < beyond && it != m_Items.begin(); ++walked) {
        --it;
        sum += ScrollBarItem(*it).GetItemHeight();
    }
    // The thumb and its range are both in world units, so the content origin plays no part here.
    MoveThumbBy(m_ThumbMax - GetThumbCoordinate());
    // The thumb is back at the top by now, so the sum counts from the start of the content. A
    // positive content step moves the items up and the thumb down.
    ScrollBy(true, sum);
}

Vector2 ScrollBar::GetThumbPosition() const
{
    // Without a thumb object this stored position alone holds the scroll state, so scrolling works
    // the same.
    if (!m_Thumb)
        return m_VirtualThumb;
    const Vector2 origin = m_Thumb->GetParentTransform()->position;
    const Vector2 offset = m_Thumb->GetOffset();
    return Vector2{origin.x + offset.x, origin.y + offset.y};
}

void ScrollBar::SetThumbPosition(const Vector2& position)
{
    if (!m_Thumb) {
        m_VirtualThumb = position;
        return;
    }
    // The object's offset is relative to its parent while the limits are in world units, hence the
    // subtraction; GetThumbPosition adds the origin back.
    const Vector2 origin = m_Thumb->GetParentTransform()->position;
    m_Thumb->SetOffset(Vector2{position.x - origin.x, position.y - origin.y});
    m_Thumb->Refresh();
}

void ScrollBar::MoveItems(Orvane::UI::Control* from, float delta)
{
    // A null or unknown start item means the whole list.
    auto it = std::find(m_Items.begin(), m_Items.end(), from);
    if (!from || it == m_Items.end())
        it = m_Items.begin();
    const Vector2 step = OnAxis(delta);
    for (; it != m_Items.end(); ++it)
        static_cast<SliderObject*>(*it)->MoveBy(step);
}

void ScrollBar::MoveThumbBy(float d)
{
    if (!CanStep())
        return;
    const float old = GetThumbCoordinate();
    const float moved = std::clamp(old + d, m_ThumbMin, m_ThumbMax);
    Vector2 thumb = GetThumbPosition();
    (IsHorizontal() ? thumb.x : thumb.y) = moved;
    SetThumbPosition(thumb);
    // Taken from the distance really moved, so items and thumb stop together at a limit. With a
    // ratio of 20 and a lower limit of -0.5, a move of -0.1 from -0.45 is cut to -0.05 and lifts
    // the items by 1, not 2.
    const float content = (moved - old) * -m_Ratio;
    if (content != 0.0f)
        MoveItems(nullptr, content);
}

void ScrollBar::ScrollBy(bool contentUnits, float delta)
{
    // Content that fits under an always-visible bar, or a track no longer than its thumb, leaves no
    // finite step to take.
    if (!CanStep())
        return;
    if (!contentUnits)
        delta = -m_Ratio * delta;
    const float thumb = GetThumbCoordinate();
    // Where the thumb would stand with the outstanding stretch and this step both applied; inside
    // the range the scroll is an ordinary one.
    const float candidate = thumb - (delta + m_Overscroll) / m_Ratio;
    if (candidate >= m_ThumbMin && candidate <= m_ThumbMax) {
        if (m_Overscrolled) {
            // The stretch is taken out of the items and handed to the step, so the sum stays
            // right. With a stretch of -0.3 and a step of 2 the items move 0.3 here and 1.7 with
            // the thumb.
            MoveItems(nullptr, -m_Overscroll);
            delta += m_Overscroll;
            m_Overscroll = 0.0f;
            m_Overscrolled = false;
        }
        MoveThumbBy(-delta / m_Ratio);
        return;
    }
    if (!m_Overscrolled) {
        // The step that crosses a limit is split: the thumb first covers the rest of its range,
        // and only the remainder stretches the band. At 0.45 of a limit of 0.5 with ratio 20, a
        // step of -3 spends -1 on the gap and leaves -2.
        const float gap = (candidate > m_ThumbMax ? m_ThumbMax : m_ThumbMin) - thumb;
        MoveThumbBy(gap);
        delta += gap * m_Ratio;
        m_Overscroll = 0.0f;
        m_Overscrolled = true;
    }
    // Each further unit of pull stretches less, the harder the band is already stretched.
    const float stretched = kOverscrollStiffness * m_Overscroll;
    // From rest a pull of 1 gives 0.5 and a pull of 3 gives 0.75; a single step stays below 1 unit
    // however long the pull is.
    float step = ScrollBarSign(delta) * std::fabs(1.0f / (1.0f + std::fabs(stretched)) -
                                                  1.0f / (1.0f + std::fabs(stretched + delta)));
    if (std::fabs(m_Overscroll + step) > m_MaxOverscroll) {
        // Cut to what is left up to the cap: with a cap of 2 and a stretch of 1.8, a step of 0.5
        // becomes 0.2.
        step = (m_MaxOverscroll - std::fabs(m_Overscroll)) * ScrollBarSign(step);
        m_Velocity = 0.0f;
    }
    MoveItems(nullptr, step);
    m_Overscroll += step;
}

void ScrollBar::UpdateRatio()
{
    if (!m_ContentField)
        return;
    const float beyond = m_ContentExtent - Along(*m_ContentField->GetSize()) * Along(HostScale());
    // Content units per unit of thumb travel: an extent of 30 in a field of 10 over a range of 1
    // gives 20. Content that fits makes it zero or negative, which CanStep refuses.
    m_Ratio = beyond / (m_ThumbMax - m_ThumbMin);
    SmartButton::SetVisible(beyond > 0.0f || m_AlwaysVisible);
}

void ScrollBar::SetScrolling(bool on)
{
    m_Scrolling = on;
    for (Orvane::UI::Control* item : m_Items) {
        // Locked items take no input while the content moves, so each path that ends a scroll has
        // to come back here with false.
        static_cast<SliderObject*>(item)->SetInputLocked(on);
        if (on)
            item->Reset();
    }
}

bool ScrollBar::IsPointerInside(const Orvane::CMappedInput& input) const
{
    const Orvane::CMappedInput::Pointer* pressed = input.GetPointer(kScrollBarPressed);
    if (!pressed)
        return true;
    const auto* field = dynamic_cast<const Orvane::Layout::CDummyObject*>(m_ContentField);
    return field && field->HitTest(Vector2{pressed->x, pressed->y});
}

void ScrollBar::TrackDrag(Orvane::CMappedInput& input)
{
    const auto* field = dynamic_cast<const Orvane::Layout::CDummyObject*>(m_ContentField);
    const Orvane::CMappedInput::Pointer* held = input.GetPointer(kScrollBarHeld);
    const Orvane::CMappedInput::Pointer* pressed = input.GetPointer(kScrollBarPressed);
    const Orvane::CMappedInput::Pointer* released = input.GetPointer(kScrollBarReleased);
    auto inField = [field](const Orvane::CMappedInput::Pointer* record) {
        return field && field->HitTest(Vector2{record->x, record->y});
    };
    if (held || pressed) {
        m_PointerInContent = inField(held ? held : pressed);
        // Only a press inside the field starts a drag; a pointer that was pressed elsewhere and
        // slides in leaves m_TouchDown false.
        if (m_PointerInContent && pressed) {
            m_TouchStart = m_LastTouch = Vector2{pressed->x, pressed->y};
            m_TouchDown = true;
        }
    } else if (released) {
        m_PointerInContent = inField(released);
    } else {
        m_TouchDown = false;
        m_PointerInContent = false;
    }
    if (released) {
        // Velocity and m_Scrolling stay as they are, since Update's fling runs on them. A touch
        // that never passed the threshold has not set m_Scrolling and so does not fling.
        m_TouchDown = false;
        return;
    }
    if (!m_TouchDown)
        return;
    const Orvane::CMappedInput::Pointer* record = held ? held : pressed;
    const Vector2 at{record->x, record->y};
    if (!m_Scrolling && std::fabs(Along(at) - Along(m_TouchStart)) > kDragThreshold)
        SetScrolling(true);
    // The content follows the finger from the first frame; the threshold only decides when the items
    // lose their input.
    const float d = Along(at) - Along(m_LastTouch);
    ScrollBy(true, d);
    m_LastTouch = at;
    // Averaging with the earlier velocity smooths out single jerky frames: from 0, two moves of
    // 0.1 in frames of 0.02 s give 2.5, then 3.75. The frame time is the dt of the latest Update.
    m_Velocity = (m_Velocity + d / m_FrameTime) / 2.0f;
}

void ScrollBar::HandleInput(Orvane::CMappedInput& input)
{
    if (!AcceptsInput() || !m_ContentField)
        return;
    if (input.GetPointer(kScrollBarReapplyLimits))
        ScrollBy(false, 0.0f);
    // Runs before the bar consumes the press and the release below, because it reads both records
    // itself.
    TrackDrag(input);
    const Orvane::CMappedInput::Pointer* held = input.GetPointer(kScrollBarHeld);
    if (held)
        m_Inside = HitTest(Vector2{held->x, held->y});
    if (m_Inside && input.GetPointer(kScrollBarPressed)) {
        m_Pressed = true;
        input.ConsumePointer(kScrollBarPressed);
    }
    if (m_Pressed && input.GetPointer(kScrollBarReleased)) {
        m_Pressed = false;
        input.ConsumePointer(kScrollBarReleased);
    }
    held = input.GetPointer(kScrollBarHeld);
    if (m_Pressed && m_ThumbDraggable && held) {
        // Clears what an earlier drag or spring left behind, so that no old motion resumes when
        // the thumb is let go.
        m_SpringReference = 0.0f;
        m_Velocity = 0.0f;
        const float pointer = Along(Vector2{held->x, held->y});
        // The thumb jumps to the pointer. Clamping asks for no place beyond the range, so pulling
        // the thumb past its end does not stretch the band as pulling the content does.
        ScrollBy(false, std::clamp(pointer, m_ThumbMin, m_ThumbMax) - GetThumbCoordinate());
    }
    for (const std::unique_ptr<Orvane::UI::Control>& control : m_NestedControls)
        control->HandleInput(input);
}

void ScrollBar::Update(float dt)
{
    if (!m_ContentField)
        return;
    m_ClipRenderer->UpdateClip(m_ContentField);
    m_FrameTime = dt;
    if (!m_AlwaysVisible && Along(*m_ContentField->GetSize()) * Along(HostScale()) >= m_ContentExtent) {
        SmartButton::SetVisible(false);
        return;
    }
    // While a finger is down HandleInput alone moves the content; fling and spring wait.
    if (m_Pressed || m_TouchDown)
        return;
    if (m_Overscrolled) {
        // The reference is the largest stretch of this spring-back, taken anew when the band is
        // stretched further or to the other side.
        if (std::fabs(m_SpringReference) < std::fabs(m_Overscroll) ||
            ScrollBarSign(m_SpringReference) != ScrollBarSign(m_Overscroll))
            m_SpringReference = m_Overscroll;
        const float phase =
            std::fabs(m_SpringReference) > 0.0001f
                ? (m_Overscroll - m_SpringReference) / std::fabs(m_SpringReference) * kScrollBarPi
                : 0.0f;
        // Fast at first, slowing down as the band relaxes.
        m_Velocity = (m_SpringReference / -0.2f) * (1.0f + 0.85f * std::cos(phase));
        float step = m_Velocity * dt;
        if (ScrollBarSign(step) == -ScrollBarSign(m_Overscroll) &&
            std::fabs(step) > std::fabs(m_Overscroll)) {
            // A step past rest would stretch the band the other way. Cut to exactly the stretch,
            // it makes ScrollBy's candidate the thumb's own position, which lies in the range, and
            // so ends the overscroll there.
            step = -m_Overscroll;
            SetScrolling(false);
            m_SpringReference = 0.0f;
        }
        ScrollBy(true, step);
    } else if (m_Scrolling) {
        m_Velocity = std::clamp(m_Velocity, -kMaxFlingSpeed, kMaxFlingSpeed);
        const float d = kFlingDeceleration * ScrollBarSign(m_Velocity) * dt;
        m_Velocity += d;
        // The fling lasts while the velocity still points against its deceleration, which takes a
        // negative kFlingDeceleration. With -10 and a dt of 0.05, a velocity of 1 drops to 0.5 and
        // scrolls on, then to 0, where the product is no longer negative and the items get their
        // input back. A fling that runs over a limit sets m_Overscrolled, and the spring takes
        // over in the next Update.
        if (d * m_Velocity < 0.0f)
            ScrollBy(true, m_Velocity * dt);
        else
            SetScrolling(false);
    }
}
}

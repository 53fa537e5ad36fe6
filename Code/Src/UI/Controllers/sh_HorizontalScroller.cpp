// The horizontal scroller: its side margin, its row layout and its centring scroll.
#include "Src/UI/Controllers/sh_HorizontalScroller.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/PxR_RenderState.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"

#include <algorithm>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Lays slider items out in one row and scrolls a chosen item towards the middle of the content
// field. Registration picks up an optional side margin, LayoutItems places the hosts and adds up
// the length of the row, and ScrollToItem uses that length as its limit, so the layout has to run
// first. Widths are read through an unchecked cast, which means that every item must be a
// SliderObject.
float HorizontalScrollerWidth(const Orvane::UI::Control* item)
{
    return static_cast<const SliderObject*>(item)->GetItemWidth();
}
}

HorizontalScroller::HorizontalScroller()
{
    m_AxisFlags = AxisHorizontal;
}

HorizontalScroller::~HorizontalScroller() = default;

void HorizontalScroller::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                            Orvane::UI::Registry* registry)
{
    ScrollBar::OnObjectRegistered(object, inputIds, registry);
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    // The base has already handled the object; this only reads the width of the Dummy as the
    // margin, which is later added at both ends of the row.
    if (id && std::strcmp(id, "ExtraSideOffset") == 0 &&
        object->GetTypeID() == Orvane::Layout::IObject::TypeDummy)
        m_ExtraSideOffset = object->GetSize()->x;
}

void HorizontalScroller::LayoutItems()
{
    // Done before the early return, so a scroll in progress stops even when there is nothing to
    // lay out.
    SetScrolling(false);
    if (!m_ContentField || m_Items.empty())
        return;
    const float screenWidth = 2.0f * Plinth::Render::GetScreenAspect();
    float width = m_ContentField->GetSize()->x * HostScale().x;
    const float baseWidth = m_ContentField->GetBaseSize().x;
    // A field wider than the screen is narrowed to it: with a base width of 4 and a screen width
    // of 3 the horizontal scale becomes 0.75. The base width test avoids a division by zero, and
    // the vertical scale is kept.
    if (width > screenWidth && baseWidth > 0.0f) {
        const Vector2 scale = m_ContentField->GetEffectiveScale();
        m_ContentField->SetScale(Vector2{screenWidth / baseWidth, scale.y});
        m_ContentField->Refresh();
        width = screenWidth;
    }
    const Vector2 at = m_ContentField->GetWorldTransform()->position;
    const Orvane::UI::Control* first = m_Items.front();
    // The extent starts with the first item's own offset and the left margin; the loop adds the
    // widths, and the right margin follows after it.
    m_ContentExtent = static_cast<const SliderObject*>(first)->GetItemOffset().x + m_ExtraSideOffset;
    const float firstScale = first->GetHostObject() ? first->GetHostObject()->GetEffectiveScale().x : 1.0f;
    float x = 0.0f;
    float previousWidth = 0.0f;
    bool isFirst = true;
    for (Orvane::UI::Control* item : m_Items) {
        const float itemWidth = HorizontalScrollerWidth(item);
        m_ContentExtent += itemWidth;
        // The first centre is counted from the field's left edge, the others from the centre
        // before. With a field of 10 around 0, no item offset, a margin of 1, and items 2 wide at
        // scale 1, the extent is 3 and x is -6 + 3 = -3, then -1, then 1.
        x = isFirst ? at.x - (itemWidth * firstScale + width) / 2.0f + m_ContentExtent
                    : x + previousWidth / 2.0f + itemWidth / 2.0f;
        isFirst = false;
        previousWidth = itemWidth;
        Orvane::Layout::IObject* host = item->GetHostObject();
        // An item without a host still takes its width in the row, since x and the extent have
        // already moved on.
        if (!host)
            continue;
        host->SetOffset(Vector2{x, 0.0f});
        host->SetCustomRenderer(m_ClipRenderer.get());
        host->Refresh();
    }
    m_ContentExtent += m_ExtraSideOffset;
}

void HorizontalScroller::ScrollToItem(Orvane::UI::Control* item)
{
    if (!ContainsItem(item) || !m_ContentField)
        return;
    const float visible = m_ContentField->GetSize()->x;
    // The shift that would centre the first item. It is cut off at 0 below, so a first item wider
    // than the room leaves no shift.
    const float centring = (visible - HorizontalScrollerWidth(m_Items.front())) / 2.0f - m_ExtraSideOffset;
    float sum = centring > 0.0f ? centring : 0.0f;
    // ContainsItem above guarantees that this loop meets the item before the end of the list.
    for (auto it = m_Items.begin(); *it != item; ++it)
        sum -= HorizontalScrollerWidth(*it);
    // The thumb and its range are both in world units, so the content origin plays no part here.
    MoveThumbBy(m_ThumbMin - GetThumbCoordinate());
    // Limits the shift to the end of the row. With 10 visible, eight items of 2 and margins of 1,
    // centring is 3 and the extent 18: the fourth item gives 3 - 6 = -3, while the last gives -11
    // and is held at -8. A result of 0 or more, as for the first items or a row shorter than the
    // field, needs no scroll.
    const float amount = std::max(sum, -(m_ContentExtent - visible));
    if (amount < 0.0f) {
        ScrollBy(true, amount);
        SetScrolling(false);
    }
}
}

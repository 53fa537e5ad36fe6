// The daily reward scroller: its rows of tiles and the scroll to a row.
#include "Src/Quests/sh_DailyRewardScroller.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"

#include <algorithm>
#include <cmath>

namespace Skyhaul
{
namespace
{
constexpr float kDailyRewardScrollerMarginShare = 2.0f / 3.0f;
// Widths that add up to the field's width exactly must not spill into a new row by rounding.
constexpr float kDailyRewardScrollerRowSlack = 1e-4f;

// Items must be SliderObjects, since the cast is unchecked. An item with no host counts at scale
// 1.
Vector2 DailyRewardScrollerItemSize(const Orvane::UI::Control* item)
{
    const auto* slider = static_cast<const SliderObject*>(item);
    const Orvane::Layout::IObject* host = item->GetHostObject();
    const Vector2 scale = host ? host->GetEffectiveScale() : Vector2{1.0f, 1.0f};
    return Vector2{slider->GetItemWidth() * scale.x, slider->GetItemHeight() * scale.y};
}
}

DailyRewardScroller::DailyRewardScroller() = default;

DailyRewardScroller::~DailyRewardScroller() = default;

void DailyRewardScroller::LayoutItems()
{
    SetScrolling(false);
    if (!m_ContentField || m_Items.empty())
        return;
    const Vector2 at = m_ContentField->GetWorldTransform()->position;
    const float fieldWidth = m_ContentField->GetSize()->x * HostScale().x;
    const float fieldHeight = m_ContentField->GetSize()->y * HostScale().y;
    const float slack = kDailyRewardScrollerRowSlack * fieldWidth;
    float rowWidth = 0.0f;
    float height = 0.0f;
    bool first = true;
    for (Orvane::UI::Control* item : m_Items) {
        const Vector2 size = DailyRewardScrollerItemSize(item);
        rowWidth += size.x;
        // The first item opens a row whatever its width. Later ones wrap: in a field 100 wide with
        // tiles of 30, the fourth would make 120, so rowWidth restarts at 30.
        if (first || rowWidth > fieldWidth + slack) {
            rowWidth = size.x;
            height += size.y;
            first = false;
        }
        Orvane::Layout::IObject* host = item->GetHostObject();
        if (!host)
            continue;
        // Three such tiles fit and 10 is left over, so 5 goes before the first, whose centre lands
        // at at.x - 65 + 5 + 30, that is at.x - 30. The test avoids dividing by a zero width.
        const float fitting = size.x > 0.0f ? std::floor((fieldWidth + slack) / size.x) : 0.0f;
        const float x =
            at.x - (fieldWidth + size.x) / 2.0f + (fieldWidth - fitting * size.x) / 2.0f + rowWidth;
        const float y = at.y + (fieldHeight + size.y) / 2.0f - height;
        host->SetOffset(Vector2{x, y});
        host->SetCustomRenderer(m_ClipRenderer.get());
        host->Refresh();
    }
    // ScrollToItem limits its distance by this, so the layout has to run first.
    m_ContentExtent = height;
}

void DailyRewardScroller::ScrollToItem(Orvane::UI::Control* item)
{
    if (!ContainsItem(item) || !m_ContentField)
        return;
    const float fieldWidth = m_ContentField->GetSize()->x * HostScale().x;
    const float slack = kDailyRewardScrollerRowSlack * fieldWidth;
    float remaining = fieldWidth;
    float rowHeight = 0.0f;
    float closedRows = 0.0f;
    float above = 0.0f;
    bool found = false;
    bool first = true;
    // The walk goes on past the item because closedRows must also count the rows closed after it,
    // which decides whether the margin applies.
    for (const Orvane::UI::Control* walked : m_Items) {
        const Vector2 size = DailyRewardScrollerItemSize(walked);
        if (!first && remaining + slack < size.x) {
            closedRows += rowHeight;
            remaining = fieldWidth;
            rowHeight = 0.0f;
        }
        first = false;
        if (walked == item && !found) {
            found = true;
            above = closedRows;
        }
        remaining -= size.x;
        rowHeight = std::max(rowHeight, size.y);
    }
    // An item in the first row, or one that wasn't found, scrolls nothing and leaves the margin
    // set.
    if (above <= 0.0f)
        return;
    float total = above;
    // With tiles 40 high, three to a row, the eighth has 80 above it. Nine tiles close two rows,
    // 80, and the margin stays; a tenth closes the third, 120, and the margin is used.
    if (m_TopMargin > 0.0f && total < closedRows) {
        total -= m_TopMargin;
        m_TopMargin = 0.0f;
    }
    // A scroll past the end would only spring back to it.
    const float fieldHeight = m_ContentField->GetSize()->y * HostScale().y;
    total = std::clamp(total, 0.0f, std::max(m_ContentExtent - fieldHeight, 0.0f));
    // The distance counts from the top of the content, so the thumb first returns to its start.
    MoveThumbBy(m_ThumbMax - GetThumbCoordinate());
    ScrollBy(true, total);
}

float DailyRewardScroller::GetTopMargin()
{
    // Calling this getter also sets the margin: a scaled height of 300 gives 200, and no field
    // clears it.
    m_TopMargin = m_ContentField
                      ? kDailyRewardScrollerMarginShare * m_ContentField->GetSize()->y * HostScale().y
                      : 0.0f;
    return m_TopMargin;
}
}

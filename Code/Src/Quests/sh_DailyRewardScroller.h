// The scroll bar that lays its items out in rows across the content field, a grid of tiles as wide
// as it fits, and scrolls a row to the top, optionally stopping a margin short of it once. Level
// selection lays its one-entry rows out with it too. Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_ScrollBar.h"

namespace Skyhaul
{
class DailyRewardScroller : public ScrollBar
{
public:
    DailyRewardScroller();
    ~DailyRewardScroller() override;

    // Rows from the field's top, each from its left after half of the width left over by as many
    // items of an item's width as fit; an item that would overrun the row starts the next one.
    void LayoutItems() override;
    // Scrolls the item's row to the top of the field, less the margin when one is set and a closed
    // row (one followed by another) lies at or below the item's row; the margin then clears.
    void ScrollToItem(Orvane::UI::Control* item) override;
    // Two thirds of the field's scaled height, kept for the next ScrollToItem.
    float GetTopMargin();
    bool HasTopMargin() const { return m_TopMargin > 0.0f; }

private:
    float m_TopMargin = 0.0f;
};
}

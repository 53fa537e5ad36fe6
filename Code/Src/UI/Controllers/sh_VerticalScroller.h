// The scroll bar with its items stacked down from the top of the content field, that can also slide
// an item to another place in the list (when a rank changes, say) and move the thumb over a second.
// Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_ScrollBar.h"

#include <deque>
#include <map>

namespace Orvane::Layout
{
class CLayout2D;
}

namespace Skyhaul
{
class VerticalScroller : public ScrollBar
{
public:
    VerticalScroller();
    ~VerticalScroller() override;

    // The scroll bar's update, then a frame of the front item move and of the front thumb move.
    void Update(float dt) override;
    // Items touch, each under its host's scale; each one's place is kept as its home position.
    void LayoutItems() override;
    // A target near the start ends in a short fling back towards it.
    void ScrollToItem(Orvane::UI::Control* item) override;

    // Slides the item to the home position of the one places positions towards the front (positive)
    // or the back (negative), with the thumb along when the list is longer than the field. The item
    // list keeps its order. The item's host is moved after the target's host among the layout's root
    // children, so that it draws on top while sliding. Nothing for null, places 0, an item not in the
    // list or a target that does not exist. Moves queue: the next starts once the front one is done.
    void MoveItem(Orvane::UI::Control* item, int places, Orvane::Layout::CLayout2D* layout);
    bool IsAnimating() const { return !m_ItemMoves.empty(); }
    bool IsThumbAnimating() const { return !m_ThumbMoves.empty(); }
    void SetThumbCoordinate(float coordinate) { MoveThumbBy(coordinate - GetThumbCoordinate()); }
    // Over one second, linear, from where the thumb is now.
    void AnimateThumbTo(float coordinate);
    // False for an item without one.
    bool GetHomePosition(const Orvane::UI::Control* item, float& y) const;

private:
    struct ItemMove
    {
        Orvane::UI::Control* item;
        Vector2 from;
        Vector2 to;
        float thumbFrom;
        float thumbTo;
        float progress;
        float speed;
    };
    struct ThumbMove
    {
        float from;
        float to;
        float progress;
    };

    // How many items of the first one's height fill the content field.
    long ItemsThatFit() const;

    std::map<const Orvane::UI::Control*, float> m_Homes;
    std::deque<ItemMove> m_ItemMoves;
    std::deque<ThumbMove> m_ThumbMoves;
};
}

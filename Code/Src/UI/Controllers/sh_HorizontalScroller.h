// The scroll bar with its items side by side from the left of the content field, after an extra side
// margin (the width of the Dummy "ExtraSideOffset"), in a content field never wider than the screen.
// Main thread only.
#pragma once

#include "Src/UI/Controllers/sh_ScrollBar.h"

namespace Skyhaul
{
class HorizontalScroller : public ScrollBar
{
public:
    HorizontalScroller();
    ~HorizontalScroller() override;

    // The scroll bar's objects, and the extra side offset.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // A content field wider than the screen is first narrowed to it.
    void LayoutItems() override;
    // Centres the item in the field as far as the ends of the content allow.
    void ScrollToItem(Orvane::UI::Control* item) override;

    float GetExtraSideOffset() const { return m_ExtraSideOffset; }

private:
    float m_ExtraSideOffset = 0.0f;
};
}

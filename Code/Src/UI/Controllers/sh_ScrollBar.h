// The game's scrolling list: slider object items dragged inside a content field (the Dummy
// "ContentField"), with fling inertia, a rubber-band overscroll that springs back, and a thumb
// ("ScrollBarButton" on the "TrackMiddle" track) that both shows and sets the position. Content moves
// opposite to the thumb. The items belong to the caller; the controls built from the bar's own
// objects that carry "UI_Control" belong to the bar and take input after it. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Src/UI/Controllers/sh_SmartButton.h"

#include <list>
#include <memory>
#include <vector>

namespace Skyhaul
{
class SliderObjectRenderer;

class ScrollBar : public SmartButton
{
public:
    enum Axis
    {
        AxisVertical = 1,
        AxisHorizontal = 2,
    };
    static constexpr float kMaxFlingSpeed = 7.0f;
    static constexpr float kFlingDeceleration = -5.0f;
    static constexpr float kOverscrollStiffness = 4.0f;
    static constexpr float kDragThreshold = 0.0625f;
    static constexpr float kMaxOverscrollShare = 0.33f;

    ScrollBar();
    ~ScrollBar() override;

    void HandleInput(Orvane::CMappedInput& input) override;
    // Hides the bar while the content fits (unless always visible); otherwise springs an overscroll
    // back or runs the fling, unless a finger or the thumb drives the list.
    void Update(float dt) override;
    const char* GetNamePrefix() const override { return "ScrollBar-"; }
    // Instead of the smart button's parts: nested controls, the track, the thumb and the content field.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // Lays the items out and puts the thumb at the start. A layout without a content field is logged
    // once here; such a bar lays out nothing.
    void OnLayoutAttached() override;
    // Places the items' hosts along the axis from the start of the content field and gives them the
    // clip renderer; sets the content extent.
    virtual void LayoutItems();
    // Scrolls so that the item comes into view; nothing for null, an empty list or an item not in it.
    virtual void ScrollToItem(Orvane::UI::Control* item);

    // Not owned; each must be a slider object (fatal otherwise). Its host draws through the bar's
    // clip renderer from its first layout on.
    void AddItem(Orvane::UI::Control* item);
    void ClearItems() { m_Items.clear(); }
    bool ContainsItem(const Orvane::UI::Control* item) const;
    size_t GetItemCount() const { return m_Items.size(); }
    const std::list<Orvane::UI::Control*>& GetItems() const { return m_Items; }
    void SetInitialItem(Orvane::UI::Control* item) { m_InitialItem = item; }
    Orvane::UI::Control* GetInitialItem() const { return m_InitialItem; }
    // Turning it on while hidden shows the bar again.
    void SetAlwaysVisible(bool alwaysVisible);
    bool IsAlwaysVisible() const { return m_AlwaysVisible; }

    // True while the items are input-locked: dragged past the threshold, or moving by themselves.
    bool IsScrolling() const { return m_Scrolling; }
    // Whether the items may have the frame's input: no press, or a press inside the content field.
    bool IsPointerInside(const Orvane::CMappedInput& input) const;
    Orvane::Layout::IObject* GetContentField() const { return m_ContentField; }
    void SetContentExtent(float extent) { m_ContentExtent = extent; }
    float GetContentExtent() const { return m_ContentExtent; }
    // Locks the items' input accordingly; turning on also resets them, which cancels their presses.
    void SetScrolling(bool on);

    // The only way the content moves: delta in content units, or thumb units without contentUnits.
    // Past a scroll limit the rest stretches as a rubber band, at most the maximum overscroll.
    // Nothing while the ratio or the thumb range gives no finite step.
    void ScrollBy(bool contentUnits, float delta);
    // The thumb by d within its range, the items opposite by the ratio. Nothing while the ratio or the
    // thumb range gives no finite step.
    void MoveThumbBy(float d);
    // The items from the given one (the first for null or one not in the list) to the back.
    void MoveItems(Orvane::UI::Control* from, float delta);
    Vector2 GetThumbPosition() const;
    void SetThumbPosition(const Vector2& position);
    float GetThumbCoordinate() const { return Along(GetThumbPosition()); }
    // Content units per thumb unit; shows the bar unless the content fits and it is not always visible.
    void UpdateRatio();
    // The content drag of the finger.
    void TrackDrag(Orvane::CMappedInput& input);

    float GetRatio() const { return m_Ratio; }
    float GetThumbMinimum() const { return m_ThumbMin; }
    float GetThumbMaximum() const { return m_ThumbMax; }
    float GetOverscroll() const { return m_Overscroll; }
    float GetMaxOverscroll() const { return m_MaxOverscroll; }
    bool IsOverscrolled() const { return m_Overscrolled; }
    float GetVelocity() const { return m_Velocity; }
    bool IsTouchDown() const { return m_TouchDown; }
    SliderObjectRenderer* GetClipRenderer() const { return m_ClipRenderer.get(); }
    Orvane::Layout::IObject* GetThumb() const { return m_Thumb; }
    Orvane::Layout::IObject* GetTrack() const { return m_Track; }
    const std::vector<std::unique_ptr<Orvane::UI::Control>>& GetNestedControls() const
    {
        return m_NestedControls;
    }

protected:
    bool IsHorizontal() const { return m_AxisFlags == AxisHorizontal; }
    float Along(const Vector2& v) const { return IsHorizontal() ? v.x : v.y; }
    Vector2 OnAxis(float d) const { return IsHorizontal() ? Vector2{d, 0.0f} : Vector2{0.0f, d}; }
    Vector2 HostScale() const;
    // False while a step would divide by a ratio or a thumb range of nothing.
    bool CanStep() const;
    bool HasContentField() const { return m_ContentField != nullptr; }

    std::vector<std::unique_ptr<Orvane::UI::Control>> m_NestedControls;
    std::list<Orvane::UI::Control*> m_Items;
    Orvane::UI::Control* m_InitialItem = nullptr;
    Orvane::Layout::IObject* m_ContentField = nullptr;
    Orvane::Layout::IObject* m_Thumb = nullptr;
    Orvane::Layout::IObject* m_Track = nullptr;
    std::unique_ptr<SliderObjectRenderer> m_ClipRenderer;
    Vector2 m_TouchStart{0.0f, 0.0f};
    Vector2 m_LastTouch{0.0f, 0.0f};
    Vector2 m_VirtualThumb{0.0f, 0.0f};
    float m_MaxOverscroll = 0.0f;
    float m_ContentExtent = 0.0f;
    float m_Overscroll = 0.0f;
    float m_FrameTime = 1.0f;
    float m_ThumbMin = 0.0f;
    float m_ThumbMax = 0.0f;
    float m_Ratio = 0.0f;
    float m_Velocity = 0.0f;
    float m_SpringReference = 0.0f;
    bool m_TouchDown = false;
    bool m_PointerInContent = false;
    bool m_Scrolling = false;
    bool m_Overscrolled = false;
    bool m_ThumbDraggable = false;
    bool m_AlwaysVisible = false;
    int m_AxisFlags = AxisVertical;
};
}

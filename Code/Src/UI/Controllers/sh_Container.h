// A smart button that lays a list of item controls out in rows inside its content field (the Dummy
// whose UI_ObjectID is "ContentField") and draws them clipped to that field. It owns the controls
// built from its own layout's objects that carry "UI_Control"; the items it lays out belong to the
// caller. Main thread only.
#pragma once

#include "Plinth/PlinthMath.h"
#include "Src/UI/Controllers/sh_SmartButton.h"

#include <list>
#include <memory>
#include <vector>

namespace Skyhaul
{
class SliderObjectRenderer;

class Container : public SmartButton
{
public:
    // The sizeMode of LayoutItems: each item in a cell of its own size, or all in one cell.
    enum SizeMode
    {
        SizeOwnCell = 0,
        SizeSameCell = 1,
    };
    // The alignment of LayoutItems: rows filled from the left, or from the right edge leftwards.
    enum Alignment
    {
        AlignLeft = 0,
        AlignRight = 1,
    };

    Container();
    ~Container() override;

    // Instead of the smart button's parts: an object with "UI_Control" becomes a nested control
    // (unknown classes are skipped), and the Dummy "ContentField" the content field.
    void OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                            Orvane::UI::Registry* registry) override;
    // A layout without a content field is logged once here; such a container lays out nothing.
    void OnLayoutAttached() override;

    // Not owned, and laid out front to back. Each item's host object draws through this container's
    // clip renderer from its first layout on, so it must not be drawn after the container is gone.
    void AddItem(Orvane::UI::Control* item);
    // The items leave the list; nothing else changes for them.
    void ClearItems();
    // The cell of SizeSameCell; a width of 0 takes the size of the first item's host object.
    void SetCellSize(const Vector2& size) { m_CellSize = size; }
    // The clip rectangle from the content field, then LayoutItems when there are items. Nothing
    // without a content field.
    void Layout(int sizeMode, int alignment);
    // Places the items' host objects in rows from the top of the content field, a new row whenever
    // the next cell would pass the field's width. With AlignLeft the whole cells that fit a row are
    // centred in it. Other modes or alignments are fatal.
    virtual void LayoutItems(int sizeMode, int alignment);

    Orvane::Layout::IObject* GetContentField() const { return m_ContentField; }
    SliderObjectRenderer* GetClipRenderer() const { return m_ClipRenderer.get(); }
    const std::vector<std::unique_ptr<Orvane::UI::Control>>& GetNestedControls() const
    {
        return m_NestedControls;
    }
    const std::list<Orvane::UI::Control*>& GetItems() const { return m_Items; }

private:
    std::vector<std::unique_ptr<Orvane::UI::Control>> m_NestedControls;
    std::list<Orvane::UI::Control*> m_Items;
    Orvane::Layout::IObject* m_ContentField = nullptr;
    std::unique_ptr<SliderObjectRenderer> m_ClipRenderer;
    Vector2 m_CellSize{1.0f, 1.0f};
};
}

// The container: its nested controls, content field and flow layout.
#include "Src/UI/Controllers/sh_Container.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"
#include "Src/UI/Controllers/sh_NestedControl.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <cmath>
#include <cstring>

namespace Skyhaul
{
namespace
{
// Collects a content field and nested controls while the layout registers its objects, then places
// a caller's items in that field. Layout refreshes the clip rectangle and hands over to
// LayoutItems, which walks the list once, keeping the width used in the current row and the height
// of the rows opened so far. Each placed host is also given the container's clip renderer.
// Registration has to come first, since without the field nothing is placed.
constexpr const char* kContainerContentField = "ContentField";

// The item's own cell: a slider object tells its size (its "ItemSize" object), any other control
// gives its host's; in both cases under the host's scale.
Vector2 ContainerOwnCell(const Orvane::UI::Control& item)
{
    // The host is used without a null test, so callers must pass an item that has one; LayoutItems
    // skips the others beforehand.
    const Orvane::Layout::IObject* host = item.GetHostObject();
    const Vector2 scale = host->GetEffectiveScale();
    const auto* slider = dynamic_cast<const SliderObject*>(&item);
    const Vector2 size = slider ? Vector2{slider->GetItemWidth(), slider->GetItemHeight()} : *host->GetSize();
    return Vector2{scale.x * size.x, scale.y * size.y};
}
}

Container::Container() : m_ClipRenderer(std::make_unique<SliderObjectRenderer>()) {}

Container::~Container() = default;

void Container::OnObjectRegistered(Orvane::Layout::IObject* object, Orvane::UI::InputIds* inputIds,
                                   Orvane::UI::Registry* registry)
{
    AddNestedControl(object, inputIds, registry, m_NestedControls);
    const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
    // Both the name and the Dummy type must match; an object of another type with this id does not
    // become the field. If several match, the last one registered is used.
    if (id && std::strcmp(id, kContainerContentField) == 0 &&
        object->GetTypeID() == Orvane::Layout::IObject::TypeDummy)
        m_ContentField = object;
}

// Layouts also come in downloaded packages, so a missing field is reported rather than trusted.
void Container::OnLayoutAttached()
{
    SmartButton::OnLayoutAttached();
    if (m_ContentField)
        return;
    const char* path =
        m_HostObject && m_HostObject->GetFullPath() ? m_HostObject->GetFullPath() : "(no host)";
    const char* unit = BaseUnit::GetBindingUnitId();
    Plinth::Log("Container: \"%s\" in unit %s has no Dummy \"%s\"; it lays out nothing\n", path,
                unit ? unit : "(none)", kContainerContentField);
}

void Container::AddItem(Orvane::UI::Control* item)
{
    // No check for duplicates or null: LayoutItems skips a null item, and one added twice takes
    // two cells and ends up at the later one.
    m_Items.push_back(item);
}

void Container::ClearItems()
{
    m_Items.clear();
}

void Container::Layout(int sizeMode, int alignment)
{
    if (!m_ContentField)
        return;
    // The clip follows the field even while the list is empty, so it is up to date for whatever
    // draws through it.
    m_ClipRenderer->UpdateClip(m_ContentField);
    if (!m_Items.empty())
        LayoutItems(sizeMode, alignment);
}

void Container::LayoutItems(int sizeMode, int alignment)
{
    // Checked before the field, so a direct call with a bad mode is fatal even when there is
    // nothing to lay out. Layout itself returns earlier without a field or items.
    if (sizeMode != SizeOwnCell && sizeMode != SizeSameCell)
        PLINTH_FATAL("Container: no size mode %d", sizeMode);
    if (alignment != AlignLeft && alignment != AlignRight)
        PLINTH_FATAL("Container: no alignment %d", alignment);
    if (!m_ContentField)
        return;
    const Vector2 scale = m_HostObject ? m_HostObject->GetEffectiveScale() : Vector2{1.0f, 1.0f};
    const float width = scale.x * m_ContentField->GetSize()->x;
    const float height = scale.y * m_ContentField->GetSize()->y;
    const Vector2 centre = m_ContentField->GetWorldTransform()->position;

    // Only the width decides: a cell size of 0 by 5 is replaced as a whole by the first host's
    // size, and the 5 is dropped. If the first item is null or has no host, the cell becomes 0 by
    // 0.
    Vector2 sameCell = m_CellSize;
    if (sizeMode == SizeSameCell && sameCell.x == 0.0f) {
        const Orvane::Layout::IObject* firstHost =
            m_Items.front() ? m_Items.front()->GetHostObject() : nullptr;
        sameCell = firstHost ? *firstHost->GetSize() : Vector2{0.0f, 0.0f};
    }
    float rowAdvance = 0.0f;
    float rowsHeight = 0.0f;
    bool first = true;
    for (Orvane::UI::Control* item : m_Items) {
        Orvane::Layout::IObject* host = item ? item->GetHostObject() : nullptr;
        // A skipped item takes no cell, so the next one moves up into its place.
        if (!host)
            continue;
        const Vector2 cell = sizeMode == SizeSameCell ? sameCell : ContainerOwnCell(*item);
        rowAdvance += cell.x;
        // The first placed item opens a row even when it is wider than the field. With a width of
        // 10 and cells of 4 by 3, rowAdvance runs 4, 8, then 12, which is past 10, so the third
        // item restarts at 4 and rowsHeight goes from 3 to 6. A row adds the height of the cell
        // that opens it.
        if (first || rowAdvance > width) {
            rowAdvance = cell.x;
            rowsHeight += cell.y;
        }
        first = false;
        float x = 0.0f;
        if (alignment == AlignLeft) {
            // What the whole cells of a row leave free is split between both sides.
            const float margin = cell.x > 0.0f ? (width - std::floor(width / cell.x) * cell.x) / 2.0f : 0.0f;
            // rowAdvance already includes this cell, so half a cell is taken off to get its
            // centre. With the field centred on 0, a width of 10 and cells of 4, the margin is 1
            // and the centres are -2 and 2.
            x = centre.x - width / 2.0f - cell.x / 2.0f + margin + rowAdvance;
        } else {
            // The same field and cells give centres of 3 and then -1, counted from the right edge
            // without a margin.
            x = centre.x + width / 2.0f - cell.x / 2.0f - (rowAdvance - cell.x);
        }
        // Rows go downwards from the top edge: with a height of 12 around 0 and cells 3 high, the
        // first row is centred at 4.5 and the second at 1.5.
        const float y = centre.y + height / 2.0f + cell.y / 2.0f - rowsHeight;
        host->SetPosition(Vector2{x, y});
        host->SetCustomRenderer(m_ClipRenderer.get());
    }
}
}

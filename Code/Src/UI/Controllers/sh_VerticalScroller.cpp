// The vertical scroller: its touching layout, home positions, and the item and thumb moves.
#include "Src/UI/Controllers/sh_VerticalScroller.h"

#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTransform2D.h"
#include "Src/UI/Controllers/sh_SliderObject.h"
#include "Src/UI/Controllers/sh_SliderObjectRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Skyhaul
{
namespace
{
// Stacks the items of a scroll bar downwards from the top edge of the content field and remembers
// the height at which each was placed as its home. LayoutItems has to run before MoveItem, which
// reads those homes and does nothing without them. MoveItem and AnimateThumbTo merely queue their
// work; Update then plays the front entry of both queues frame by frame. Movement is applied as
// differences, so a move adds to wherever the item or the thumb stands at that moment.
constexpr float kVerticalScrollerPi = 3.14159265358979f;
constexpr float kVerticalScrollerNearStartFling = -2.0f;
constexpr float kVerticalScrollerThumbLimit = 0.5f;

// Cosine ease from 0 to 1 with a slow start and end: p = 0.25 gives about 0.146, 0.5 gives 0.5 and
// 1 gives 1.
float VerticalScrollerEased(float p)
{
    return (1.0f - std::cos(kVerticalScrollerPi * p)) / 2.0f;
}

// Height under the host's effective scale, or unscaled without a host. The static cast is
// unchecked, so the item has to be a slider object.
float VerticalScrollerHeight(const Orvane::UI::Control* item)
{
    const Orvane::Layout::IObject* host = item->GetHostObject();
    const float scale = host ? host->GetEffectiveScale().y : 1.0f;
    return static_cast<const SliderObject*>(item)->GetItemHeight() * scale;
}
}

VerticalScroller::VerticalScroller() = default;

VerticalScroller::~VerticalScroller() = default;

void VerticalScroller::LayoutItems()
{
    SetScrolling(false);
    m_Homes.clear();
    if (!m_ContentField || m_Items.empty())
        return;
    const Vector2 at = m_ContentField->GetWorldTransform()->position;
    const float visible = m_ContentField->GetSize()->y * HostScale().y;
    const float firstHeight = VerticalScrollerHeight(m_Items.front());
    m_ContentExtent = static_cast<const SliderObject*>(m_Items.front())->GetItemOffset().y;
    float previous = firstHeight;
    for (Orvane::UI::Control* item : m_Items) {
        const float height = VerticalScrollerHeight(item);
        // Centres lie half of each neighbour apart, so the edges touch. With the field centre at
        // 0, a visible height of 400, no item offset and heights 100 and 60, the extent runs 100,
        // 180 and y runs 150, 70: the items cover 200 to 100 and 100 to 40.
        m_ContentExtent += previous / 2.0f + height / 2.0f;
        previous = height;
        Orvane::Layout::IObject* host = item->GetHostObject();
        // An item without a host still takes up its space in the extent but gets no home, so
        // MoveItem refuses it.
        if (!host)
            continue;
        const float y = at.y + (firstHeight + visible) / 2.0f - m_ContentExtent;
        host->SetOffset(Vector2{at.x, y});
        host->SetCustomRenderer(m_ClipRenderer.get());
        host->Refresh();
        m_Homes[item] = y;
    }
}

// Needs a content field and at least one item. Rounds up: a field of 400 over items of 150 gives
// 3.
long VerticalScroller::ItemsThatFit() const
{
    const Orvane::UI::Control* first = m_Items.front();
    const float firstHeight = VerticalScrollerHeight(first);
    // Avoids a division by zero; returning the item count makes the list pass as one that fits, so
    // ScrollToItem leaves it alone.
    if (firstHeight <= 0.0f)
        return static_cast<long>(m_Items.size());
    return static_cast<long>(std::ceil(HostScale().y * m_ContentField->GetSize()->y / firstHeight));
}

void VerticalScroller::ScrollToItem(Orvane::UI::Control* item)
{
    if (!ContainsItem(item) || !m_ContentField || item == m_Items.front())
        return;
    const long beyond = static_cast<long>(m_Items.size()) - ItemsThatFit();
    if (beyond <= 0)
        return;
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    float sum = 0.0f;
    long walked = 0;
    // Adds up the heights of the items before the target, at most as many as do not fit. With 10
    // items of which 4 fit, a target at index 8 stops after 6, while one at index 3 reaches the
    // front after 3 and gets the fling below.
    for (; walked < beyond && it != m_Items.begin(); ++walked) {
        --it;
        sum += VerticalScrollerHeight(*it);
    }
    MoveThumbBy(m_ThumbMax - GetThumbCoordinate());
    ScrollBy(true, sum);
    if (walked < beyond) {
        // The target lies near the start: a short fling back towards it ends in the spring-back.
        m_Velocity = kVerticalScrollerNearStartFling;
        SetScrolling(true);
    }
}

bool VerticalScroller::GetHomePosition(const Orvane::UI::Control* item, float& y) const
{
    const auto found = m_Homes.find(item);
    if (found == m_Homes.end())
        return false;
    y = found->second;
    return true;
}

void VerticalScroller::MoveItem(Orvane::UI::Control* item, int places, Orvane::Layout::CLayout2D* layout)
{
    if (!item || places == 0 || !ContainsItem(item) || !m_ContentField)
        return;
    const long index = std::distance(m_Items.begin(), std::find(m_Items.begin(), m_Items.end(), item));
    // Positive places lead to the front: index 5 with places 2 gives 3.
    const long targetIndex = index - places;
    if (targetIndex < 0 || targetIndex >= static_cast<long>(m_Items.size()))
        return;
    Orvane::UI::Control* target = *std::next(m_Items.begin(), targetIndex);
    float fromY = 0.0f;
    float toY = 0.0f;
    if (!GetHomePosition(item, fromY) || !GetHomePosition(target, toY))
        return;
    const float thumbFrom = GetThumbCoordinate();
    float thumbTo = thumbFrom;
    // A list that fits keeps its thumb still, and a zero ratio must not reach the division.
    if (static_cast<long>(m_Items.size()) > ItemsThatFit() && m_Ratio != 0.0f)
        thumbTo = std::clamp(thumbFrom + (toY - fromY) / m_Ratio, -kVerticalScrollerThumbLimit,
                             kVerticalScrollerThumbLimit);
    // Progress per second: 4 places give 2.2, about 0.45 seconds, so long slides run slightly
    // faster.
    const float speed = 2.0f + 0.1f * std::sqrt(static_cast<float>(std::abs(places)));
    m_ItemMoves.push_back(ItemMove{item, {0.0f, fromY}, {0.0f, toY}, thumbFrom, thumbTo, 0.0f, speed});

    Orvane::Layout::IObject* host = item->GetHostObject();
    Orvane::Layout::IObject* targetHost = target->GetHostObject();
    Orvane::Layout::CContainerObject* root = layout ? layout->GetRoot() : nullptr;
    if (!root || !host || !targetHost)
        return;
    const int hostAt = root->IndexOfChild(host);
    const int targetAt = root->IndexOfChild(targetHost);
    if (hostAt >= 0 && targetAt >= 0 && hostAt < targetAt) {
        layout->RemoveObject(host, false);
        layout->InsertObject(host, targetAt + 1, true);
    }
}

void VerticalScroller::AnimateThumbTo(float coordinate)
{
    m_ThumbMoves.push_back(ThumbMove{GetThumbCoordinate(), coordinate, 0.0f});
}

void VerticalScroller::Update(float dt)
{
    ScrollBar::Update(dt);
    if (!m_ItemMoves.empty()) {
        ItemMove& move = m_ItemMoves.front();
        if (move.progress >= 1.0f) {
            m_ItemMoves.pop_front();
        } else {
            const float next = std::clamp(move.progress + dt * move.speed, 0.0f, 1.0f);
            // The eased steps add up to exactly 1 over the whole move, whatever the frame times,
            // so the item travels the full distance between the two homes.
            const float eased = VerticalScrollerEased(next) - VerticalScrollerEased(move.progress);
            move.progress = next;
            MoveThumbBy((move.thumbTo - move.thumbFrom) * eased);
            static_cast<SliderObject*>(move.item)->MoveBy(
                Vector2{(move.to.x - move.from.x) * eased, (move.to.y - move.from.y) * eased});
        }
    }
    if (!m_ThumbMoves.empty()) {
        ThumbMove& move = m_ThumbMoves.front();
        if (move.progress >= 1.0f) {
            m_ThumbMoves.pop_front();
        } else {
            const float next = std::clamp(move.progress + dt, 0.0f, 1.0f);
            MoveThumbBy((move.to - move.from) * (next - move.progress));
            move.progress = next;
        }
    }
}
}

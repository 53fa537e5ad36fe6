// The skyline bottom-left packer.
#include "Plinth/TextView/SkylineBottomLeft.h"

#include <algorithm>
#include <iterator>

namespace Plinth::Font
{
// Packs rectangles by keeping the upper edge of the used area as a list of segments running from
// left to right. Insert tries the start of the segments as a left edge, picks a place, then raises
// the skyline there and tidies the list. Segments store only their right end, so inserting or
// erasing one moves the start of its neighbour.
SkylineBottomLeft::SkylineBottomLeft(uint32_t width, uint32_t height, int32_t margin)
    : m_Width(width), m_Height(height), m_Margin(margin)
{
    Clear();
}

SkylineBottomLeft::~SkylineBottomLeft() = default;

BinPlacement SkylineBottomLeft::Insert(BinSize size)
{
    BinPlacement placement;
    if (size.width == 0 || size.height == 0) {
        placement.placed = true;
        return placement;
    }
    // Signed 64-bit: a margin may be negative, and sums of 32-bit sizes must not wrap.
    const int64_t w = size.width;
    const int64_t h = size.height;
    const int64_t margin = m_Margin;
    const int64_t binWidth = m_Width;
    const int64_t binHeight = m_Height;

    auto best = m_Skyline.end();
    int64_t bestX = binWidth;
    int64_t bestY = binHeight;
    int64_t xStart = 0;
    for (auto segment = m_Skyline.begin(); segment != m_Skyline.end(); ++segment) {
        const int64_t right = xStart + w + 2 * margin;
        // Later segments start further right, so none of them can fit either.
        if (right > binWidth)
            break;
        int64_t y = segment->y;
        if (y + h + 2 * margin <= binHeight) {
            for (auto under = segment; under != m_Skyline.end(); ++under) {
                // The rectangle rests on the highest segment beneath it, so the scan goes on until
                // a segment reaches its right edge.
                y = std::max<int64_t>(y, under->y);
                if (y + h + 2 * margin > binHeight || under->xEnd >= right)
                    break;
            }
        }
        // bestY already holds the margin, so with a margin a later candidate at the same skyline
        // height wins: rectangles fill rows from the right.
        if (y + h + 2 * margin <= binHeight && y < bestY) {
            best = segment;
            bestX = xStart + margin;
            bestY = y + margin;
        }
        xStart = segment->xEnd;
    }

    placement.x = static_cast<int32_t>(bestX);
    placement.y = static_cast<int32_t>(bestY);
    if (best == m_Skyline.end())
        return placement;

    const uint32_t newEnd = static_cast<uint32_t>(bestX + w + margin);
    // With margin 1, a 10 x 12 rectangle in an empty bin 64 wide lands at (1, 1) and adds the
    // segment {14, 12}. The old {0, 64} now starts at 12.
    const auto added =
        m_Skyline.insert(best, SkylineSegment{static_cast<uint32_t>(bestY + h + margin), newEnd});
    // Segments ending within the new one are fully covered; one that reaches beyond it stays and
    // merely starts later.
    for (auto next = std::next(added); next != m_Skyline.end() && next->xEnd <= newEnd;)
        next = m_Skyline.erase(next);
    for (auto first = m_Skyline.begin(); first != m_Skyline.end();) {
        const auto second = std::next(first);
        if (second == m_Skyline.end())
            break;
        // Erasing the left one of two equal heights is enough, since the right one then starts
        // where it did.
        first = first->y == second->y ? m_Skyline.erase(first) : second;
    }
    placement.placed = true;
    return placement;
}

std::vector<BinPlacement> SkylineBottomLeft::InsertAll(const std::vector<BinSize>& sizes)
{
    std::vector<BinPlacement> placements;
    for (const BinSize& size : sizes) {
        const BinPlacement placement = Insert(size);
        // Stops at the first size that does not fit, so the result may be shorter than sizes;
        // those placed before it stay in the bin.
        if (!placement.placed)
            break;
        placements.push_back(placement);
    }
    return placements;
}

void SkylineBottomLeft::Reset(uint32_t width, uint32_t height)
{
    m_Width = width;
    m_Height = height;
    // Needs the new width, which becomes the end of the single ground segment.
    Clear();
}

void SkylineBottomLeft::SetMargin(int32_t margin)
{
    m_Margin = margin;
}

void SkylineBottomLeft::Clear()
{
    m_Skyline.assign(1, SkylineSegment{0, m_Width});
}

float SkylineBottomLeft::GetOccupancy() const
{
    uint32_t used = 0;
    uint32_t xStart = 0;
    for (const SkylineSegment& segment : m_Skyline) {
        // Counts the whole area under the skyline, including margins and gaps that were built
        // over.
        used += segment.y * (segment.xEnd - xStart);
        xStart = segment.xEnd;
    }
    const float area = static_cast<float>(m_Width) * static_cast<float>(m_Height);
    return area > 0.0f ? static_cast<float>(used) / area : 0.0f;
}
}

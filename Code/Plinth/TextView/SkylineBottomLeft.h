// The skyline bottom-left packer: the occupied part of the bin is a skyline of horizontal segments,
// and each rectangle goes where the skyline under it is lowest (the rightmost such place on a tie of
// the margin-adjusted heights). Fast and tight enough for glyphs, which come in similar heights.
// Rectangles are never rotated.
#pragma once

#include "Plinth/TextView/BinPacker.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Plinth::Font
{
// The skyline stands y high over x from the previous segment's xEnd (0 for the first) to xEnd.
struct SkylineSegment
{
    uint32_t y;
    uint32_t xEnd;
};

class SkylineBottomLeft : public IBinPacker
{
public:
    SkylineBottomLeft(uint32_t width, uint32_t height, int32_t margin);
    ~SkylineBottomLeft() override;

    // An empty size is placed at (0, 0) and takes no space.
    BinPlacement Insert(BinSize size) override;
    std::vector<BinPlacement> InsertAll(const std::vector<BinSize>& sizes) override;
    void Reset(uint32_t width, uint32_t height) override;
    void SetMargin(int32_t margin) override;
    void Clear() override;
    float GetOccupancy() const override;
    uint32_t GetWidth() const override { return m_Width; }
    uint32_t GetHeight() const override { return m_Height; }

    int32_t GetMargin() const { return m_Margin; }
    const std::list<SkylineSegment>& GetSkyline() const { return m_Skyline; }

private:
    uint32_t m_Width;
    uint32_t m_Height;
    int32_t m_Margin;
    std::list<SkylineSegment> m_Skyline;
};
}

// Rectangle packing into one fixed-size bin, as the glyph cache uses it to place glyph images on its
// atlases. A packer only grows its occupied area until it is cleared or reset as a whole.
#pragma once

#include <cstdint>
#include <vector>

namespace Plinth::Font
{
struct BinSize
{
    uint32_t width;
    uint32_t height;
};

// Top-left corner of a placed rectangle (margin excluded).
struct BinPlacement
{
    int32_t x = 0;
    int32_t y = 0;
    bool rotated = false;
    bool placed = false;
};

class IBinPacker
{
public:
    virtual ~IBinPacker() = default;

    // Places a rectangle; placed is false, and nothing changes, when it does not fit.
    virtual BinPlacement Insert(BinSize size) = 0;
    // Places the sizes in order up to the first that does not fit; the placements made before it.
    virtual std::vector<BinPlacement> InsertAll(const std::vector<BinSize>& sizes) = 0;
    // A new bin size, emptied; the margin stays.
    virtual void Reset(uint32_t width, uint32_t height) = 0;
    // Free space kept around every rectangle, in pixels.
    virtual void SetMargin(int32_t margin) = 0;
    // Empties the bin.
    virtual void Clear() = 0;
    // Occupied share of the bin, 0 to 1.
    virtual float GetOccupancy() const = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;

protected:
    IBinPacker() = default;
};
}

// A hit-test mask: a grid of 1-bit or 8-bit cells stretched over a rectangle in scene space (y up),
// answering whether a point falls on a cell whose value reaches the mask's threshold. Read from a
// ".msk" file (little-endian):
//
//   offset size field
//        0   8 not interpreted
//        8   4 columns (signed)
//       12   4 rows (signed)
//       16   4 absolute offset of the cell data
//       20   4 size of the cell data in bytes
//       24   4 format: bit 0 set = 1 bit per cell, clear = 8 bits per cell
//       28   4 threshold (its low byte)
//
// The first stored row is the top of the mask. 1-bit cells are packed eight to a byte, cell i in bit
// i mod 8 of byte i / 8 (least significant bit first), continuously over the rows.
//
// A mask is filled once, by Load, and only read afterwards; reads may come from any thread.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>
#include <memory>

namespace Orvane
{
class CTextureMask
{
public:
    static constexpr uint32_t kHeaderSize = 32;
    // Flags of GetValue and Sample: the first stored row is the lower edge (rows run upwards);
    // columns run from the right.
    static constexpr uint32_t kFlagMirrorVertical = 1u;
    static constexpr uint32_t kFlagMirrorHorizontal = 2u;
    enum ECellMode : int32_t
    {
        CellBits = 0,
        CellBytes = 1,
    };

    CTextureMask() = default;
    virtual ~CTextureMask();
    CTextureMask(const CTextureMask&) = delete;
    CTextureMask& operator=(const CTextureMask&) = delete;

    // Reads the file in place of the current cells. False, with the mask left empty and the reason
    // logged, when the file is missing, shorter than its header or its data, has no cells, or holds
    // fewer data bytes than its cells need.
    bool Load(const char* path);

    // Where the owner places the mask, used by HitTest.
    void SetCentre(const Vector2& centre) { m_Centre = centre; }
    void SetSize(const Vector2& size) { m_Size = size; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    // The owner's rotation of the mask, in radians; the hit test does not turn by it.
    void SetAngle(float angle) { m_Angle = angle; }
    const Vector2& GetCentre() const { return m_Centre; }
    const Vector2& GetSize() const { return m_Size; }
    uint32_t GetFlags() const { return m_Flags; }
    float GetAngle() const { return m_Angle; }

    int32_t GetColumns() const { return m_Columns; }
    int32_t GetRows() const { return m_Rows; }
    ECellMode GetCellMode() const { return m_CellMode; }
    uint8_t GetThreshold() const { return m_Threshold; }
    int32_t GetDataSize() const { return m_DataSize; }

    // The cell's value 0..255 (a set 1-bit cell is 255); 0 outside the grid and without cells. Row 0
    // is the lower edge unless kFlagMirrorVertical is given.
    uint8_t GetValue(int32_t column, int32_t row, uint32_t flags) const;
    // The value under a point of a mask of that size centred there; 0 outside the rectangle. The
    // right and top edges lie outside the grid.
    uint8_t Sample(const Vector2& point, const Vector2& centre, const Vector2& size, uint32_t flags) const;
    // Sample at the mask's own centre, size and flags reaches the threshold.
    bool HitTest(const Vector2& point) const;

private:
    void Clear();

    std::unique_ptr<uint8_t[]> m_Data;
    int32_t m_DataSize = 0;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
    Vector2 m_Centre{0.0f, 0.0f};
    Vector2 m_Size{1.0f, 1.0f};
    float m_Angle = 0.0f;
    uint32_t m_Flags = 0;
    ECellMode m_CellMode = CellBytes;
    uint8_t m_Threshold = 1;
};
}

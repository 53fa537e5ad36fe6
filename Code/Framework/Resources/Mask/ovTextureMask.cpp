// The hit-test mask: its file reader and the cell lookups.
#include "Framework/Resources/Mask/ovTextureMask.h"

#include "Plinth/ByteReader.h"
#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"

#include <limits>

namespace Orvane
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using Plinth::LoadU32;

constexpr uint32_t kFormatOneBit = 1u;
constexpr uint8_t kSetBitValue = 255;

// Closes the file on whichever return Load takes after a successful open.
struct FileCloser
{
    VFS::CFile* file;
    ~FileCloser() { VFS::Close(file); }
};

// The position 0 .. cells of a coordinate inside [-half, half]; -1 outside (NaN included).
int64_t CellAlong(float delta, float extent, int32_t cells)
{
    const float half = extent * 0.5f;
    // The comparisons are negated because a NaN makes each of them false and must end in -1. The
    // extent test also keeps zero out of the division below.
    if (!(extent > 0.0f) || !(delta >= -half && delta <= half))
        return -1;
    // With extent 8 and 4 cells, a delta of -1 gives (-1 + 4) / 8 * 4 = 1.5, so position 1. A
    // delta of exactly half gives the cell count itself, one past the last index, which GetValue
    // answers with 0.
    return static_cast<int64_t>((delta + half) / extent * static_cast<float>(cells));
}
}

CTextureMask::~CTextureMask() = default;

// Resets the cells and the threshold only; the centre, size, angle and flags set by the owner
// survive a reload.
void CTextureMask::Clear()
{
    m_Data.reset();
    m_DataSize = 0;
    m_Columns = 0;
    m_Rows = 0;
    m_CellMode = CellBytes;
    m_Threshold = 1;
}

bool CTextureMask::Load(const char* path)
{
    Clear();
    VFS::CFile* opened = path ? VFS::Open(path) : nullptr;
    if (!opened) {
        Plinth::Log("Mask: No such file: %s", path ? path : "(null)");
        return false;
    }
    FileCloser closer{opened};
    const uint32_t fileSize = VFS::GetSize(opened);
    if (fileSize < kHeaderSize) {
        Plinth::Log("Mask \"%s\": %u bytes, shorter than its %u-byte header", path, fileSize, kHeaderSize);
        return false;
    }
    uint8_t header[kHeaderSize];
    VFS::Read(opened, header, kHeaderSize, true);
    const int32_t columns = static_cast<int32_t>(LoadU32(header + 8));
    const int32_t rows = static_cast<int32_t>(LoadU32(header + 12));
    const uint32_t dataOffset = LoadU32(header + 16);
    const uint32_t dataSize = LoadU32(header + 20);
    const bool oneBit = (LoadU32(header + 24) & kFormatOneBit) != 0;
    const uint8_t threshold = header[28];

    if (columns <= 0 || rows <= 0) {
        Plinth::Log("Mask \"%s\": %d x %d cells; a mask needs at least one", path, columns, rows);
        return false;
    }
    // Widened before multiplying, since 65536 x 65536 cells would wrap to 0 in 32 bits and pass
    // the size check. One-bit cells round up to whole bytes: 10 x 3 cells need (30 + 7) / 8 = 4.
    const uint64_t cells = uint64_t(columns) * uint64_t(rows);
    const uint64_t needed = oneBit ? (cells + 7) / 8 : cells;
    if (dataSize < needed) {
        Plinth::Log("Mask \"%s\": %d x %d cells need %llu bytes, its data has %u", path, columns, rows,
                    static_cast<unsigned long long>(needed), dataSize);
        return false;
    }
    // The first limit keeps the size within the signed m_DataSize; the 64-bit sum keeps a large
    // offset plus size from wrapping to a small number.
    if (dataSize > uint32_t(std::numeric_limits<int32_t>::max()) ||
        uint64_t(dataOffset) + dataSize > fileSize) {
        Plinth::Log("Mask \"%s\": its %u data bytes at offset %u lie past its end (%u bytes)", path, dataSize,
                    dataOffset, fileSize);
        return false;
    }
    auto data = std::make_unique<uint8_t[]>(dataSize);
    VFS::SeekSet(opened, static_cast<int32_t>(dataOffset));
    VFS::Read(opened, data.get(), static_cast<int32_t>(dataSize), true);

    // Members are assigned only after the last check, so with the Clear at the start every false
    // return leaves the mask empty.
    m_Data = std::move(data);
    m_DataSize = static_cast<int32_t>(dataSize);
    m_Columns = columns;
    m_Rows = rows;
    m_CellMode = oneBit ? CellBits : CellBytes;
    m_Threshold = threshold;
    return true;
}

uint8_t CTextureMask::GetValue(int32_t column, int32_t row, uint32_t flags) const
{
    if (column < 0 || row < 0 || !m_Data || column >= m_Columns || row >= m_Rows)
        return 0;
    // Rows are flipped without the flag, because row 0 is the bottom while the file stores the top
    // row first. With 4 rows, row 0 reads stored row 3, or stored row 0 when mirrored vertically.
    const int64_t c = (flags & kFlagMirrorHorizontal) != 0 ? m_Columns - column - 1 : column;
    const int64_t r = (flags & kFlagMirrorVertical) != 0 ? row : m_Rows - row - 1;
    const int64_t index = c + int64_t(m_Columns) * r;
    // Load refuses data shorter than the grid; the check keeps a reader of a damaged mask in bounds.
    switch (m_CellMode) {
    case CellBytes:
        return index < m_DataSize ? m_Data[size_t(index)] : 0;
    case CellBits:
        if (index / 8 >= m_DataSize)
            return 0;
        // Cell 10, for example, is bit 2 of byte 1.
        return (m_Data[size_t(index / 8)] >> (index % 8)) & 1u ? kSetBitValue : 0;
    }
    return 0;
}

uint8_t CTextureMask::Sample(const Vector2& point, const Vector2& centre, const Vector2& size,
                             uint32_t flags) const
{
    const int64_t column = CellAlong(point.x - centre.x, size.x, m_Columns);
    const int64_t row = CellAlong(point.y - centre.y, size.y, m_Rows);
    if (column < 0 || row < 0)
        return 0;
    return GetValue(static_cast<int32_t>(column), static_cast<int32_t>(row), flags);
}

bool CTextureMask::HitTest(const Vector2& point) const
{
    // A value equal to the threshold hits. A set one-bit cell samples as 255 and so reaches
    // whatever threshold a byte can hold.
    return Sample(point, m_Centre, m_Size, m_Flags) >= m_Threshold;
}
}

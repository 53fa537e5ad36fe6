// Reading the sprite-font file and its sheet. Sizes from the file are checked against what is left of
// it before anything is allocated for them.
#include "Plinth/TextView/SpriteFontFile.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVFS/InflateReader.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_Data.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace Plinth::Font
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
namespace VM = Plinth::VideoMemory;

// Reads a sprite-font file into glyph entries and sheet bytes, then produces the sheet's pixels
// from the first source that has them. SpriteFontFile::Read must run before LoadSheet, which uses
// the sheet size and embedded alpha it stored. The version decides which header fields exist and
// how wide the entries are, so fields have to be read strictly in file order. CReader does not
// check lengths by itself; callers compare a whole block with the bytes left first.
constexpr uint32_t kOldGlyphCount = 224;
constexpr uint32_t kOldFirstCode = 32;
constexpr uint32_t kFlagNoEmbeddedImage = 0x1;
constexpr uint32_t kBmpHeaderSize = 30;

// Windows-1252 bytes 0x80..0x9F; the five it leaves undefined keep their own value.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Closed however the reading ends.
struct ScopedFile
{
    explicit ScopedFile(const char* path) : file(VFS::Open(path)) {}
    ~ScopedFile()
    {
        if (file != nullptr)
            VFS::Close(file);
    }
    // A copy would close the same file twice.
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    VFS::CFile* file;
};

uint32_t Remaining(VFS::CFile* file)
{
    const uint32_t size = VFS::GetSize(file);
    const uint32_t position = VFS::Tell(file);
    // A position at or past the end counts as nothing left instead of wrapping to a huge number.
    return size > position ? size - position : 0;
}

// Reads exactly what the caller has checked is there.
class CReader
{
public:
    CReader(VFS::CFile* file, const char* path) : m_File(file), m_Path(path) {}

    void Need(uint64_t bytes, const char* what) const
    {
        if (bytes > Remaining(m_File))
            PLINTH_FATAL("Font file %s is too short for its %s", m_Path, what);
    }
    uint8_t U8()
    {
        uint8_t b = 0;
        VFS::Read(m_File, &b, 1, true);
        return b;
    }
    uint16_t U16()
    {
        uint8_t b[2];
        VFS::Read(m_File, b, 2, true);
        // Put together byte by byte, so the result does not depend on the machine's byte order:
        // 0x34, 0x12 gives 0x1234.
        return uint16_t(b[0] | b[1] << 8);
    }
    uint32_t U32()
    {
        uint8_t b[4];
        VFS::Read(m_File, b, 4, true);
        // Widened before shifting, since a top byte of 0x80 or more would not fit a signed int
        // after a shift by 24.
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    float F32()
    {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }

private:
    VFS::CFile* m_File;
    const char* m_Path;
};

// Must agree with what ReadEntry consumes plus the code, because the table's length check rests on
// it. Version 0x200 has a code but still 16-bit fields, so its entries take 4 + 14 = 18 bytes.
uint32_t EntrySize(uint32_t version)
{
    const uint32_t code = version >= 0x200 ? 4 : 0;
    if (version < 0x101)
        return code + 9;
    if (version < 0x201)
        return code + 14;
    return code + 28;
}

void ReadEntry(CReader& in, uint32_t version, SpriteFontFile::SEntry& e)
{
    if (version < 0x101) {
        e.x = in.U16();
        e.y = in.U16();
        e.w = in.U8();
        e.h = in.U8();
        // The cast brings back the sign: byte 0xFE becomes -2.
        e.xOff = int8_t(in.U8());
        e.yOff = int8_t(in.U8());
        e.advance = in.U8();
    } else if (version < 0x201) {
        e.x = in.U16();
        e.y = in.U16();
        e.w = in.U16();
        e.h = in.U16();
        e.xOff = int16_t(in.U16());
        e.yOff = int16_t(in.U16());
        e.advance = in.U16();
    } else {
        // The list follows the order of the fields in the file.
        for (float* value : {&e.x, &e.y, &e.w, &e.h, &e.xOff, &e.yOff, &e.advance})
            *value = in.F32();
    }
}

bool InRange(float value)
{
    return std::isfinite(value) && std::fabs(value) <= SpriteFontFile::kMaxValue;
}

struct FreePixels
{
    // The pixels come from calloc, so they must go back through free, not delete.
    void operator()(uint8_t* pixels) const { std::free(pixels); }
};
using Pixels = std::unique_ptr<uint8_t, FreePixels>;

Pixels AllocPixels(size_t count, const char* path)
{
    Pixels pixels(static_cast<uint8_t*>(std::calloc(count, 4)));
    if (!pixels)
        PLINTH_FATAL("Font %s: no memory for its glyph sheet", path);
    return pixels;
}

// The 32-bit sheet "<path>.BMP", rows turned over and BGRA turned into RGBA; null when there is none.
Pixels ReadBmpSheet(const std::string& bmpPath, uint32_t width, uint32_t height)
{
    const ScopedFile bmp(bmpPath.c_str());
    VFS::CFile* file = bmp.file;
    if (file == nullptr)
        return nullptr;
    const char* path = bmpPath.c_str();
    uint8_t magic[2] = {};
    // A file shorter than the header leaves magic at zero and fails the test below. The same check
    // covers the header reads that follow, which end exactly at byte 30.
    if (VFS::GetSize(file) >= kBmpHeaderSize)
        VFS::Read(file, magic, 2, true);
    if (magic[0] != 'B' || magic[1] != 'M')
        PLINTH_FATAL("%s Not a BMP", path);
    CReader in(file, path);
    in.U32();
    in.U32();
    const uint32_t dataOffset = in.U32();
    in.U32();
    const uint32_t bmpWidth = in.U32();
    const uint32_t bmpHeight = in.U32();
    in.U16();
    const uint16_t bits = in.U16();
    if (bmpWidth != width)
        PLINTH_FATAL("BMP %s width doesn't match font %d!=%d", path, int(bmpWidth), int(width));
    if (bmpHeight != height)
        PLINTH_FATAL("BMP %s height doesn't match font %d!=%d", path, int(bmpHeight), int(height));
    if (bits != 32)
        PLINTH_FATAL("%s is %d bits: Only 32-bit RGBA bitmaps are accepted", path, int(bits));
    const uint64_t rowBytes = uint64_t(width) * 4;
    const uint64_t bytes = rowBytes * height;
    // Checked before allocating. The offset must also fit the signed 32-bit argument of SeekSet.
    if (dataOffset > uint32_t(INT32_MAX) || uint64_t(dataOffset) + bytes > VFS::GetSize(file))
        PLINTH_FATAL("BMP %s is cut short", path);
    Pixels pixels = AllocPixels(size_t(width) * height, path);
    VFS::SeekSet(file, int32_t(dataOffset));
    VFS::Read(file, pixels.get(), int32_t(bytes), true);
    std::vector<uint8_t> row(rowBytes);
    // Swaps rows from the outside in; with an odd height the middle row is already in place.
    for (uint32_t y = 0; y < height / 2; ++y) {
        uint8_t* top = pixels.get() + y * rowBytes;
        uint8_t* bottom = pixels.get() + (height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    for (uint64_t i = 0; i < bytes; i += 4)
        std::swap(pixels.get()[i], pixels.get()[i + 2]);
    return pixels;
}

// Two white pixels per byte, the low nibble first; alpha = nibble x 17.
Pixels ExpandAlpha(const std::vector<uint8_t>& alpha, uint32_t width, uint32_t height, const char* path)
{
    const size_t count = size_t(width) * height;
    Pixels pixels = AllocPixels(count, path);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = alpha[i / 2];
        // Byte 0xA5 holds 5 for the first pixel and 10 for the second, which become alpha 85 and
        // 170.
        const uint8_t nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        uint8_t* pixel = pixels.get() + i * 4;
        pixel[0] = pixel[1] = pixel[2] = 0xFF;
        pixel[3] = uint8_t(nibble * 17);
    }
    return pixels;
}
}

uint32_t OldEntryCode(uint32_t index)
{
    // Index 0 is the space and index 96 is byte 0x80, which the table turns into U+20AC. From 0xA0
    // on, byte and code point are equal.
    const uint32_t byte = index + kOldFirstCode;
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return byte;
}

void SpriteFontFile::Read(const char* path)
{
    const ScopedFile font(path);
    VFS::CFile* file = font.file;
    if (file == nullptr)
        PLINTH_FATAL("Font file %s not found", path);
    CReader in(file, path);
    // Four bytes of magic and two of version, the part that all versions share.
    in.Need(6, "header");
    in.U32();
    version = in.U16();
    if (version > 0x101) {
        in.Need(2, "header");
        lineHeight = in.U16();
    }
    uint32_t flags = 0;
    if (version > 0x201) {
        in.Need(4, "header");
        flags = in.U32();
    }
    uint32_t count = kOldGlyphCount;
    if (version >= 0x200) {
        in.Need(4, "header");
        count = in.U32();
    }
    // Multiplied in 64 bits so that a huge count cannot wrap past the check. Passing it also
    // covers the entry reads in the loop, which have no check of their own.
    const uint64_t tableBytes = uint64_t(count) * EntrySize(version);
    if (tableBytes > Remaining(file))
        PLINTH_FATAL("Font file %s is too short for its %u glyphs", path, count);
    entries.assign(count, SEntry{});
    float top = 1.0e10f;
    float bottom = -1.0e10f;
    for (uint32_t i = 0; i < count; ++i) {
        SEntry& e = entries[i];
        e.code = version >= 0x200 ? in.U32() : OldEntryCode(i);
        ReadEntry(in, version, e);
        for (float value : {e.x, e.y, e.w, e.h, e.xOff, e.yOff, e.advance}) {
            // Tested before the value joins the extent, so a NaN or infinity cannot reach the line
            // height.
            if (!InRange(value))
                PLINTH_FATAL("Font file %s: glyph %u has a value out of range", path, i);
        }
        // Both start beyond the allowed range, so the first glyph replaces them. Offsets from -8
        // and bottoms up to 40 give a line height of 48.
        top = std::min(top, e.yOff);
        bottom = std::max(bottom, e.yOff + e.h);
    }
    if (version <= 0x101)
        lineHeight = count > 0 ? bottom - top : 0.0f;
    in.Need(4, "sheet size");
    sheetWidth = in.U16();
    sheetHeight = in.U16();
    // The limit also keeps the arithmetic below in range: 8192 x 8192 / 2 is 33554432 bytes, which
    // fits the signed length passed to Read.
    if (sheetWidth > kMaxSheetSize || sheetHeight > kMaxSheetSize)
        PLINTH_FATAL("Font file %s: its glyph sheet of %ux%u is larger than %u pixels a side", path,
                     sheetWidth, sheetHeight, kMaxSheetSize);
    alpha.clear();
    // Leaves alpha empty, which tells LoadSheet that there is no embedded sheet.
    if ((flags & kFlagNoEmbeddedImage) != 0)
        return;
    const uint32_t alphaBytes = sheetWidth * sheetHeight / 2;
    // One byte more for an odd pixel count, whose last pixel the file leaves out: it stays clear.
    alpha.assign(alphaBytes + 1, 0);
    if (version > 0x201) {
        // The sheet ends the file; what the stream holds past the sheet is not looked at.
        VFS::SInflated inflated;
        // Output is limited to the sheet's own bytes, and a stream that yields fewer is as fatal
        // as a damaged one.
        if (!VFS::InflateRestOfFile(file, alpha.data(), alphaBytes, &inflated) || inflated.size != alphaBytes)
            PLINTH_FATAL("Font file %s: its glyph sheet does not inflate", path);
    } else {
        in.Need(alphaBytes, "glyph sheet");
        VFS::Read(file, alpha.data(), int32_t(alphaBytes), true);
    }
}

std::unique_ptr<VideoMemory::CData> SpriteFontFile::LoadSheet(const char* path, bool mipmaps) const
{
    const auto rgba = [&](Pixels pixels) {
        // release hands the raw pixels over, so the unique_ptr no longer frees them.
        return std::unique_ptr<VM::CData>(new VM::CDataRGBA(pixels.release(), true, sheetWidth, sheetHeight,
                                                            sheetWidth, sheetHeight, mipmaps));
    };
    // A BMP that exists but does not match is fatal inside ReadBmpSheet; only an absent one leads
    // on to the next source.
    if (Pixels pixels = ReadBmpSheet(std::string(path) + ".BMP", sheetWidth, sheetHeight))
        return rgba(std::move(pixels));
    if (VM::CData* data = VM::LoadData(path, mipmaps, true))
        return std::unique_ptr<VM::CData>(data);
    // The size test keeps a sheet with a zero side from being built, as alpha holds its one spare
    // byte even then.
    if (!alpha.empty() && sheetWidth > 0 && sheetHeight > 0)
        return rgba(ExpandAlpha(alpha, sheetWidth, sheetHeight, path));
    return nullptr;
}
}

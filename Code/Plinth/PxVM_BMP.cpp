// BMP decoding and the "BMP" data loader.
#include "Plinth/PxVM_BMP.h"

#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVM_Data.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Plinth::VideoMemory
{
namespace
{
// The offsets count from the start of the file, so a field of the information header lies at 14
// plus its place in that header: the width at 14 + 4 = 18, the colours used at 14 + 32 = 46. The
// last field read ends at byte 50, so one check against the 54 bytes of both headers covers them
// all.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr size_t kPixelOffsetAt = 10;
constexpr size_t kInfoSizeAt = 14;
constexpr size_t kWidthAt = 18;
constexpr size_t kHeightAt = 22;
constexpr size_t kBitsPerPixelAt = 28;
constexpr size_t kColoursUsedAt = 46;
constexpr uint32_t kPaletteSize = 256;
constexpr size_t kPaletteEntrySize = 4;
constexpr uint8_t kOpaque = 255;

uint16_t U16(const uint8_t* at)
{
    return uint16_t(at[0] | at[1] << 8);
}

uint32_t U32(const uint8_t* at)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 128 or more shifted by
    // 24 would not fit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The format must take exactly two %llu values; the fixed parameter types let callers pass size_t
// and uint32_t alike. Text beyond 159 characters is cut off.
std::string Text(const char* format, unsigned long long a, unsigned long long b)
{
    char text[160];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// R, G, B, A entries: the file's B, G, R, reserved with the first and third byte swapped. Entries the
// file does not give stay (0, 0, 0, 0). Without any non-zero reserved byte the given entries are
// opaque; otherwise the reserved bytes are their alpha.
void ReadPalette(const uint8_t* entries, uint32_t count, uint8_t (*palette)[4])
{
    // Clearing first matters because pixels index all 256 entries whatever the count: with 16
    // colours given, a pixel of value 200 becomes (0, 0, 0, 0). The count must not exceed 256,
    // which DecodeBmp checks beforehand.
    std::memset(palette, 0, kPaletteSize * kPaletteEntrySize);
    bool hasAlpha = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + i * kPaletteEntrySize;
        palette[i][0] = entry[2];
        palette[i][1] = entry[1];
        palette[i][2] = entry[0];
        palette[i][3] = entry[3];
        hasAlpha = hasAlpha || entry[3] != 0;
    }
    // Known only once all given entries have been seen, hence the second pass.
    if (!hasAlpha) {
        for (uint32_t i = 0; i < count; ++i)
            palette[i][3] = kOpaque;
    }
}

// Writes width * 4 bytes. The default case is 32 bits, as DecodeBmp lets only 8, 24 and 32
// through; there the fourth byte is copied as alpha.
void ConvertRow(const uint8_t* in, uint8_t* out, uint32_t width, int32_t bitsPerPixel,
                const uint8_t (*palette)[4])
{
    for (uint32_t x = 0; x < width; ++x, out += 4) {
        switch (bitsPerPixel) {
        case 8:
            std::memcpy(out, palette[in[x]], 4);
            break;
        case 24:
            out[0] = in[x * 3 + 2];
            out[1] = in[x * 3 + 1];
            out[2] = in[x * 3];
            out[3] = kOpaque;
            break;
        default:
            out[0] = in[x * 4 + 2];
            out[1] = in[x * 4 + 1];
            out[2] = in[x * 4];
            out[3] = in[x * 4 + 3];
            break;
        }
    }
}

}

SBmpDecoding DecodeBmp(const uint8_t* bytes, size_t size)
{
    SBmpDecoding result;
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return result;
    // From here on the signature is right, so an early return that sets only the problem reports a
    // damaged file.
    result.verdict = BmpVerdict::Damaged;
    if (size < kHeadersSize) {
        result.problem =
            Text("file of %llu bytes ends inside the %llu bytes of its headers", size, kHeadersSize);
        return result;
    }

    // The depth is judged before the information header's size and the picture's sides, so an
    // unusable depth takes precedence over damage in those.
    result.bitsPerPixel = U16(bytes + kBitsPerPixelAt);
    if (result.bitsPerPixel == 16) {
        result.verdict = BmpVerdict::SixteenBits;
        return result;
    }
    if (result.bitsPerPixel != 8 && result.bitsPerPixel != 24 && result.bitsPerPixel != 32) {
        result.verdict = BmpVerdict::UnsupportedDepth;
        return result;
    }

    // The palette follows the information header, whose size grew with later versions of the format;
    // shorter headers have another layout.
    const uint32_t infoSize = U32(bytes + kInfoSizeAt);
    if (infoSize < kInfoHeaderSize) {
        result.problem = Text("information header of %llu bytes (at least %llu)", infoSize, kInfoHeaderSize);
        return result;
    }
    // Sides are signed in the file and held in 64 bits, so that negating the lowest height,
    // -2147483648, does not overflow.
    const int64_t width = int32_t(U32(bytes + kWidthAt));
    const int64_t height = int32_t(U32(bytes + kHeightAt));
    const int64_t rows = height < 0 ? -height : height;
    if (!IsImageSizeAllowed(width, rows, &result.problem))
        return result;

    uint8_t palette[kPaletteSize][4] = {};
    if (result.bitsPerPixel == 8) {
        const uint32_t coloursUsed = U32(bytes + kColoursUsedAt);
        if (coloursUsed > kPaletteSize) {
            result.problem = Text("palette of %llu colours (at most %llu)", coloursUsed, kPaletteSize);
            return result;
        }
        const uint32_t count = coloursUsed ? coloursUsed : kPaletteSize;
        // Summed in 64 bits because infoSize may be close to 2^32. With a 40-byte header the
        // palette starts at 54, and 256 entries end at 1078.
        const uint64_t paletteAt = kFileHeaderSize + uint64_t(infoSize);
        if (paletteAt + uint64_t(count) * kPaletteEntrySize > size) {
            result.problem =
                Text("palette of %llu colours runs past the end of the %llu-byte file", count, size);
            return result;
        }
        ReadPalette(bytes + paletteAt, count, palette);
    }

    // The last row's filler may be missing: only its pixels are read.
    const uint64_t pixelBytes = uint64_t(width) * uint32_t(result.bitsPerPixel / 8);
    // Rounds up to a multiple of 4: 5 pixels of 24 bits take 15 bytes, stride 16. Three such rows
    // need 2 * 16 + 15 = 47 bytes after the pixel offset.
    const uint64_t stride = (pixelBytes + 3) & ~uint64_t(3);
    const uint64_t pixelsAt = U32(bytes + kPixelOffsetAt);
    if (pixelsAt + stride * uint64_t(rows - 1) + pixelBytes > size) {
        result.problem =
            Text("pixel rows from offset %llu run past the end of the %llu-byte file", pixelsAt, size);
        return result;
    }

    if (!result.image.Allocate(uint32_t(width), uint32_t(rows))) {
        result.problem = "no memory for the picture";
        return result;
    }
    for (int64_t y = 0; y < rows; ++y) {
        // Input rows advance by the padded stride, output rows by width * 4 without filler.
        ConvertRow(bytes + pixelsAt + stride * uint64_t(y), result.image.GetPixels() + size_t(y) * width * 4,
                   uint32_t(width), result.bitsPerPixel, palette);
    }
    result.verdict = BmpVerdict::Decoded;
    result.problem.clear();
    return result;
}

CData* CDataLoaderBmp::Load(const char* path, bool mipmaps)
{
    std::vector<uint8_t> bytes;
    if (!ReadImageFile(path, bytes))
        return nullptr;
    SBmpDecoding decoding = DecodeBmp(bytes.data(), bytes.size());
    // Only Decoded and NotBmp return to the caller. The fatal cases have no break and nothing
    // follows RefuseImage, so neither may come back.
    switch (decoding.verdict) {
    case BmpVerdict::Decoded:
        return decoding.image.TakeData(mipmaps);
    case BmpVerdict::NotBmp:
        DebugPrintf("Not a BMP\n");
        return nullptr;
    case BmpVerdict::SixteenBits:
        PLINTH_FATAL("%s", "Not implemented!");
    case BmpVerdict::UnsupportedDepth:
        PLINTH_FATAL("%s Unsupported BPP: %d\n", path, decoding.bitsPerPixel);
    case BmpVerdict::Damaged:
        break;
    }
    RefuseImage(path, decoding.problem);
}
}

// BMP images: uncompressed Windows bitmaps of 8, 24 or 32 bits per pixel, read into RGBA data by the
// data loader of the extension "BMP", a static object registered while the program starts.
//
// Layout (little-endian):
//   0   2  "BM"
//   2   8  file size, reserved (not read)
//   10  4  offset of the pixel data
//   14  40 information header (or a longer one of the same start): size u32, width s32, height s32,
//          planes u16, bits per pixel u16, compression, image size, two resolutions, colours used
//          u32 at 46, colours important; only size, width, height, bits per pixel and colours used
//          are read, and compression is not examined
//   14 + information header size: palette of 8-bit images, n entries B, G, R, reserved, where n is
//          colours used, or 256 when 0
// The picture is |height| rows of width pixels, rows taken in file order (bottom row first for a
// positive height, which is already texture order: nothing is flipped); every row in the file is
// padded to a multiple of 4 bytes.
#pragma once

#include "Plinth/PlinthVideoMemory.h"
#include "Plinth/PxVM_Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plinth::VideoMemory
{
enum class BmpVerdict
{
    Decoded,
    // No "BM" signature: not a bitmap at all.
    NotBmp,
    // A bitmap whose header, palette or rows the file cannot hold; problem says what.
    Damaged,
    SixteenBits,
    UnsupportedDepth,
};

struct SBmpDecoding
{
    BmpVerdict verdict = BmpVerdict::NotBmp;
    // The picture when Decoded: RGBA rows in file order.
    CDecodedImage image;
    // Of the information header, when the file has one.
    int32_t bitsPerPixel = 0;
    std::string problem;
};

// Decodes a whole file held in memory. Every size, offset and count of the file is checked against
// the bytes given before it is used; the loader turns a verdict other than Decoded and NotBmp into
// its fatal message.
SBmpDecoding DecodeBmp(const uint8_t* bytes, size_t size);

class CDataLoaderBmp : public CDataLoader
{
public:
    CDataLoaderBmp() : CDataLoader("BMP") {}
    CData* Load(const char* path, bool mipmaps) override;
};
}

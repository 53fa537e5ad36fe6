// The constants of the DCTZ texture format, shared by the decoder and by the encoder tool so that
// both work from one set of tables. Header only, standard library only.
//
// Body (little-endian): u16 version (0x100..0x103), u16 width W, u16 height H; from 0x101 u16 used
// width and u16 used height; from 0x102 u8 alpha flag; in 0x103 u8 qualities qY, qCb, qCr, qA. Then
// one zlib stream: up to 0x102 the tables QA (luma and alpha) and QB (chroma), 64 bytes each; the
// block map (2 bits per 8 x 8 block, first block in the low bits) when the alpha flag is set; the Y
// coefficients of the colour-coded blocks, Cb and Cr of the whole chroma planes, and the alpha
// coefficients of the alpha-coded blocks. Up to 0x102 coefficients are bytes stored coefficient-major
// (every block's coefficient 0, then every block's coefficient 1 ...); 0x103 stores u16 values
// block-major. Coefficient k has vertical frequency k / 8 and horizontal frequency k % 8.
#pragma once

#include <cmath>
#include <cstdint>

namespace Plinth::VideoMemory::DCTZ
{
// "DCTZ" as a little-endian u32.
constexpr uint32_t kFileMagic = 0x5A544344;

constexpr uint16_t kVersionFirst = 0x100;
// Adds the used size.
constexpr uint16_t kVersionUsedSize = 0x101;
// Adds the alpha flag and the block map.
constexpr uint16_t kVersionBlockMap = 0x102;
// Qualities instead of tables, 16-bit block-major coefficients.
constexpr uint16_t kVersionQuality = 0x103;
constexpr uint16_t kVersionLast = kVersionQuality;

constexpr uint32_t kBlockSide = 8;
constexpr uint32_t kBlockSize = kBlockSide * kBlockSide;
constexpr uint32_t kTableSize = kBlockSize;
// Block-map values: empty (transparent black), opaque (colour coded, alpha 255), colour and alpha
// coded. A block's colour is coded when a bit of kMaskColour is set, its alpha when kMaskAlpha is.
constexpr uint8_t kBlockEmpty = 0;
constexpr uint8_t kBlockOpaque = 1;
constexpr uint8_t kBlockCoded = 3;
constexpr uint8_t kMaskColour = 3;
constexpr uint8_t kMaskAlpha = 2;
constexpr uint32_t kBlocksPerMapByte = 4;
constexpr uint32_t kBitsPerMapEntry = 2;

// W and H are 8 or multiples of 16, so that the half-size chroma planes are whole blocks too.
constexpr bool IsValidSide(uint32_t side)
{
    return side == kBlockSide || (side != 0 && side % (2 * kBlockSide) == 0);
}
// Chroma planes are halved along a side longer than one block.
constexpr uint32_t ChromaSide(uint32_t side)
{
    return side > kBlockSide ? side / 2 : side;
}
// Bytes of the block map of a W x H image: four blocks per byte. Images whose block count is not a
// multiple of four (8 x 16, 8 x 48 ...) get a last, partly used byte, so every block has its value.
constexpr uint32_t MapBytes(uint32_t width, uint32_t height)
{
    const uint32_t blocks = (width / kBlockSide) * (height / kBlockSide);
    return (blocks + kBlocksPerMapByte - 1) / kBlocksPerMapByte;
}

// The inverse transform's fixed matrix K[n][m], n the output position and m the frequency:
// 724 for m = 0, else 1024 cos((2n + 1) m pi / 16) truncated toward zero. Rows 7 - n are rows n with
// the odd columns negated, which the transforms use.
constexpr int32_t kIdctMatrix[8][8] = {
    {724, 1004, 946, 851, 724, 568, 391, 199},     {724, 851, 391, -199, -724, -1004, -946, -568},
    {724, 568, -391, -1004, -724, 199, 946, 851},  {724, 199, -946, -568, 724, 851, -391, -1004},
    {724, -199, -946, 568, 724, -851, -391, 1004}, {724, -568, -391, 1004, -724, -199, 946, -851},
    {724, -851, 391, 199, -724, 1004, -946, 568},  {724, -1004, 946, -851, 724, -568, 391, -199},
};
// The transform's result is shifted right by this many bits: 2^20 from the two matrices, 2^2 from the
// 1/4 of the orthonormal 2-D transform.
constexpr int kIdctShift = 22;

// Scale T[v][u] = 8 s(v) s(u), s = (1, a, b, a, 1, a, b, a), a = (cos(pi/16) + cos(3pi/16)) / 2,
// b = cos(pi/8). 127.5 T is the largest magnitude of an AC term of 8-bit pixels, so a stored value
// c = F / T + 127.5 spans the byte range. T[0][0] lies just below 8, as the format's own table has
// it: a DC-only block of value c decodes from F = 8c - 1.
struct SScaleTables
{
    float scale[kBlockSize];
    float bias[kBlockSize];
};

inline const SScaleTables& ScaleTables()
{
    static const SScaleTables tables = [] {
        const double pi = 3.14159265358979323846;
        const double a = (std::cos(pi / 16) + std::cos(3 * pi / 16)) / 2;
        const double b = std::cos(pi / 8);
        const double s[8] = {1, a, b, a, 1, a, b, a};
        SScaleTables t{};
        for (uint32_t k = 0; k < kBlockSize; ++k) {
            t.scale[k] = static_cast<float>(8 * s[k / 8] * s[k % 8]);
            t.bias[k] = 127.5f * t.scale[k];
        }
        t.scale[0] = 7.9999995f;
        t.bias[0] = 0.0f;
        return t;
    }();
    return tables;
}

// Dequantisation multiplier of coefficient k: 8-bit mode from table entry Q[k], 16-bit mode from the
// plane's quality q. Single precision, as the format defines them.
inline float TableMultiplier(uint32_t k, uint8_t q)
{
    return (ScaleTables().scale[k] * static_cast<float>(q + 8)) * 0.125f;
}
inline float QualityMultiplier(uint32_t k, uint8_t quality)
{
    return (ScaleTables().scale[k] * 255.0f) / static_cast<float>(quality + 255);
}

// F = c m - B as one fused multiply-subtract in single precision, truncated toward zero. c m is exact
// in double (c < 2^16, m a float) and so is the difference (their bits span less than 53 places), so
// rounding the double to float rounds once, as the fused operation does.
inline int32_t Dequantize(uint32_t c, float multiplier, float bias)
{
    return static_cast<int32_t>(static_cast<float>(static_cast<double>(c) * static_cast<double>(multiplier) -
                                                   static_cast<double>(bias)));
}

// Colour conversion of the decoded planes, with arithmetic shifts and each channel clamped after its
// shift. 256 Y is a multiple of 256, so (256 Y + x) >> 8 = Y + (x >> 8).
constexpr int32_t kRedFromCr = 360;
constexpr int32_t kRedOffset = -46121;
constexpr int32_t kGreenFromCb = -88;
constexpr int32_t kGreenFromCr = -184;
constexpr int32_t kGreenOffset = 34813;
constexpr int32_t kBlueFromCb = 455;
constexpr int32_t kBlueOffset = -58294;
constexpr int kColourShift = 8;

// Neighbouring chroma samples closer than this are interpolated; farther apart, the left or upper one
// is repeated, so edges stay sharp.
constexpr int32_t kChromaEdge = 16;
}

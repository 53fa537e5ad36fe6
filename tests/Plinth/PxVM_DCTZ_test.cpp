// The DCTZ decoder: round trips of every version through the encoder, hand-worked blocks and planes
// (DC-only blocks, block-map values, the chroma upsampler's edge rule), the kernels against a literal
// implementation of the transform and against each other, and the refusal of damaged files.
#include "Plinth/PxVM_DCTZ.h"

#include "ImageFileFixture.h"
#include "Plinth/PxVM_DCTZ_private.h"
#include "Plinth/PxVM_ImageInput.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace ImageFileTest;

namespace
{
namespace DCTZ = Plinth::VideoMemory::DCTZ;

// Later code compares these with <, as in c.version < kV102, so it relies on the numbers growing
// with the versions.
constexpr uint16_t kV100 = DCTZ::kVersionFirst;
constexpr uint16_t kV101 = DCTZ::kVersionUsedSize;
constexpr uint16_t kV102 = DCTZ::kVersionBlockMap;
constexpr uint16_t kV103 = DCTZ::kVersionQuality;

// Stored values that make F zero: with Q = 2 the multiplier is T 10 / 8 and 102 of it is 127.5 T.
constexpr uint8_t kZeroTermQ = 2;
// Used for all 63 terms after the first, so that a block comes out flat and its pixels depend on
// the DC value alone.
constexpr uint8_t kZeroTermValue = 102;

std::string Table(uint8_t dc)
{
    // Entry 0 belongs to the DC term. With dc 0 its multiplier is plain scale[0], just under 8,
    // which the hand-worked values of these tests rest on.
    std::string table(64, static_cast<char>(kZeroTermQ));
    table[0] = static_cast<char>(dc);
    return table;
}

// Coefficient-major values of flat blocks with the given DC values.
std::string FlatBlocks(const std::vector<uint8_t>& dcs)
{
    // Coefficient-major means the first coefficient of every block, then the second of every
    // block, and so on. For {100, 150, 200} that is 100, 150, 200 followed by 63 * 3 = 189 bytes
    // of 102.
    std::string out;
    for (uint32_t k = 0; k < 64; ++k)
        for (uint8_t dc : dcs)
            out.push_back(static_cast<char>(k == 0 ? dc : kZeroTermValue));
    return out;
}

// The literal transform: F = fmaf(c, m, -B) truncated, then the sums over the whole matrix, column
// pass first, in wrapping 32-bit arithmetic.
void ReferenceBlock(const uint16_t* values, const DCTZ::SDequantTables& tables, uint8_t* pixels)
{
    // Indexed by vertical frequency v, then horizontal frequency u, while values and both tables
    // run down the columns: entry 1 is u 0, v 1.
    uint32_t f[8][8];
    for (uint32_t v = 0; v < 8; ++v) {
        for (uint32_t u = 0; u < 8; ++u) {
            const uint32_t t = u * 8 + v;
            const float m = static_cast<float>(tables.multiplier[t]);
            const float b = static_cast<float>(tables.bias[t]);
            // fmaf rounds once, after the multiplication and subtraction together; a separate
            // product could round differently and change the truncated result. The step through
            // int32_t keeps negative terms, whose bits the unsigned sums then use.
            f[v][u] = static_cast<uint32_t>(static_cast<int32_t>(std::fmaf(float(values[t]), m, -b)));
        }
    }
    uint32_t y[8][8];
    for (uint32_t n = 0; n < 8; ++n) {
        for (uint32_t u = 0; u < 8; ++u) {
            // Unsigned sums wrap by definition, where a signed overflow would be undefined
            // behaviour. Damaged input does overflow here, and the kernels must still agree with
            // this function.
            uint32_t sum = 0;
            for (uint32_t v = 0; v < 8; ++v)
                sum += f[v][u] * static_cast<uint32_t>(DCTZ::kIdctMatrix[n][v]);
            y[n][u] = sum;
        }
    }
    for (uint32_t n = 0; n < 8; ++n) {
        for (uint32_t x = 0; x < 8; ++x) {
            uint32_t sum = 0;
            for (uint32_t u = 0; u < 8; ++u)
                sum += y[n][u] * static_cast<uint32_t>(DCTZ::kIdctMatrix[x][u]);
            // Back to signed before the shift, so that negative sums stay negative and are clamped
            // to 0. For a DC term of 1023 the sum is 1023 * 724 * 724 = 536232048, and shifting by
            // 22 bits gives 127.
            const int32_t value = static_cast<int32_t>(sum) >> DCTZ::kIdctShift;
            pixels[n * 8 + x] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    }
}

// Keeps the kernels this processor can run. Portable is asked about first, so where several are
// available it leads the list and serves as the yardstick in the file test below.
std::vector<DCTZ::EKernel> AvailableKernels()
{
    std::vector<DCTZ::EKernel> kernels;
    for (DCTZ::EKernel k : {DCTZ::EKernel::Portable, DCTZ::EKernel::SSE2, DCTZ::EKernel::SSE41})
        if (DCTZ::IsKernelAvailable(k))
            kernels.push_back(k);
    return kernels;
}

// Switches the kernel used for whole files and puts the former one back at the end of the scope,
// even when a failed ASSERT leaves the test early. The selected kernel is shared state, and
// without this one test would change it for the next.
class KernelScope
{
public:
    explicit KernelScope(DCTZ::EKernel kernel) : m_Previous(DCTZ::GetKernel())
    {
        // EXPECT and not ASSERT, because a fatal assertion returns a value-less return and cannot
        // be used in a constructor.
        EXPECT_TRUE(DCTZ::SetKernel(kernel));
    }
    ~KernelScope() { DCTZ::SetKernel(m_Previous); }

private:
    DCTZ::EKernel m_Previous;
};

class DctzFiles : public ImageFiles
{
protected:
    std::unique_ptr<VM::CData> LoadBody(const std::string& body, bool mipmaps = false)
    {
        // DctzFile puts the magic in front of the body, which itself begins with the version
        // number, low byte first.
        return Load("image.dctz", MptEnc::DctzFile(body), mipmaps);
    }
};
}

TEST(DctzTables, TheFixedMatrixAndScalesAreTheFormatsOwn)
{
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < 8; ++n) {
        for (int m = 0; m < 8; ++m) {
            // The cast cuts towards zero on both sides: for m 1, row 0 is 1004.3 and becomes 1004,
            // and row 7 becomes -1004. Column 0 is 1024 divided by the square root of 2, also cut.
            const int expected = m == 0 ? 724 : static_cast<int>(1024 * std::cos((2 * n + 1) * m * pi / 16));
            EXPECT_EQ(DCTZ::kIdctMatrix[n][m], expected) << n << "," << m;
        }
    }
    const DCTZ::SScaleTables& t = DCTZ::ScaleTables();
    // Compared exactly, because the hair below 8 matters: 128 times it is cut to 1023, where a
    // true 8 would give 1024.
    EXPECT_EQ(t.scale[0], 7.9999995f);
    EXPECT_NEAR(t.scale[1], 7.24902, 1e-5);
    EXPECT_NEAR(t.scale[2], 7.39104, 1e-5);
    EXPECT_NEAR(t.scale[9], 6.56854, 1e-5);
    EXPECT_NEAR(t.scale[10], 6.69722, 1e-5);
    EXPECT_NEAR(t.scale[18], 6.82843, 1e-5);
    // Entries 1 and 8 mirror each other across the diagonal and share one scale.
    EXPECT_EQ(t.scale[8], t.scale[1]);
    // The DC term has no bias. The others have 127.5 times their scale, which puts the zero point
    // in the middle of the byte range: 127.5 * 6.56854 is about 837.489.
    EXPECT_EQ(t.bias[0], 0.0f);
    EXPECT_NEAR(t.bias[9], 837.488, 1e-3);
    EXPECT_FLOAT_EQ(t.bias[4], 1020.0f);
}

TEST(DctzKernels, DcOnlyBlocksDecodeFromEightCMinusOne)
{
    const std::string table = Table(0);
    DCTZ::SDequantTables tables;
    DCTZ::MakeTableDequant(reinterpret_cast<const uint8_t*>(table.data()), &tables);
    const struct
    {
        uint16_t c;
        int32_t f;
        // The pixel value of the whole block. From c 1 upwards f is 8 * c - 1, as the scale is
        // just below 8: 128 gives 1023, and after both passes and the shift 127. For c 0 there is
        // nothing to cut and f stays 0.
        uint8_t flat;
    } cases[] = {{128, 1023, 127}, {255, 2039, 254}, {1, 7, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        uint16_t values[64];
        std::fill(values, values + 64, kZeroTermValue);
        values[0] = c.c;
        EXPECT_EQ(DCTZ::Dequantize(c.c, static_cast<float>(tables.multiplier[0]), 0.0f), c.f);
        // Checked on its own first: if one of these 63 terms were not zero the block would not be
        // flat, and the kernel loop below would fail without saying why.
        for (uint32_t k = 1; k < 64; ++k)
            ASSERT_EQ(DCTZ::Dequantize(kZeroTermValue, static_cast<float>(tables.multiplier[k]),
                                       static_cast<float>(tables.bias[k])),
                      0);
        for (DCTZ::EKernel kernel : AvailableKernels()) {
            uint8_t pixels[64];
            // The last argument is the distance between pixel rows; 8 packs the block into the 64
            // bytes.
            DCTZ::GetKernels(kernel).block(values, tables, pixels, 8);
            for (uint8_t p : pixels)
                ASSERT_EQ(p, c.flat) << "kernel " << int(kernel);
        }
    }
}

TEST(DctzKernels, EveryKernelMatchesTheLiteralTransformBitForBit)
{
    // A fixed seed gives the same rounds in each run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 random(1234);
    const std::vector<DCTZ::EKernel> kernels = AvailableKernels();
    // With an empty list the loops below would compare nothing and the test would pass.
    EXPECT_GE(kernels.size(), 1u);
    for (int round = 0; round < 3000; ++round) {
        DCTZ::SDequantTables tables;
        uint16_t values[64];
        // Four kinds of input in turn, 750 rounds each: tables with small entries, tables with any
        // entry, a quality byte with values up to 510, and a quality byte with any 16-bit value.
        const int kind = round % 4;
        if (kind < 2) {
            uint8_t table[64];
            for (uint8_t& q : table)
                q = static_cast<uint8_t>(kind == 0 ? random() % 8 : random() % 256);
            DCTZ::MakeTableDequant(table, &tables);
            for (uint16_t& v : values)
                v = static_cast<uint16_t>(random() % 256);
        } else {
            DCTZ::MakeQualityDequant(static_cast<uint8_t>(random() % 256), &tables);
            // Sound values stay below q + 255; damaged ones reach 65535, whose sums overflow 32 bits.
            for (uint16_t& v : values)
                v = static_cast<uint16_t>(kind == 2 ? random() % 511 : random() % 65536);
        }
        uint8_t expected[64];
        ReferenceBlock(values, tables, expected);
        for (DCTZ::EKernel kernel : kernels) {
            uint8_t pixels[64];
            DCTZ::GetKernels(kernel).block(values, tables, pixels, 8);
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(pixels[i], expected[i])
                    << "round " << round << " kernel " << int(kernel) << " pixel " << i;
        }
    }
}

TEST(DctzKernels, GatherAndComposeKernelsGiveThePortableBytes)
{
    std::mt19937 random(77);
    // Portable is the reference here, so it is also compared with itself. The kernel-independent
    // check of the gathered order is the single entry tested at the end of the run loop.
    const DCTZ::SKernels& portable = DCTZ::GetKernels(DCTZ::EKernel::Portable);
    // Coefficient-major bytes of 37 blocks, gathered in runs that start and end anywhere.
    std::vector<uint8_t> stored(64 * 37);
    for (uint8_t& b : stored)
        b = static_cast<uint8_t>(random());
    // First block and number of blocks. Their sum never passes 37, and the runs include a start
    // off any multiple of 16, lengths that are no multiple of 16, and the last block alone.
    const uint32_t runs[][2] = {{0, 16}, {0, 37}, {5, 16}, {16, 21}, {20, 17}, {36, 1}};
    // Planes of sides 8 and multiples of 16, used sizes odd and even, with neighbours close and far.
    const uint32_t sizes[][4] = {{8, 8, 8, 8},   {8, 8, 5, 3},     {8, 32, 7, 31},
                                 {32, 8, 31, 8}, {48, 32, 48, 32}, {48, 32, 33, 17},
                                 {64, 48, 2, 2}, {16, 16, 1, 1},   {80, 16, 65, 15}};
    for (DCTZ::EKernel kernel : AvailableKernels()) {
        SCOPED_TRACE(int(kernel));
        const DCTZ::SKernels& other = DCTZ::GetKernels(kernel);
        for (const auto& run : runs) {
            std::vector<uint16_t> expected(64 * run[1]);
            // Stored bytes widen to at most 255, so 0xFFFF marks an entry the kernel did not write
            // and cannot match by chance.
            std::vector<uint16_t> got(64 * run[1], 0xFFFF);
            portable.gather(stored.data(), 37, run[0], run[1], expected.data());
            other.gather(stored.data(), 37, run[0], run[1], got.data());
            ASSERT_EQ(got, expected) << run[0] << "+" << run[1];
            // Entry u * 8 + v of a block is its coefficient v * 8 + u.
            ASSERT_EQ(expected[64 * (run[1] - 1) + 1], stored[8 * 37 + run[0] + run[1] - 1]);
        }
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " used " +
                         std::to_string(size[2]) + "x" + std::to_string(size[3]));
            const uint32_t width = size[0];
            const uint32_t height = size[1];
            const size_t chroma = size_t(DCTZ::ChromaSide(width)) * DCTZ::ChromaSide(height);
            std::vector<uint8_t> planes(width * height + 2 * chroma);
            // Two of three bytes lie within 100..123 and the third is arbitrary, so neighbours
            // differ by amounts on both sides of the limit for interpolation, which lies between
            // 14 and 20.
            for (size_t i = 0; i < planes.size(); ++i)
                planes[i] = static_cast<uint8_t>(i % 3 == 0 ? random() : 100 + random() % 24);
            // One buffer holds the luma plane followed by the two chroma planes, whose sides are
            // halved or not as ChromaSide decides.
            const DCTZ::SPlanes input{planes.data(),
                                      planes.data() + width * height,
                                      planes.data() + width * height + chroma,
                                      width,
                                      height,
                                      size[2],
                                      size[3]};
            // The two outputs start with different bytes. As the whole buffers are compared, a
            // byte that both kernels leave unwritten shows as a mismatch, outside the used size
            // too.
            std::vector<uint8_t> expected(width * height * 4, 0xA5);
            std::vector<uint8_t> got(width * height * 4, 0x5A);
            std::vector<uint8_t> scratch(7 * width);
            portable.compose(input, expected.data(), scratch.data());
            other.compose(input, got.data(), scratch.data());
            ASSERT_EQ(got, expected);
        }
    }
}

TEST(DctzUpsampler, HalvedPlanesInterpolateCloseNeighboursAndKeepEdges)
{
    // 16 x 16 image, 8 x 8 plane; row 0 of the plane holds 100, 110, 100, 120, then 50s.
    std::vector<uint8_t> plane(64, 50);
    plane[0] = 100;
    plane[1] = 110;
    plane[2] = 100;
    plane[3] = 120;
    // Row 1 of the plane, under row 0: 100 + 14 interpolates, 110 + 30 does not.
    plane[8] = 114;
    plane[9] = 140;
    // Zeros outside channel 1 let the loop at the end find stray writes.
    std::vector<uint8_t> rgba(16 * 16 * 4, 0);
    // The start is moved by one byte, and the function steps four bytes per pixel, so the samples
    // land in channel 1.
    DCTZ::UpsampleChroma(plane.data(), 16, 16, 16, 16, rgba.data() + 1);
    const auto out = [&](int x, int y) { return int(rgba[(y * 16 + x) * 4 + 1]); };
    EXPECT_EQ(out(0, 0), 100);
    // Even columns are the samples themselves; an odd one lies between two. 100 and 110 are close
    // enough, which gives their mean of 105.
    EXPECT_EQ(out(1, 0), 105);
    EXPECT_EQ(out(2, 0), 110);
    EXPECT_EQ(out(3, 0), 105);
    EXPECT_EQ(out(4, 0), 100);
    // 100 next to 120 differ by 20: the left sample is kept.
    EXPECT_EQ(out(5, 0), 100);
    EXPECT_EQ(out(6, 0), 120);
    // The last column has no right neighbour and repeats its left one.
    EXPECT_EQ(out(15, 0), out(14, 0));
    // Odd rows: (100 + 114 + 1) / 2 = 107 between close values, the upper one otherwise.
    EXPECT_EQ(out(0, 1), 107);
    // 110 above 140 differ by 30, so the upper sample is repeated.
    EXPECT_EQ(out(2, 1), 110);
    EXPECT_EQ(out(0, 2), 114);
    // The last row has no row below it and repeats the one above, as the last column does with its
    // left one.
    EXPECT_EQ(out(0, 15), out(0, 14));
    // Only channel 1 is written.
    for (size_t i = 0; i < rgba.size(); ++i) {
        if (i % 4 != 1) {
            ASSERT_EQ(rgba[i], 0) << i;
        }
    }
}

TEST(DctzUpsampler, UnhalvedSidesCopyOneToOneAndOnlyTheUsedAreaIsWritten)
{
    struct Case
    {
        // Allocated size first, then the part of it that is to be written.
        uint32_t width, height, usedWidth, usedHeight;
    } cases[] = {{8, 8, 8, 8}, {8, 8, 5, 3}, {8, 32, 6, 32}, {32, 8, 32, 7}, {16, 16, 5, 5}, {16, 16, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " used " +
                     std::to_string(c.usedWidth) + "x" + std::to_string(c.usedHeight));
        const uint32_t cw = DCTZ::ChromaSide(c.width);
        const uint32_t ch = DCTZ::ChromaSide(c.height);
        std::vector<uint8_t> plane(cw * ch);
        // Neighbours 20 apart are never interpolated, so every output is a sample.
        for (uint32_t i = 0; i < plane.size(); ++i)
            plane[i] = static_cast<uint8_t>(i * 20 + 1);
        std::vector<uint8_t> rgba(c.width * c.height * 4, 0);
        DCTZ::UpsampleChroma(plane.data(), c.width, c.height, c.usedWidth, c.usedHeight, rgba.data());
        // 1 for a side of 8, which keeps its full chroma size, and 2 for the halved ones.
        const uint32_t sx = c.width / cw;
        const uint32_t sy = c.height / ch;
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                const uint8_t got = rgba[(y * c.width + x) * 4];
                if (x >= c.usedWidth || y >= c.usedHeight) {
                    // Beyond the used size the zeros the buffer started with must still stand.
                    ASSERT_EQ(got, 0) << x << "," << y;
                    continue;
                }
                // Halved sides take the sample at or before the position (odd positions keep the left
                // or upper one), and a last odd position repeats the one before it.
                const uint32_t px = x / sx;
                const uint32_t py = y / sy;
                // With both sides halved, x 4 and y 2 take sample 2 of plane row 1, and x 5 takes
                // the same one.
                ASSERT_EQ(got, plane[py * cw + px]) << x << "," << y;
            }
        }
    }
}

TEST(DctzColours, ConversionUsesTheIntegerFormulasWithClampsAfterTheShift)
{
    const struct
    {
        uint8_t y, cb, cr;
        // Neutral chroma of 128 gives grey one below the luma, 99 to 98. The other rows push
        // channels past 0 or 255, where they must be clamped and not wrap.
        Pixel rgb;
    } cases[] = {
        {127, 127, 127, {125, 128, 125, 255}}, {254, 254, 254, {255, 120, 255, 255}},
        {99, 128, 128, {98, 98, 98, 255}},     {0, 255, 0, {0, 48, 225, 255}},
        {255, 0, 255, {255, 207, 27, 255}},
    };
    for (const auto& c : cases) {
        // Alpha starts as 7, so the expected 255 can only come from the conversion.
        uint8_t p[4] = {c.y, c.cb, c.cr, 7};
        DCTZ::ConvertColours(p, 1, true);
        EXPECT_EQ((Pixel{p[0], p[1], p[2], p[3]}), c.rgb) << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
    }
    // With the last argument false the fourth byte has to pass through as it was, since it holds
    // decoded alpha then.
    uint8_t keep[4] = {10, 20, 30, 40};
    DCTZ::ConvertColours(keep, 1, false);
    EXPECT_EQ(keep[3], 40);
}

TEST_F(DctzFiles, DcOnlyBodiesOfVersion100DecodeToHandWorkedPixels)
{
    // 8 x 8: chroma planes are 8 x 8 as well; every plane DC-only with the same value.
    const struct
    {
        uint8_t c;
        Pixel pixel;
    } cases[] = {{128, {125, 128, 125, 127}}, {255, {255, 120, 255, 254}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.c));
        MptEnc::RawDctz raw;
        // The untouched RawDctz describes version 0x100 at 8 x 8. That version has no block map
        // and stores alpha for every block, so two tables and four planes make the whole stream.
        raw.stream = Table(0) + Table(0);
        for (int plane = 0; plane < 4; ++plane)
            raw.stream += FlatBlocks({c.c});
        auto data = LoadBody(MptEnc::PackDctzBody(raw));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetWidth(), 8u);
        EXPECT_EQ(data->GetUsedWidth(), 8u);
        EXPECT_EQ(data->GetUsedHeight(), 8u);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                ASSERT_EQ(At(*data, x, y), c.pixel) << x << "," << y;
    }
}

TEST_F(DctzFiles, BlockMapEmptiesOpaquesAndCodesBlocksInRasterOrder)
{
    // 16 x 16, blocks 0..3 in raster order with map values 0, 1, 2, 3.
    MptEnc::RawDctz raw;
    raw.version = kV102;
    raw.width = raw.height = raw.usedWidth = raw.usedHeight = 16;
    raw.alphaFlag = 1;
    raw.stream = Table(0) + Table(0);
    // Two bits per block with the first block lowest: 0 + 4 + 32 + 192 makes 0xE4.
    raw.stream.push_back(static_cast<char>(0 | 1 << 2 | 2 << 4 | 3 << 6));
    // Luma of the colour-coded blocks 1, 2, 3; whole chroma planes (one block each); alpha of 2 and 3.
    raw.stream += FlatBlocks({100, 150, 200}) + FlatBlocks({129}) + FlatBlocks({129}) + FlatBlocks({64, 200});
    auto data = LoadBody(MptEnc::PackDctzBody(raw));
    ASSERT_NE(data, nullptr);
    // Luma 99, 149, 199 and chroma 128 give grey one below; alpha 63 and 199 where coded.
    const Pixel expected[4] = {{0, 0, 0, 0}, {98, 98, 98, 255}, {148, 148, 148, 63}, {198, 198, 198, 199}};
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(At(*data, x, y), expected[(y / 8) * 2 + x / 8]) << x << "," << y;
}

TEST_F(DctzFiles, EightByEightWithAMapOfOneBlockReadsOneMapByte)
{
    MptEnc::RawDctz raw;
    raw.version = kV102;
    raw.alphaFlag = 1;
    // One block needs only two bits but still takes a whole map byte. An opaque block stores no
    // alpha, so the stream ends after the luma and chroma planes; 129 decodes to 128 and the grey
    // comes out one lower.
    raw.stream = Table(0) + Table(0) + std::string(1, char(DCTZ::kBlockOpaque)) + FlatBlocks({129}) +
                 FlatBlocks({129}) + FlatBlocks({129});
    auto data = LoadBody(MptEnc::PackDctzBody(raw));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(At(*data, 3, 5), (Pixel{127, 127, 127, 255}));
}

TEST_F(DctzFiles, EveryVersionRoundTripsThroughTheEncoder)
{
    const MptEnc::Picture photo = MptEnc::MakePattern(MptEnc::Pattern::Photo, 64, 48);
    const MptEnc::Picture disc = MptEnc::MakePattern(MptEnc::Pattern::Disc, 40, 24);
    const MptEnc::Picture tiny = MptEnc::MakePattern(MptEnc::Pattern::Photo, 8, 8);
    MptEnc::Picture clear(16, 32);
    const struct Case
    {
        const char* what;
        const MptEnc::Picture* picture;
        uint16_t version;
        bool alpha;
        int quality;
        // Allocated size of the body.
        uint32_t width, height;
        // Per colour channel; the disc's hard colour edges lose most to the halved chroma planes.
        double minPsnr;
    } cases[] = {
        {"0x100 photo", &photo, kV100, true, 90, 64, 48, 33},
        {"0x100 8x8", &tiny, kV100, true, 90, 8, 8, 30},
        {"0x101 padded disc", &disc, kV101, true, 90, 48, 32, 18},
        {"0x102 disc with map", &disc, kV102, true, 90, 48, 32, 18},
        {"0x102 photo opaque", &photo, kV102, false, 90, 64, 48, 33},
        {"0x102 low quality", &photo, kV102, false, 30, 64, 48, 27},
        {"0x102 all clear", &clear, kV102, true, 80, 16, 32, 99},
        {"0x103 photo", &photo, kV103, false, 100, 64, 48, 38},
        {"0x103 disc with map", &disc, kV103, true, 100, 48, 32, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MptEnc::DctzOptions options;
        options.version = c.version;
        options.alpha = c.alpha;
        options.quality = c.quality;
        std::string error;
        const std::string body = MptEnc::EncodeDctzBody(*c.picture, options, &error);
        ASSERT_FALSE(body.empty()) << error;
        for (bool mipmaps : {false, true}) {
            auto data = LoadBody(body, mipmaps);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetFormat(), VM::FormatRGBA8888);
            // Version 0x100 has no used size, so the padding counts as picture there; later
            // versions give the picture's own size back.
            EXPECT_EQ(data->GetUsedWidth(), c.version == kV100 ? c.width : c.picture->width);
            EXPECT_EQ(data->GetUsedHeight(), c.version == kV100 ? c.height : c.picture->height);
            // Power-of-two padding of the pixel data may enlarge the allocated size further.
            EXPECT_GE(data->GetWidth(), c.width);
            EXPECT_GE(data->GetHeight(), c.height);
            EXPECT_EQ(data->HasMipmaps(), mipmaps);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_GE(Psnr(*data, *c.picture, channel), c.minPsnr) << "channel " << channel;
            // Versions before 0x102 carry an alpha plane in any case. From 0x102 on it depends on
            // the option, and without it the pixels must be fully opaque.
            const bool storesAlpha = c.version < kV102 || c.alpha;
            for (uint32_t y = 0; y < c.picture->height; ++y) {
                for (uint32_t x = 0; x < c.picture->width; ++x) {
                    const Pixel source = At(*c.picture, x, y);
                    const Pixel got = At(*data, x, y);
                    if (!storesAlpha) {
                        ASSERT_EQ(got[3], 255);
                    } else {
                        // Alpha goes through the same lossy transform as the colours, hence the
                        // wide margin; the test of the disc's map blocks covers the blocks where
                        // it must be exact.
                        ASSERT_NEAR(got[3], source[3], 40) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST_F(DctzFiles, MapBlocksOfTheDiscAreExactlyEmptyOrOpaque)
{
    const MptEnc::Picture disc = MptEnc::MakePattern(MptEnc::Pattern::Disc, 64, 64);
    for (uint16_t version : {kV102, kV103}) {
        SCOPED_TRACE(version);
        MptEnc::DctzOptions options;
        options.version = version;
        std::string error;
        auto data = LoadBody(MptEnc::EncodeDctzBody(disc, options, &error));
        ASSERT_NE(data, nullptr) << error;
        int empty = 0;
        int opaque = 0;
        for (uint32_t by = 0; by < 8; ++by) {
            for (uint32_t bx = 0; bx < 8; ++bx) {
                // Sorts the source block by its alpha. A block with mixed alpha is neither clear
                // nor opaque, and nothing is asked of it here.
                bool allClear = true;
                bool allOpaque = true;
                for (uint32_t y = 0; y < 8; ++y)
                    for (uint32_t x = 0; x < 8; ++x) {
                        allClear = allClear && At(disc, bx * 8 + x, by * 8 + y)[3] == 0;
                        allOpaque = allOpaque && At(disc, bx * 8 + x, by * 8 + y)[3] == 255;
                    }
                for (uint32_t y = 0; y < 8; ++y)
                    for (uint32_t x = 0; x < 8; ++x) {
                        const Pixel p = At(*data, bx * 8 + x, by * 8 + y);
                        if (allClear) {
                            // Exact zeros and no tolerance: an empty block is not run through the
                            // transform, so no rounding can leave a trace.
                            ASSERT_EQ(p, (Pixel{0, 0, 0, 0}));
                        }
                        if (allOpaque) {
                            ASSERT_EQ(p[3], 255);
                        }
                    }
                empty += allClear;
                opaque += allOpaque;
            }
        }
        // Makes sure the disc had blocks of both kinds; otherwise the exact checks above would
        // never have run.
        EXPECT_GT(empty, 0);
        EXPECT_GT(opaque, 0);
    }
}

TEST_F(DctzFiles, EveryKernelDecodesAFileToTheSameBytes)
{
    const MptEnc::Picture photo = MptEnc::MakePattern(MptEnc::Pattern::Photo, 96, 80);
    for (uint16_t version : {kV101, kV103}) {
        MptEnc::DctzOptions options;
        options.version = version;
        std::string error;
        const std::string body = MptEnc::EncodeDctzBody(photo, options, &error);
        std::vector<uint8_t> first;
        for (DCTZ::EKernel kernel : AvailableKernels()) {
            KernelScope scope(kernel);
            auto data = LoadBody(body);
            ASSERT_NE(data, nullptr);
            // Takes the full allocated area and not just the used part, so the padding has to be
            // equal between kernels as well.
            const std::vector<uint8_t> bytes(
                data->GetPixels(), data->GetPixels() + size_t(data->GetWidth()) * data->GetHeight() * 4);
            // The first kernel fills the reference and is then compared with itself.
            if (first.empty())
                first = bytes;
            EXPECT_EQ(bytes, first) << "kernel " << int(kernel);
        }
    }
}

TEST_F(DctzFiles, DamagedBodiesAreRefusedWithAMessage)
{
    const MptEnc::Picture photo = MptEnc::MakePattern(MptEnc::Pattern::Photo, 32, 32);
    MptEnc::DctzOptions options;
    options.version = kV101;
    std::string error;
    const std::string good = MptEnc::EncodeDctzBody(photo, options, &error);
    const auto withHeader = [](uint16_t width, uint16_t height, uint16_t usedWidth, uint16_t usedHeight) {
        MptEnc::RawDctz raw;
        raw.version = kV101;
        raw.width = width;
        raw.height = height;
        raw.usedWidth = usedWidth;
        raw.usedHeight = usedHeight;
        // Plenty of data, so the refusals come from the header. With a valid 16 x 16 header it is
        // far too long: tables and planes take 128 + 256 + 64 + 64 + 256 = 768 bytes, which serves
        // the case of the overlong stream.
        raw.stream = std::string(20000, '\x80');
        return MptEnc::PackDctzBody(raw);
    };
    MptEnc::RawDctz longer;
    longer.stream = Table(0) + Table(0);
    // Five planes where an 8 x 8 body of version 0x100 has four.
    for (int plane = 0; plane < 5; ++plane)
        longer.stream += FlatBlocks({128});
    std::string corrupt = good;
    // A damaged byte in the middle may break the compressed data itself or only change what comes
    // out, so the case asks for no more than "DCTZ stream".
    corrupt[good.size() / 2] = static_cast<char>(corrupt[good.size() / 2] ^ 0x55);
    std::string wrongChecksum = good;
    // A zlib stream ends with a checksum of the unpacked data. Changing its last bit leaves all
    // planes readable, so only that check can refuse the body.
    wrongChecksum.back() = static_cast<char>(wrongChecksum.back() ^ 1);
    // An 8 x 8 image with a map whose one block is coded in colour and alpha, its stream cut after
    // `parts` of: tables, map, luma, Cb, Cr and alpha; with more parts, a byte more than it needs.
    const auto mapped = [](int parts) {
        const std::string pieces[] = {Table(0) + Table(0), std::string(1, char(DCTZ::kBlockCoded)),
                                      FlatBlocks({129}),   FlatBlocks({129}),
                                      FlatBlocks({129}),   FlatBlocks({200})};
        MptEnc::RawDctz raw;
        raw.version = kV102;
        raw.alphaFlag = 1;
        // 6 parts make the complete stream and 7 add one byte to it, so the second condition keeps
        // the index inside the array.
        for (int i = 0; i < parts && i < 6; ++i)
            raw.stream += pieces[i];
        if (parts > 6)
            raw.stream.push_back('\0');
        return MptEnc::PackDctzBody(raw);
    };
    const struct
    {
        const char* what;
        std::string body;
        // A side of 16400 is refused as a size, while 16384 x 16384 passes that check and fails
        // only because so little compressed data cannot fill it.
        const char* message;
    } cases[] = {
        {"no body", "", "truncated in the DCTZ header"},
        {"cut header", good.substr(0, 7), "truncated in the DCTZ header"},
        {"width 0", withHeader(0, 16, 1, 1), "DCTZ size 0 x 16 is not made of whole blocks"},
        {"width 24", withHeader(24, 16, 24, 16), "DCTZ size 24 x 16"},
        {"height 12", withHeader(16, 12, 16, 12), "DCTZ size 16 x 12"},
        {"too large", withHeader(16384 + 16, 16, 16, 16), "DCTZ size 16400 x 16"},
        {"used width 0", withHeader(16, 16, 0, 16), "DCTZ used size 0 x 16 lies outside 16 x 16"},
        {"used beyond", withHeader(16, 16, 16, 17), "DCTZ used size 16 x 17 lies outside 16 x 16"},
        {"huge from little", withHeader(16384, 16384, 1, 1), "cannot come from"},
        {"stream cut", good.substr(0, good.size() / 2), "ends early or is corrupt"},
        {"stream without trailer", good.substr(0, good.size() - 2), "does not end with its last plane"},
        {"stream corrupt", corrupt, "DCTZ stream"},
        {"stream too long", MptEnc::PackDctzBody(longer), "does not end with its last plane"},
        {"stream longer than its planes", withHeader(16, 16, 16, 16), "does not end with its last plane"},
        {"no zlib stream", good.substr(0, 14) + std::string(300, '\x5A'),
         "ends early or is corrupt in the quantisation tables"},
        {"stream with a wrong checksum", wrongChecksum, "DCTZ stream"},
        {"ends before the map", mapped(1), "ends early or is corrupt in the block map"},
        {"ends before luma", mapped(2), "ends early or is corrupt in the luma plane"},
        {"ends before Cb", mapped(3), "ends early or is corrupt in the Cb plane"},
        {"ends before Cr", mapped(4), "ends early or is corrupt in the Cr plane"},
        {"ends before alpha", mapped(5), "ends early or is corrupt in the alpha plane"},
        {"a byte after alpha", mapped(7), "does not end with its last plane"},
    };
    // The mapped image's stream whole, so that its cut ones fail only for what they lack.
    ASSERT_NE(LoadBody(mapped(6)), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so that a message from the one before cannot satisfy the
        // checks.
        TestSupport::LogCapture log;
        // Damage gives a null pointer and a logged reason; only a wrong magic or version is fatal.
        EXPECT_EQ(LoadBody(c.body), nullptr);
        EXPECT_TRUE(log.Contains("DCTZ: \"image.dctz\" cannot be decoded: ")) << log.Text();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
}

TEST_F(DctzFiles, AMissingFileGivesNoData)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(VM::LoadData("missing.dctz", false, false), nullptr);
    // Absence is an ordinary answer, so nothing may be logged.
    EXPECT_EQ(log.Text(), "");
}

TEST_F(DctzFiles, DecodingReportsWhyWithoutTheFatalPath)
{
    const struct
    {
        // Versions are stored low byte first: FF 00 is 0x00FF, just below the first version, and
        // 04 01 is 0x0104, just above the last. The last case has a valid version and ends inside
        // the width. Strings with a zero byte need their length given, or they would stop there.
        std::string file;
        VM::EImageFailure failure;
    } cases[] = {
        {"DCTX\x03\x01", VM::EImageFailure::WrongMagic},
        {MptEnc::DctzFile(std::string("\xFF\x00", 2)), VM::EImageFailure::UnsupportedVersion},
        {MptEnc::DctzFile(std::string("\x04\x01", 2)), VM::EImageFailure::UnsupportedVersion},
        {MptEnc::DctzFile(std::string("\x00\x01\x08", 3)), VM::EImageFailure::Damaged},
    };
    for (const auto& c : cases) {
        m_Dir.WriteFile("status.dctz", c.file);
        VFS::CFile* file = VFS::Open("status.dctz");
        ASSERT_NE(file, nullptr);
        VM::CImageStatus status;
        // Decodes without LoadData, which turns a wrong magic or version into a fatal error; here
        // the status carries the kind of failure back to the caller.
        EXPECT_EQ(VM::DecodeDCTZFile(file, false, &status), nullptr);
        // The decoder leaves the file open, so the caller closes it, before the checks on the
        // status.
        VFS::Close(file);
        EXPECT_EQ(status.GetFailure(), c.failure) << status.GetMessage();
        EXPECT_STRNE(status.GetMessage(), "");
    }
}

TEST_F(DctzFiles, RegisteredAfterTheMptLoaderDuringStaticInitialisation)
{
    const VM::CDataLoader* dctz = nullptr;
    const VM::CDataLoader* mpt = nullptr;
    // Loaders form a linked list, and the extension search walks it from the front.
    for (const VM::CDataLoader* l = VM::CDataLoader::GetFirst(); l; l = l->GetNext()) {
        if (std::string(l->GetExtension()) == "DCTZ")
            dctz = l;
        if (std::string(l->GetExtension()) == "MPT")
            mpt = l;
    }
    ASSERT_NE(dctz, nullptr);
    ASSERT_NE(mpt, nullptr);
    // Newest first: the extension search tries DCTZ before MPT.
    bool mptAfterDctz = false;
    // Starts at the DCTZ loader, so finding MPT from here proves the order and not just that both
    // are registered.
    for (const VM::CDataLoader* l = dctz; l; l = l->GetNext())
        mptAfterDctz = mptAfterDctz || l == mpt;
    EXPECT_TRUE(mptAfterDctz);
}

using DctzFilesDeathTest = DctzFiles;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has a second name.
TEST_F(DctzFilesDeathTest, MissingMagicAndUnknownVersionsAreFatal)
{
    m_Dir.WriteFile("magic.dctz", "DCTX\x03\x01\x10\x00\x10\x00");
    // The pattern accepts any number in the parentheses, so the source line of the message may
    // move.
    EXPECT_DEATH(VM::LoadData("magic.dctz", false, false), "Plinth/PxVM_DCTZ\\([0-9]+\\): Not a DCTZ");
    // The sizes after the version are a valid 8 x 8, which leaves the version as the thing to
    // refuse. The length 6 keeps the zero bytes in the string.
    m_Dir.WriteFile("old.dctz", MptEnc::DctzFile(std::string("\xFF\x00\x08\x00\x08\x00", 6)));
    EXPECT_DEATH(VM::LoadData("old.dctz", false, false), "Unsupported version");
    m_Dir.WriteFile("new.dctz", MptEnc::DctzFile(std::string("\x04\x01\x08\x00\x08\x00", 6)));
    EXPECT_DEATH(VM::LoadData("new.dctz", false, false), "Unsupported version");
}

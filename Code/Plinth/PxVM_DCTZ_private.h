// The DCTZ decoder's building blocks, for its own files and its tests: per-plane dequantisation
// tables, the block kernels (portable, SSE2 and SSE4.1, all giving the same bits), the chroma
// upsampler and the colour conversion.
#pragma once

#include "Plinth/PxVM_DCTZFormat.h"

#include <cstddef>
#include <cstdint>

namespace Plinth::VideoMemory::DCTZ
{
// The multipliers and biases of one plane as doubles (exact copies of their single-precision values),
// transposed: entry u * 8 + v belongs to coefficient v * 8 + u.
struct SDequantTables
{
    alignas(16) double multiplier[kBlockSize];
    alignas(16) double bias[kBlockSize];
};
// From a quantisation table (versions up to 0x102), in the format's coefficient order.
void MakeTableDequant(const uint8_t* table, SDequantTables* out);
// From a plane's quality (version 0x103).
void MakeQualityDequant(uint8_t quality, SDequantTables* out);

// One block: 64 stored values, transposed like the tables, to 64 pixels in 8 rows of 8 bytes, stride
// bytes apart. Dequantises, runs the inverse transform in 32-bit wrapping integer arithmetic (the
// column pass, then the row pass), shifts by kIdctShift and clamps to 0..255.
using BlockKernel = void (*)(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels,
                             size_t stride);
// Stored bytes of a plane (coefficient-major: coefficient k of coded block j at k * codedBlocks + j)
// to the transposed values of count blocks from first on, 64 per block.
using GatherKernel = void (*)(const uint8_t* stored, uint32_t codedBlocks, uint32_t first, uint32_t count,
                              uint16_t* values);

// The decoded planes of an image on their way to its RGBA pixels.
struct SPlanes
{
    // width x height samples.
    const uint8_t* luma;
    // ChromaSide(width) x ChromaSide(height) samples each.
    const uint8_t* cb;
    const uint8_t* cr;
    uint32_t width;
    uint32_t height;
    uint32_t usedWidth;
    uint32_t usedHeight;
};
// Upsamples the chroma planes (UpsampleChroma below; chroma 0 outside the used rectangle), converts
// every pixel (ConvertColours) and sets every alpha byte to 255. scratch holds 7 x width bytes.
using ComposeKernel = void (*)(const SPlanes& planes, uint8_t* rgba, uint8_t* scratch);

enum class EKernel : uint8_t
{
    Portable,
    SSE2,
    SSE41,
};
struct SKernels
{
    BlockKernel block;
    GatherKernel gather;
    ComposeKernel compose;
};
bool IsKernelAvailable(EKernel kernel);
const SKernels& GetKernels(EKernel kernel);
// The kernels the decoder uses; the best ones available unless SetKernel chose others. SetKernel
// answers false, changing nothing, for kernels this build or machine lacks. For tests and benchmarks;
// not while a decode runs.
EKernel GetKernel();
bool SetKernel(EKernel kernel);
#if defined(__SSE2__)
// In the translation unit built for SSE4.1.
void DecodeBlockSSE41(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels, size_t stride);
#endif

// The 1-D transform of 8 lanes in place: lane n becomes sum over m of K[n][m] lane m, in wrapping
// 32-bit arithmetic. K's rows 7 - n are its rows n with the odd columns negated, and its even columns
// fold once more, so 22 products make the 64 of the matrix. Ops supplies the lane type V with Add,
// Sub and Mul (by a constant); every kernel runs this one body, so they agree bit for bit.
template <class Ops> inline void Transform8(typename Ops::V* lane)
{
    using V = typename Ops::V;
    static_assert(kIdctMatrix[1][4] == -kIdctMatrix[0][4] && kIdctMatrix[2][4] == -kIdctMatrix[0][4] &&
                      kIdctMatrix[3][4] == kIdctMatrix[0][4] && kIdctMatrix[0][4] == kIdctMatrix[0][0],
                  "the DC and 4th terms fold into sums and differences");
    static_assert(kIdctMatrix[3][2] == -kIdctMatrix[0][2] && kIdctMatrix[3][6] == -kIdctMatrix[0][6] &&
                      kIdctMatrix[2][2] == -kIdctMatrix[1][2] && kIdctMatrix[2][6] == -kIdctMatrix[1][6],
                  "the 2nd and 6th terms fold between rows n and 3 - n");
    const V sum04 = Ops::Mul(Ops::Add(lane[0], lane[4]), kIdctMatrix[0][0]);
    const V diff04 = Ops::Mul(Ops::Sub(lane[0], lane[4]), kIdctMatrix[0][0]);
    const V even0 = Ops::Add(Ops::Mul(lane[2], kIdctMatrix[0][2]), Ops::Mul(lane[6], kIdctMatrix[0][6]));
    const V even1 = Ops::Add(Ops::Mul(lane[2], kIdctMatrix[1][2]), Ops::Mul(lane[6], kIdctMatrix[1][6]));
    const V even[4] = {Ops::Add(sum04, even0), Ops::Add(diff04, even1), Ops::Sub(diff04, even1),
                       Ops::Sub(sum04, even0)};
    V odd[4];
    for (int n = 0; n < 4; ++n) {
        odd[n] =
            Ops::Add(Ops::Add(Ops::Mul(lane[1], kIdctMatrix[n][1]), Ops::Mul(lane[3], kIdctMatrix[n][3])),
                     Ops::Add(Ops::Mul(lane[5], kIdctMatrix[n][5]), Ops::Mul(lane[7], kIdctMatrix[n][7])));
    }
    for (int n = 0; n < 4; ++n) {
        lane[n] = Ops::Add(even[n], odd[n]);
        lane[7 - n] = Ops::Sub(even[n], odd[n]);
    }
}

// Writes a chroma plane into one byte of each RGBA pixel (out points at that byte of the first pixel;
// rows of width x 4 bytes). A plane halved along a side (the side longer than one block) has its
// samples on the even columns or rows, and the odd ones in between take the rounded mean of their
// neighbours when these differ by less than kChromaEdge, else the left or upper one; a last odd column
// or row within the used size repeats the one before it. Only the used rectangle is written.
void UpsampleChroma(const uint8_t* plane, uint32_t width, uint32_t height, uint32_t usedWidth,
                    uint32_t usedHeight, uint8_t* out);

// Turns Y, Cb, Cr in bytes 0, 1, 2 of each pixel into R, G, B; with opaque set, byte 3 becomes 255.
void ConvertColours(uint8_t* rgba, size_t pixelCount, bool opaque);
}

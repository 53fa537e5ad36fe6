// DCTZ kernels: the portable ones, the SSE2 ones (whose 32-bit multiply is built from the unsigned
// 32 x 32 -> 64 products) and the choice among them; the SSE4.1 block kernel lives in a translation
// unit of its own, built for that instruction set and used only where the processor has it. Every
// kernel of a kind gives the same bytes as the portable one.
#include "Plinth/PxVM_DCTZ_private.h"

#if defined(__SSE2__)
#include "Plinth/PxVM_DCTZ_Simd.h"
#endif

#include <atomic>
#include <cstring>

namespace Plinth::VideoMemory::DCTZ
{
namespace
{
constexpr uint32_t kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 255;

// Wrapping arithmetic: the sums of damaged data may overflow 32 bits, which unsigned lanes define.
struct SPortableOps
{
    using V = uint32_t;
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static V Mul(V a, int32_t k) { return a * static_cast<uint32_t>(k); }
};

uint8_t ClampPixel(uint32_t sum)
{
    const int32_t value = static_cast<int32_t>(sum) >> kIdctShift;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

uint8_t ClampChannel(int32_t value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

uint8_t Interpolate(uint8_t a, uint8_t b)
{
    const int32_t difference = int32_t(a) - int32_t(b);
    if (difference < kChromaEdge && difference > -kChromaEdge)
        return static_cast<uint8_t>((a + b + 1) / 2);
    return a;
}

// Position u * 8 + v of the transposed order holds coefficient v * 8 + u.
constexpr uint32_t Transposed(uint32_t i)
{
    return (i % kBlockSide) * kBlockSide + i / kBlockSide;
}

void DecodeBlockPortable(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels, size_t stride)
{
    // The input is F transposed: pass one transforms each of its columns, i.e. F's rows.
    uint32_t p[kBlockSize];
    for (uint32_t column = 0; column < kBlockSide; ++column) {
        uint32_t lane[kBlockSide];
        for (uint32_t i = 0; i < kBlockSide; ++i) {
            const uint32_t t = i * kBlockSide + column;
            lane[i] = static_cast<uint32_t>(static_cast<int32_t>(
                static_cast<float>(static_cast<double>(values[t]) * tables.multiplier[t] - tables.bias[t])));
        }
        Transform8<SPortableOps>(lane);
        for (uint32_t n = 0; n < kBlockSide; ++n)
            p[n * kBlockSide + column] = lane[n];
    }
    // Pass two transforms P's rows (the columns of its transpose); lane y of row x is pixel (x, y).
    for (uint32_t x = 0; x < kBlockSide; ++x) {
        uint32_t lane[kBlockSide];
        for (uint32_t i = 0; i < kBlockSide; ++i)
            lane[i] = p[x * kBlockSide + i];
        Transform8<SPortableOps>(lane);
        for (uint32_t y = 0; y < kBlockSide; ++y)
            pixels[y * stride + x] = ClampPixel(lane[y]);
    }
}

void GatherPortable(const uint8_t* stored, uint32_t codedBlocks, uint32_t first, uint32_t count,
                    uint16_t* values)
{
    for (uint32_t b = 0; b < count; ++b)
        for (uint32_t i = 0; i < kBlockSize; ++i)
            values[b * kBlockSize + i] = stored[size_t(Transposed(i)) * codedBlocks + first + b];
}

void ComposePortable(const SPlanes& planes, uint8_t* rgba, uint8_t*)
{
    const size_t pixels = size_t(planes.width) * planes.height;
    for (size_t i = 0; i < pixels; ++i) {
        rgba[i * kBytesPerPixel] = planes.luma[i];
        rgba[i * kBytesPerPixel + 1] = 0;
        rgba[i * kBytesPerPixel + 2] = 0;
    }
    UpsampleChroma(planes.cb, planes.width, planes.height, planes.usedWidth, planes.usedHeight, rgba + 1);
    UpsampleChroma(planes.cr, planes.width, planes.height, planes.usedWidth, planes.usedHeight, rgba + 2);
    ConvertColours(rgba, pixels, true);
}

#if defined(__SSE2__)
struct SMulSSE2
{
    static __m128i Apply(__m128i a, __m128i k)
    {
        const __m128i even = _mm_mul_epu32(a, k);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), k);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
};

bool HasSSE41()
{
    static const bool has = __builtin_cpu_supports("sse4.1");
    return has;
}

void DecodeBlockSSE2(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels, size_t stride)
{
    DecodeBlockVectors<SMulSSE2>(values, tables, pixels, stride);
}

// out[c] = column c of the 16 rows of 16 bytes in in[]: byte r of out[c] is byte c of in[r]. Each
// stage interleaves units twice as wide as the one before, from bytes to 64-bit halves.
void Transpose16x16(const __m128i* in, __m128i* out)
{
    // a[h][p]: rows 2p and 2p + 1 interleaved, columns 8h .. 8h + 7 as 16-bit units.
    __m128i a[2][8];
    for (int p = 0; p < 8; ++p) {
        a[0][p] = _mm_unpacklo_epi8(in[2 * p], in[2 * p + 1]);
        a[1][p] = _mm_unpackhi_epi8(in[2 * p], in[2 * p + 1]);
    }
    // b[h][q][g]: rows 4g .. 4g + 3, columns 8h + 4q .. 8h + 4q + 3 as 32-bit units.
    __m128i b[2][2][4];
    for (int h = 0; h < 2; ++h) {
        for (int g = 0; g < 4; ++g) {
            b[h][0][g] = _mm_unpacklo_epi16(a[h][2 * g], a[h][2 * g + 1]);
            b[h][1][g] = _mm_unpackhi_epi16(a[h][2 * g], a[h][2 * g + 1]);
        }
    }
    // c[h][q][s][o]: rows 8o .. 8o + 7, columns 8h + 4q + 2s and the one after as 64-bit units.
    __m128i c[2][2][2][2];
    for (int h = 0; h < 2; ++h) {
        for (int q = 0; q < 2; ++q) {
            for (int o = 0; o < 2; ++o) {
                c[h][q][0][o] = _mm_unpacklo_epi32(b[h][q][2 * o], b[h][q][2 * o + 1]);
                c[h][q][1][o] = _mm_unpackhi_epi32(b[h][q][2 * o], b[h][q][2 * o + 1]);
            }
        }
    }
    for (int h = 0; h < 2; ++h) {
        for (int q = 0; q < 2; ++q) {
            for (int s = 0; s < 2; ++s) {
                const int column = 8 * h + 4 * q + 2 * s;
                out[column] = _mm_unpacklo_epi64(c[h][q][s][0], c[h][q][s][1]);
                out[column + 1] = _mm_unpackhi_epi64(c[h][q][s][0], c[h][q][s][1]);
            }
        }
    }
}

// Sixteen blocks at a time: each quarter of the transposed positions is a 16 x 16 byte transpose of
// sixteen coefficient rows, read 16 bytes from each row.
void GatherSSE2(const uint8_t* stored, uint32_t codedBlocks, uint32_t first, uint32_t count, uint16_t* values)
{
    constexpr uint32_t kLanes = 16;
    const __m128i zero = _mm_setzero_si128();
    uint32_t b = 0;
    for (; b + kLanes <= count; b += kLanes) {
        for (uint32_t quarter = 0; quarter < kBlockSize / kLanes; ++quarter) {
            __m128i rows[kLanes];
            __m128i columns[kLanes];
            for (uint32_t r = 0; r < kLanes; ++r) {
                const uint8_t* p =
                    stored + size_t(Transposed(quarter * kLanes + r)) * codedBlocks + first + b;
                rows[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            }
            Transpose16x16(rows, columns);
            for (uint32_t l = 0; l < kLanes; ++l) {
                uint16_t* out = values + (b + l) * kBlockSize + quarter * kLanes;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(columns[l], zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(columns[l], zero));
            }
        }
    }
    GatherPortable(stored, codedBlocks, first + b, count - b, values + size_t(b) * kBlockSize);
}

// The rounded mean of close neighbours, else the first one, sixteen at a time.
__m128i Interpolate16(__m128i a, __m128i b)
{
    const __m128i distance = _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
    const __m128i close =
        _mm_cmpeq_epi8(_mm_subs_epu8(distance, _mm_set1_epi8(kChromaEdge - 1)), _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(close, _mm_avg_epu8(a, b)), _mm_andnot_si128(close, a));
}

// One row of a plane to usedWidth chroma values (the rule of UpsampleChroma); the rest of out is left
// as it is.
void UpsampleRowSSE2(const uint8_t* samples, bool halved, uint32_t usedWidth, uint8_t* out)
{
    if (!halved) {
        std::memcpy(out, samples, usedWidth);
        return;
    }
    uint32_t i = 0;
    // Whole vectors while every odd position they fill lies before the last column.
    for (; 2 * i + 32 < usedWidth; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i + 1));
        const __m128i odd = Interpolate16(a, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(a, odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(a, odd));
    }
    for (uint32_t x = 2 * i; x < usedWidth; x += 2)
        out[x] = samples[x / 2];
    uint32_t x = 2 * i + 1;
    for (; x + 1 < usedWidth; x += 2)
        out[x] = Interpolate(out[x - 1], out[x + 1]);
    if (x + 1 == usedWidth)
        out[x] = out[x - 1];
}

void InterpolateRowSSE2(const uint8_t* up, const uint8_t* down, uint32_t width, uint8_t* out)
{
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Interpolate16(a, b));
    }
    for (; x < width; ++x)
        out[x] = Interpolate(up[x], down[x]);
}

// The colour conversion in 16-bit lanes. Each product splits off a multiple of 256 (360 = 256 + 104,
// -184 = -256 + 72, 455 = 512 - 57, and the offsets likewise), which passes through the shift whole,
// so the parts that are shifted stay within 16 bits and the results are those of ConvertColours.
void ConvertHalf(__m128i y, __m128i cb, __m128i cr, __m128i* r, __m128i* g, __m128i* b)
{
    const __m128i red =
        _mm_srai_epi16(_mm_sub_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(104)), _mm_set1_epi16(41)), 8);
    *r = _mm_add_epi16(_mm_add_epi16(y, cr), _mm_add_epi16(red, _mm_set1_epi16(-180)));
    const __m128i green = _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_mullo_epi16(cr, _mm_set1_epi16(72)),
                                                                     _mm_mullo_epi16(cb, _mm_set1_epi16(88))),
                                                       _mm_set1_epi16(3)),
                                         8);
    *g = _mm_add_epi16(_mm_sub_epi16(y, cr), _mm_add_epi16(green, _mm_set1_epi16(136)));
    const __m128i blue =
        _mm_srai_epi16(_mm_sub_epi16(_mm_set1_epi16(74), _mm_mullo_epi16(cb, _mm_set1_epi16(57))), 8);
    *b = _mm_add_epi16(_mm_add_epi16(y, _mm_add_epi16(cb, cb)), _mm_add_epi16(blue, _mm_set1_epi16(-228)));
}

void ConvertRowSSE2(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr, uint32_t width, uint8_t* rgba)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(kOpaque));
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + x));
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x));
        __m128i r[2], g[2], b[2];
        ConvertHalf(_mm_unpacklo_epi8(y, zero), _mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(v, zero), &r[0],
                    &g[0], &b[0]);
        ConvertHalf(_mm_unpackhi_epi8(y, zero), _mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(v, zero), &r[1],
                    &g[1], &b[1]);
        const __m128i red = _mm_packus_epi16(r[0], r[1]);
        const __m128i green = _mm_packus_epi16(g[0], g[1]);
        const __m128i blue = _mm_packus_epi16(b[0], b[1]);
        const __m128i rgLow = _mm_unpacklo_epi8(red, green);
        const __m128i rgHigh = _mm_unpackhi_epi8(red, green);
        const __m128i baLow = _mm_unpacklo_epi8(blue, alpha);
        const __m128i baHigh = _mm_unpackhi_epi8(blue, alpha);
        __m128i* out = reinterpret_cast<__m128i*>(rgba + size_t(x) * kBytesPerPixel);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(rgLow, baLow));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(rgLow, baLow));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(rgHigh, baHigh));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(rgHigh, baHigh));
    }
    for (; x < width; ++x) {
        uint8_t* p = rgba + size_t(x) * kBytesPerPixel;
        p[0] = luma[x];
        p[1] = cb[x];
        p[2] = cr[x];
        ConvertColours(p, 1, true);
    }
}

// Row by row: each chroma row is upsampled once into one of two slots per plane, odd rows of halved
// planes are interpolated from the slots of the rows around them, and every output row is written
// once, whole.
void ComposeSSE2(const SPlanes& planes, uint8_t* rgba, uint8_t* scratch)
{
    const uint32_t width = planes.width;
    const uint32_t planeWidth = ChromaSide(width);
    const bool halvedAcross = planeWidth != width;
    const bool halvedDown = ChromaSide(planes.height) != planes.height;
    // Slots [plane][row & 1], the two interpolated rows and a row of zeros.
    std::memset(scratch, 0, size_t(width) * 7);
    uint8_t* slots[2][2] = {{scratch, scratch + width}, {scratch + 2 * width, scratch + 3 * width}};
    uint8_t* between[2] = {scratch + 4 * width, scratch + 5 * width};
    const uint8_t* zeros = scratch + 6 * width;
    const uint8_t* sources[2] = {planes.cb, planes.cr};
    uint32_t slotRow[2][2] = {{UINT32_MAX, UINT32_MAX}, {UINT32_MAX, UINT32_MAX}};
    const auto upsampled = [&](int plane, uint32_t row) {
        uint8_t* slot = slots[plane][row & 1];
        if (slotRow[plane][row & 1] != row) {
            UpsampleRowSSE2(sources[plane] + size_t(row) * planeWidth, halvedAcross, planes.usedWidth, slot);
            slotRow[plane][row & 1] = row;
        }
        return slot;
    };
    for (uint32_t y = 0; y < planes.height; ++y) {
        const uint8_t* chroma[2] = {zeros, zeros};
        if (y < planes.usedHeight) {
            for (int plane = 0; plane < 2; ++plane) {
                if (!halvedDown)
                    chroma[plane] = upsampled(plane, y);
                else if (y % 2 == 0)
                    chroma[plane] = upsampled(plane, y / 2);
                else if (y + 1 < planes.usedHeight) {
                    const uint8_t* up = upsampled(plane, y / 2);
                    const uint8_t* down = upsampled(plane, y / 2 + 1);
                    InterpolateRowSSE2(up, down, planes.usedWidth, between[plane]);
                    chroma[plane] = between[plane];
                } else {
                    chroma[plane] = upsampled(plane, y / 2);
                }
            }
        }
        ConvertRowSSE2(planes.luma + size_t(y) * width, chroma[0], chroma[1], width,
                       rgba + size_t(y) * width * kBytesPerPixel);
    }
}
#endif

const SKernels kPortable{DecodeBlockPortable, GatherPortable, ComposePortable};
#if defined(__SSE2__)
const SKernels kSSE2{DecodeBlockSSE2, GatherSSE2, ComposeSSE2};
const SKernels kSSE41{DecodeBlockSSE41, GatherSSE2, ComposeSSE2};
#endif

EKernel BestKernel()
{
#if defined(__SSE2__)
    return HasSSE41() ? EKernel::SSE41 : EKernel::SSE2;
#else
    return EKernel::Portable;
#endif
}

std::atomic<EKernel> g_Kernel{BestKernel()};
}

void MakeTableDequant(const uint8_t* table, SDequantTables* out)
{
    for (uint32_t k = 0; k < kBlockSize; ++k) {
        const uint32_t t = Transposed(k);
        out->multiplier[t] = TableMultiplier(k, table[k]);
        out->bias[t] = ScaleTables().bias[k];
    }
}

void MakeQualityDequant(uint8_t quality, SDequantTables* out)
{
    for (uint32_t k = 0; k < kBlockSize; ++k) {
        const uint32_t t = Transposed(k);
        out->multiplier[t] = QualityMultiplier(k, quality);
        out->bias[t] = ScaleTables().bias[k];
    }
}

void UpsampleChroma(const uint8_t* plane, uint32_t width, uint32_t height, uint32_t usedWidth,
                    uint32_t usedHeight, uint8_t* out)
{
    const uint32_t planeWidth = ChromaSide(width);
    const bool halvedAcross = planeWidth != width;
    const bool halvedDown = ChromaSide(height) != height;
    const size_t stride = size_t(width) * kBytesPerPixel;
    const uint32_t rowStep = halvedDown ? 2 : 1;
    for (uint32_t y = 0, planeRow = 0; y < usedHeight; y += rowStep, ++planeRow) {
        const uint8_t* samples = plane + size_t(planeRow) * planeWidth;
        uint8_t* row = out + y * stride;
        if (!halvedAcross) {
            for (uint32_t x = 0; x < usedWidth; ++x)
                row[x * kBytesPerPixel] = samples[x];
            continue;
        }
        for (uint32_t x = 0; x < usedWidth; x += 2)
            row[x * kBytesPerPixel] = samples[x / 2];
        uint32_t x = 1;
        for (; x + 1 < usedWidth; x += 2)
            row[x * kBytesPerPixel] =
                Interpolate(row[(x - 1) * kBytesPerPixel], row[(x + 1) * kBytesPerPixel]);
        if (x + 1 == usedWidth)
            row[x * kBytesPerPixel] = row[(x - 1) * kBytesPerPixel];
    }
    if (!halvedDown)
        return;
    uint32_t y = 1;
    for (; y + 1 < usedHeight; y += 2) {
        uint8_t* row = out + y * stride;
        const uint8_t* up = row - stride;
        const uint8_t* down = row + stride;
        for (uint32_t x = 0; x < usedWidth; ++x)
            row[x * kBytesPerPixel] = Interpolate(up[x * kBytesPerPixel], down[x * kBytesPerPixel]);
    }
    if (y + 1 == usedHeight) {
        uint8_t* row = out + y * stride;
        const uint8_t* up = row - stride;
        for (uint32_t x = 0; x < usedWidth; ++x)
            row[x * kBytesPerPixel] = up[x * kBytesPerPixel];
    }
}

void ConvertColours(uint8_t* rgba, size_t pixelCount, bool opaque)
{
    for (size_t i = 0; i < pixelCount; ++i, rgba += kBytesPerPixel) {
        const int32_t y = rgba[0];
        const int32_t cb = rgba[1];
        const int32_t cr = rgba[2];
        rgba[0] = ClampChannel(y + ((kRedFromCr * cr + kRedOffset) >> kColourShift));
        rgba[1] = ClampChannel(y + ((kGreenFromCb * cb + kGreenFromCr * cr + kGreenOffset) >> kColourShift));
        rgba[2] = ClampChannel(y + ((kBlueFromCb * cb + kBlueOffset) >> kColourShift));
        if (opaque)
            rgba[3] = kOpaque;
    }
}

bool IsKernelAvailable(EKernel kernel)
{
    switch (kernel) {
    case EKernel::Portable:
        return true;
#if defined(__SSE2__)
    case EKernel::SSE2:
        return true;
    case EKernel::SSE41:
        return HasSSE41();
#endif
    default:
        return false;
    }
}

const SKernels& GetKernels(EKernel kernel)
{
    switch (kernel) {
#if defined(__SSE2__)
    case EKernel::SSE2:
        return kSSE2;
    case EKernel::SSE41:
        return kSSE41;
#endif
    default:
        return kPortable;
    }
}

EKernel GetKernel()
{
    return g_Kernel.load(std::memory_order_relaxed);
}

bool SetKernel(EKernel kernel)
{
    if (!IsKernelAvailable(kernel))
        return false;
    g_Kernel.store(kernel, std::memory_order_relaxed);
    return true;
}
}

// DCTZ block kernels: the portable one, the SSE2 one (whose 32-bit multiply is built from the
// unsigned 32 x 32 -> 64 products) and the choice among them; the SSE4.1 kernel lives in a translation
// unit of its own, built for that instruction set and used only where the processor has it.
#include "Plinth/PxVM_DCTZ_private.h"

#if defined(__SSE2__)
#include "Plinth/PxVM_DCTZ_Simd.h"
#endif

#include <atomic>

namespace Plinth::VideoMemory::DCTZ
{
namespace
{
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
        const uint32_t t = (k % kBlockSide) * kBlockSide + k / kBlockSide;
        out->multiplier[t] = TableMultiplier(k, table[k]);
        out->bias[t] = ScaleTables().bias[k];
    }
}

void MakeQualityDequant(uint8_t quality, SDequantTables* out)
{
    for (uint32_t k = 0; k < kBlockSize; ++k) {
        const uint32_t t = (k % kBlockSide) * kBlockSide + k / kBlockSide;
        out->multiplier[t] = QualityMultiplier(k, quality);
        out->bias[t] = ScaleTables().bias[k];
    }
}

void DecodeBlockPortable(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels)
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
            pixels[y * kBlockSide + x] = ClampPixel(lane[y]);
    }
}

#if defined(__SSE2__)
void DecodeBlockSSE2(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels)
{
    DecodeBlockVectors<SMulSSE2>(values, tables, pixels);
}
#endif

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

BlockKernel GetBlockKernel(EKernel kernel)
{
    switch (kernel) {
#if defined(__SSE2__)
    case EKernel::SSE2:
        return DecodeBlockSSE2;
    case EKernel::SSE41:
        return DecodeBlockSSE41;
#endif
    default:
        return DecodeBlockPortable;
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

// The DCTZ block kernel with SSE4.1's 32-bit multiply. This file alone is built for SSE4.1; the
// decoder calls it only on processors that report the instruction set.
#if defined(__SSE2__)
#if !defined(__SSE4_1__)
#error "PxVM_DCTZ_SSE41.cpp is built with -msse4.1"
#endif

#include "Plinth/PxVM_DCTZ_Simd.h"

#include <smmintrin.h>

namespace Plinth::VideoMemory::DCTZ
{
namespace
{
struct SMulSSE41
{
    static __m128i Apply(__m128i a, __m128i k) { return _mm_mullo_epi32(a, k); }
};
}

void DecodeBlockSSE41(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels, size_t stride)
{
    DecodeBlockVectors<SMulSSE41>(values, tables, pixels, stride);
}
}
#endif

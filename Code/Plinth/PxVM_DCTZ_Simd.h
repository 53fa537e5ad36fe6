// The DCTZ block kernel in 128-bit integer vectors, included by the translation unit of each
// instruction set with the 32-bit multiply that set offers. Each vector holds four columns (or, after
// the transpose, four rows) of the block, so one Transform8 call runs a pass over half of it.
#pragma once

#include "Plinth/PxVM_DCTZ_private.h"

#include <emmintrin.h>

namespace Plinth::VideoMemory::DCTZ
{
namespace
{
template <class Multiply> struct SVectorOps
{
    using V = __m128i;
    static V Add(V a, V b) { return _mm_add_epi32(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi32(a, b); }
    static V Mul(V a, int32_t k) { return Multiply::Apply(a, _mm_set1_epi32(k)); }
};

// Four stored values (unsigned 32-bit lanes) to F = c m - B, rounded once to single precision and
// truncated: the products and differences are exact in double, as in the portable kernel.
inline __m128i Dequantize4(__m128i values, const double* multiplier, const double* bias)
{
    const __m128d low = _mm_cvtepi32_pd(values);
    const __m128d high = _mm_cvtepi32_pd(_mm_shuffle_epi32(values, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128d fLow = _mm_sub_pd(_mm_mul_pd(low, _mm_load_pd(multiplier)), _mm_load_pd(bias));
    const __m128d fHigh = _mm_sub_pd(_mm_mul_pd(high, _mm_load_pd(multiplier + 2)), _mm_load_pd(bias + 2));
    return _mm_cvttps_epi32(_mm_movelh_ps(_mm_cvtpd_ps(fLow), _mm_cvtpd_ps(fHigh)));
}

inline void Transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3)
{
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
    const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
    r0 = _mm_unpacklo_epi64(t0, t1);
    r1 = _mm_unpackhi_epi64(t0, t1);
    r2 = _mm_unpacklo_epi64(t2, t3);
    r3 = _mm_unpackhi_epi64(t2, t3);
}

// rows[r] and rows[8 + r] are the left and right halves of row r.
inline void Transpose8(__m128i* rows)
{
    Transpose4(rows[0], rows[1], rows[2], rows[3]);
    Transpose4(rows[4], rows[5], rows[6], rows[7]);
    Transpose4(rows[8], rows[9], rows[10], rows[11]);
    Transpose4(rows[12], rows[13], rows[14], rows[15]);
    for (int r = 0; r < 4; ++r) {
        const __m128i upperRight = rows[8 + r];
        rows[8 + r] = rows[4 + r];
        rows[4 + r] = upperRight;
    }
}

template <class Multiply>
inline void DecodeBlockVectors(const uint16_t* values, const SDequantTables& tables, uint8_t* pixels,
                               size_t stride)
{
    using Ops = SVectorOps<Multiply>;
    // Rows of the transposed input: left[r] holds lanes 0..3 of row r, right[r] lanes 4..7.
    __m128i rows[16];
    __m128i* left = rows;
    __m128i* right = rows + 8;
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < 8; ++r) {
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 8 * r));
        left[r] =
            Dequantize4(_mm_unpacklo_epi16(packed, zero), tables.multiplier + 8 * r, tables.bias + 8 * r);
        right[r] = Dequantize4(_mm_unpackhi_epi16(packed, zero), tables.multiplier + 8 * r + 4,
                               tables.bias + 8 * r + 4);
    }
    // The input is F transposed: a pass down its columns transforms along F's rows (the row pass);
    // after the transpose the second pass transforms along F's columns and leaves the block in rows.
    // Both orders give the same sums in wrapping arithmetic.
    Transform8<Ops>(left);
    Transform8<Ops>(right);
    Transpose8(rows);
    Transform8<Ops>(left);
    Transform8<Ops>(right);
    for (int r = 0; r < 8; r += 2) {
        const __m128i row0 =
            _mm_packs_epi32(_mm_srai_epi32(left[r], kIdctShift), _mm_srai_epi32(right[r], kIdctShift));
        const __m128i row1 = _mm_packs_epi32(_mm_srai_epi32(left[r + 1], kIdctShift),
                                             _mm_srai_epi32(right[r + 1], kIdctShift));
        const __m128i bytes = _mm_packus_epi16(row0, row1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + r * stride), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + (r + 1) * stride),
                         _mm_unpackhi_epi64(bytes, bytes));
    }
}
}
}

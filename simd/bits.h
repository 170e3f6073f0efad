// The lanes of eight four-lane compares packed into the bits of one word, and
// the position of a word's lowest set bit: a stretch of 32 values tested at
// once, whose few set lanes are then found bit by bit instead of lane by lane.
#pragma once

#include <cstdint>

#include "simd/sse2.h"

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

namespace swingkit {

// The position of the lowest set bit of `word`, which is not 0.
inline int32_t LowestSetBit(uint32_t word) {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long index;
    _BitScanForward(&index, word);
    return static_cast<int32_t>(index);
#else
    return __builtin_ctz(word);
#endif
}

#if SWINGKIT_SSE2
// Bit k set when values[k] > 0 (not for 0, -0, a negative value or NaN),
// for k = 0 .. 31.
inline uint32_t PositiveBits32(const float* values) {
    const __m128 zero = _mm_setzero_ps();
    const auto lanes = [&](int32_t at) {
        return _mm_castps_si128(_mm_cmpgt_ps(_mm_loadu_ps(values + at), zero));
    };
    // Each pack keeps a lane's all-ones or zero as a narrower one, in order.
    const __m128i low =
        _mm_packs_epi16(_mm_packs_epi32(lanes(0), lanes(4)), _mm_packs_epi32(lanes(8), lanes(12)));
    const __m128i high = _mm_packs_epi16(_mm_packs_epi32(lanes(16), lanes(20)),
                                         _mm_packs_epi32(lanes(24), lanes(28)));
    return static_cast<uint32_t>(_mm_movemask_epi8(low)) |
           (static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16);
}
#endif

}  // namespace swingkit

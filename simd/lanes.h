// Packing the set lanes of a four-lane compare into a list without a branch
// per lane: for each movemask (0 .. 15), the positions of its set lanes in
// order and their number. All four entries are written every time and kept
// by the count, so the list needs three entries of room past its end.
#pragma once

#include <cstdint>

#include "simd/sse2.h"

namespace swingkit {

alignas(16) inline constexpr int32_t kSetLanes[16][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0},
    {1, 2, 0, 0}, {0, 1, 2, 0}, {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0},
    {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};
inline constexpr uint8_t kSetLaneCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// Appends base + lane for every lane set in `mask` to list[size ..] and
// returns the new size.
inline int32_t AppendSetLanes(int32_t* list, int32_t size, int32_t base, int32_t mask) {
#if SWINGKIT_SSE2
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kSetLanes[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(list + size),
                     _mm_add_epi32(lanes, _mm_set1_epi32(base)));
#else
    for (int32_t k = 0; k < 4; ++k) {
        list[size + k] = base + kSetLanes[mask][k];
    }
#endif
    return size + kSetLaneCount[mask];
}

}  // namespace swingkit

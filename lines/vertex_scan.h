// The two loops over a vertex series that formulas 2 and 3 share: listing
// the vertices of a stretch of bars, and drawing the straight line between
// two vertices (the join of two consecutive vertices).
#pragma once

#include <cstdint>

#include "simd/bits.h"
#include "simd/lanes.h"
#include "simd/sse2.h"

namespace swingkit {

// Vertex series are read in stretches of this many bars: the vertices of a
// stretch are listed first, then handled one by one.
constexpr int32_t kScanBars = 256;

// Writes to `bars` the bars first .. end - 1 whose value is a vertex (above
// 0; not 0, -0, a negative value or NaN), in order, and returns how many.
// `bars` has room for end - first + 3 entries.
inline int32_t ListVertices(const float* series, int32_t first, int32_t end, int32_t* bars) {
    int32_t found = 0;
    int32_t i = first;
#if SWINGKIT_SSE2
    // Four bars at a time, without a branch per bar.
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= end; i += 4) {
        found = AppendSetLanes(bars, found, i,
                               _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(series + i), zero)));
    }
#endif
    for (; i < end; ++i) {
        bars[found] = i;
        found += series[i] > 0.0f ? 1 : 0;
    }
    return found;
}

// ListVertices for a series whose vertices are few, as formula 1's are (one
// every 20 to 40 bars): with SSE2, 32 bars are compared into the bits of one
// word, and its set bits are taken three at a time without a branch (a word
// with more goes on bit by bit), so a stretch costs about a compare per four
// bars and a few operations per vertex. The same bars as ListVertices;
// `bars` has room for end - first + 3 entries. With kClear, also writes 0 to
// clear[first .. end - 1] (an array apart from `series`) on the way, while
// the loop waits on the compares anyway.
template <bool kClear = false>
inline int32_t ListFewVertices(const float* series, int32_t first, int32_t end, int32_t* bars,
                               float* clear = nullptr) {
    int32_t found = 0;
    int32_t i = first;
#if SWINGKIT_SSE2
    const __m128 zero = _mm_setzero_ps();
    for (; i + 32 <= end; i += 32) {
        uint32_t word = PositiveBits32(series + i);
        if (kClear) {
            for (int32_t k = 0; k < 32; k += 4) {
                _mm_storeu_ps(clear + i + k, zero);
            }
        }
        // Each step writes an entry and keeps it only for a set bit.
        for (int32_t k = 0; k < 3; ++k) {
            bars[found] = i + LowestSetBit(word | 0x80000000u);
            found += word != 0 ? 1 : 0;
            word &= word - 1;
        }
        while (word != 0) {
            bars[found] = i + LowestSetBit(word);
            ++found;
            word &= word - 1;
        }
    }
#endif
    for (; i < end; ++i) {
        bars[found] = i;
        found += series[i] > 0.0f ? 1 : 0;
        if (kClear) clear[i] = 0.0f;
    }
    return found;
}

// Calls visit(bar, price) for every vertex of series[0 .. count - 1], in
// bar order, listing them a stretch at a time.
template <typename Visit>
inline void ForEachVertex(const float* series, int32_t count, Visit&& visit) {
    int32_t bars[kScanBars + 3];
    for (int32_t first = 0; first < count; first += kScanBars) {
        const int32_t end = count - first > kScanBars ? first + kScanBars : count;
        const int32_t found = ListVertices(series, first, end, bars);
        for (int32_t k = 0; k < found; ++k) {
            visit(bars[k], series[bars[k]]);
        }
    }
}

// The join of vertex (p, vp) and vertex (i, vi), written at j = from .. end - 1:
// rise = vi - vp, span = i - p as a float, step = rise / span, then for each
// j: offset = j - p as a float, step * offset, then + vp, every operation
// rounded to float on its own. The step is never accumulated, so each value
// depends on its own offset only: four at a time give the same bits, and a
// last four that overlap the ones before write those again unchanged.
inline void JoinLine(float* out, int32_t from, int32_t end, int32_t p, float vp, int32_t i,
                     float vi) {
    const float rise = vi - vp;
    const float span = static_cast<float>(i - p);
    const float step = rise / span;
    int32_t j = from;
#if SWINGKIT_SSE2
    const __m128 steps = _mm_set1_ps(step);
    const __m128 starts = _mm_set1_ps(vp);
    __m128i offsets = _mm_setr_epi32(j - p, j - p + 1, j - p + 2, j - p + 3);
    const __m128i four = _mm_set1_epi32(4);
    if (end - from >= 4) {
        for (; j + 4 <= end; j += 4) {
            const __m128 scaled = _mm_mul_ps(steps, _mm_cvtepi32_ps(offsets));
            _mm_storeu_ps(out + j, _mm_add_ps(scaled, starts));
            offsets = _mm_add_epi32(offsets, four);
        }
        if (j < end) {
            // The last four positions, overlapping those just written.
            const int32_t last = end - 4;
            const __m128i lastOffsets =
                _mm_setr_epi32(last - p, last - p + 1, last - p + 2, last - p + 3);
            _mm_storeu_ps(out + last,
                          _mm_add_ps(_mm_mul_ps(steps, _mm_cvtepi32_ps(lastOffsets)), starts));
            j = end;
        }
    }
#endif
    for (; j < end; ++j) {
        const float offset = static_cast<float>(j - p);
        const float scaled = step * offset;
        out[j] = scaled + vp;
    }
}

}  // namespace swingkit

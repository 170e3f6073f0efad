#include "strokes/merge_bars.h"

#include "core/sse2.h"

namespace swingkit {
namespace {

// One bar by the merge rules as written, for any prices. A bar that contains
// the run or lies inside it is merged: going up the run keeps the higher low
// and high, going down the lower, each replaced only on a strict comparison,
// so ties keep the stored value (and its sign, for zeros); with no direction
// nothing changes. Any other bar finishes the run and opens a new one, whose
// direction comes from the new run and the finished one, testing up first.
inline void MergeBarByRules(OpenRun& run, MergedList& list, int32_t b, float h, float l) {
    const bool containsRun = h >= run.high && run.low >= l;
    const bool insideRun = run.high >= h && l >= run.low;
    if (containsRun || insideRun) {
        if (run.direction == kMergeUp) {
            if (l > run.low) run.low = l;
            if (h > run.high) run.high = h;
        } else if (run.direction == kMergeDown) {
            if (l < run.low) run.low = l;
            if (h < run.high) run.high = h;
        }
        return;
    }
    AppendRun(list, run);
    const int32_t direction = h >= run.high ? kMergeUp : (run.low >= l ? kMergeDown : kMergeNone);
    run = OpenRun{b, h, l, direction};
}

#if SWINGKIT_SSE2
inline bool IsNaN(float value) { return !(value == value); }

// True when any of the `n` highs and lows is a NaN: an unordered compare
// of each high with its low, four bars at a time.
bool AnyNaN(const float* high, const float* low, int32_t n) {
    __m128 unordered = _mm_setzero_ps();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ps(_mm_loadu_ps(high + i), _mm_loadu_ps(low + i)));
    }
    for (; i < n; ++i) {
        unordered = _mm_or_ps(unordered, _mm_cmpunord_ss(_mm_load_ss(high + i), _mm_load_ss(low + i)));
    }
    return _mm_movemask_ps(unordered) != 0;
}

// The merge without branches, for NaN-free bars and a NaN-free run with a
// direction. Such a bar either merges or lies strictly above the run in
// high and low (it opens a run going up) or strictly below (going down).
// Either way the new high and low are the max (going up) or the min (going
// down) of the run's and the bar's, the run's on a tie. The finished run is
// written to the list at every bar but kept only when a run opens. The run's
// high and low share one register, lanes 0 and 1.
void MergeBarsWithoutBranches(OpenRun& run, MergedList& list, const float* high,
                              const float* low, int32_t first, int32_t end) {
    __m128 runPrices = _mm_unpacklo_ps(_mm_set_ss(run.high), _mm_set_ss(run.low));
    __m128 up = _mm_castsi128_ps(_mm_set1_epi32(run.direction == kMergeUp ? -1 : 0));
    int32_t runStart = run.startBar;
    int32_t size = list.size;
    for (int32_t b = first; b < end; ++b) {
        const __m128 bar = _mm_unpacklo_ps(_mm_load_ss(high + b), _mm_load_ss(low + b));
        const __m128 above = _mm_cmplt_ps(runPrices, bar);
        const __m128 below = _mm_cmplt_ps(bar, runPrices);
        // Lanes 0 and 1 each: high and low both above (below).
        const __m128 opensUp = _mm_and_ps(above, _mm_shuffle_ps(above, above, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m128 opensDown = _mm_and_ps(below, _mm_shuffle_ps(below, below, _MM_SHUFFLE(2, 3, 0, 1)));
        _mm_store_ss(&list.high[size], runPrices);
        _mm_store_ss(&list.low[size], _mm_shuffle_ps(runPrices, runPrices, _MM_SHUFFLE(1, 1, 1, 1)));
        list.startBar[size] = runStart;
        const int32_t opens = _mm_movemask_ps(_mm_or_ps(opensUp, opensDown)) & 1;
        size += opens;
        runStart = opens != 0 ? b : runStart;
        up = _mm_or_ps(opensUp, _mm_andnot_ps(opensDown, up));
        // max_ps(x, y) and min_ps(x, y) give y unless x is strictly beyond it.
        const __m128 higher = _mm_max_ps(bar, runPrices);
        const __m128 lower = _mm_min_ps(bar, runPrices);
        runPrices = _mm_or_ps(_mm_and_ps(up, higher), _mm_andnot_ps(up, lower));
    }
    run.startBar = runStart;
    run.high = _mm_cvtss_f32(runPrices);
    run.low = _mm_cvtss_f32(_mm_shuffle_ps(runPrices, runPrices, _MM_SHUFFLE(1, 1, 1, 1)));
    run.direction = (_mm_movemask_ps(up) & 1) != 0 ? kMergeUp : kMergeDown;
    list.size = size;
}
#endif

}  // namespace

void AppendRun(MergedList& list, const OpenRun& run) {
    list.high[list.size] = run.high;
    list.low[list.size] = run.low;
    list.startBar[list.size] = run.startBar;
    ++list.size;
}

void MergeBars(OpenRun& run, MergedList& list, const float* high, const float* low, int32_t first,
               int32_t end) {
    int32_t b = first;
#if SWINGKIT_SSE2
    if (!AnyNaN(high + first, low + first, end - first)) {
        // The first run and a run after a NaN bar may have no direction, and
        // a NaN run takes no bar; they go by the rules. A run without a
        // direction keeps none however many bars it takes, so it can last
        // past the block.
        while (b < end && (run.direction == kMergeNone || IsNaN(run.high) || IsNaN(run.low))) {
            MergeBarByRules(run, list, b, high[b], low[b]);
            ++b;
        }
        if (b < end) {
            MergeBarsWithoutBranches(run, list, high, low, b, end);
            b = end;
        }
    }
#endif
    for (; b < end; ++b) {
        MergeBarByRules(run, list, b, high[b], low[b]);
    }
    list.startBar[list.size] = run.startBar;
}

void KeepLastTwo(MergedList& list) {
    const int32_t keep = list.size < 2 ? list.size : 2;
    const int32_t from = list.size - keep;
    for (int32_t i = 0; i < keep; ++i) {
        list.high[i] = list.high[from + i];
        list.low[i] = list.low[from + i];
        list.startBar[i] = list.startBar[from + i];
    }
    list.startBar[keep] = list.startBar[list.size];
    list.firstPos += from;
    list.size = keep;
}

}  // namespace swingkit

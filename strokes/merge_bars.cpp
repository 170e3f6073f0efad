#include "strokes/merge_bars.h"

#include "simd/sse2.h"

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
        if (run.direction == MergeDirection::Up) {
            if (l > run.low) run.low = l;
            if (h > run.high) run.high = h;
        } else if (run.direction == MergeDirection::Down) {
            if (l < run.low) run.low = l;
            if (h < run.high) run.high = h;
        }
        return;
    }
    AppendRun(list, run);
    const MergeDirection direction =
        h >= run.high ? MergeDirection::Up
                      : (run.low >= l ? MergeDirection::Down : MergeDirection::None);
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
        unordered =
            _mm_or_ps(unordered, _mm_cmpunord_ps(_mm_loadu_ps(high + i), _mm_loadu_ps(low + i)));
    }
    for (; i < n; ++i) {
        unordered =
            _mm_or_ps(unordered, _mm_cmpunord_ss(_mm_load_ss(high + i), _mm_load_ss(low + i)));
    }
    return _mm_movemask_ps(unordered) != 0;
}

// The merge without branches, for NaN-free bars and a NaN-free run with a
// direction. Such a bar either merges or lies strictly above the run in
// high and low (it opens a run going up) or strictly below (going down).
// Either way the new high and low are the max (going up) or the min (going
// down) of the run's and the bar's, the run's on a tie.
//
// A chain is that merge in registers: the open run's high and low (lanes 0
// and 1) and its direction (all ones going up). Each step writes the open
// run's prices as entry `size` of its list and the bar as the first bar of
// entry size + 1, and counts them only when the bar opens a run, so
// starts[size] is always the open run's first bar; `ups`, when not null,
// likewise records the direction each run opened with.
struct Chain {
    __m128 run;
    __m128 up;
    int32_t size;
};

struct ChainList {
    float* highs;
    float* lows;
    int32_t* starts;
    int32_t* ups;
};

inline void MergeStep(Chain& c, const ChainList& list, const float* high, const float* low,
                      int32_t b) {
    const __m128 bar = _mm_unpacklo_ps(_mm_load_ss(high + b), _mm_load_ss(low + b));
    const __m128 above = _mm_cmplt_ps(c.run, bar);
    const __m128 below = _mm_cmplt_ps(bar, c.run);
    // Lanes 0 and 1 each: high and low both above (below).
    const __m128 opensUp = _mm_and_ps(above, _mm_shuffle_ps(above, above, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m128 opensDown =
        _mm_and_ps(below, _mm_shuffle_ps(below, below, _MM_SHUFFLE(2, 3, 0, 1)));
    _mm_store_ss(&list.highs[c.size], c.run);
    _mm_store_ss(&list.lows[c.size], _mm_shuffle_ps(c.run, c.run, _MM_SHUFFLE(1, 1, 1, 1)));
    list.starts[c.size + 1] = b;
    c.up = _mm_or_ps(opensUp, _mm_andnot_ps(opensDown, c.up));
    if (list.ups != nullptr) {
        list.ups[c.size + 1] = _mm_movemask_ps(c.up) & 1;
    }
    c.size += _mm_movemask_ps(_mm_or_ps(opensUp, opensDown)) & 1;
    // max_ps(x, y) and min_ps(x, y) give y unless x is strictly beyond it.
    const __m128 higher = _mm_max_ps(bar, c.run);
    const __m128 lower = _mm_min_ps(bar, c.run);
    c.run = _mm_or_ps(_mm_and_ps(c.up, higher), _mm_andnot_ps(c.up, lower));
}

inline Chain ChainOf(const OpenRun& run, int32_t size) {
    return Chain{_mm_unpacklo_ps(_mm_set_ss(run.high), _mm_set_ss(run.low)),
                 _mm_castsi128_ps(_mm_set1_epi32(run.direction == MergeDirection::Up ? -1 : 0)),
                 size};
}

inline OpenRun OpenRunOf(const Chain& c, int32_t startBar) {
    return OpenRun{startBar, _mm_cvtss_f32(c.run),
                   _mm_cvtss_f32(_mm_shuffle_ps(c.run, c.run, _MM_SHUFFLE(1, 1, 1, 1))),
                   (_mm_movemask_ps(c.up) & 1) != 0 ? MergeDirection::Up : MergeDirection::Down};
}

// Bars first .. end - 1 by one chain.
void MergeBarsWithoutBranches(OpenRun& run, MergedList& list, const float* high, const float* low,
                              int32_t first, int32_t end) {
    const ChainList out{list.high, list.low, list.startBar, nullptr};
    Chain a = ChainOf(run, list.size);
    list.startBar[list.size] = run.startBar;
    for (int32_t b = first; b < end; ++b) {
        MergeStep(a, out, high, low, b);
    }
    list.size = a.size;
    run = OpenRunOf(a, list.startBar[a.size]);
}

// Bars first .. end - 1 by two chains at once, which the processor overlaps:
// one step's result is the next one's input, so a single chain waits on
// itself. Chain A merges the first half from the true state. Chain B merges
// the second half from a guess: that a run opens at its first bar, mid. After
// a run opens at some bar in some direction, the merge depends on nothing
// before it, so as soon as A, going on past mid, opens a run at a bar where
// B opened one in the same direction, B's runs from there on are A's, and A
// stops. A that never meets B merges the rest itself.
void MergeBarsInTwoChains(OpenRun& run, MergedList& list, const float* high, const float* low,
                          int32_t first, int32_t end) {
    constexpr int32_t kHalf = kBlockBars / 2 + 1;
    float bHighs[kHalf + 2];
    float bLows[kHalf + 2];
    int32_t bStarts[kHalf + 2];
    int32_t bUps[kHalf + 2];
    const int32_t mid = first + (end - first) / 2;
    const ChainList aOut{list.high, list.low, list.startBar, nullptr};
    const ChainList bOut{bHighs, bLows, bStarts, bUps};

    Chain a = ChainOf(run, list.size);
    list.startBar[list.size] = run.startBar;
    const bool guessUp = high[mid] >= high[mid - 1];
    Chain b = ChainOf(
        OpenRun{mid, high[mid], low[mid], guessUp ? MergeDirection::Up : MergeDirection::Down}, 0);
    bStarts[0] = mid;
    bUps[0] = guessUp ? 1 : 0;
    const int32_t both = end - mid - 1;  // B's bars; A's first half has one more at most
    for (int32_t k = 0; k < both; ++k) {
        MergeStep(a, aOut, high, low, first + k);
        MergeStep(b, bOut, high, low, mid + 1 + k);
    }
    for (int32_t x = first + both; x < mid; ++x) {
        MergeStep(a, aOut, high, low, x);
    }

    int32_t kb = 0;  // B's first run not known to open before x
    for (int32_t x = mid; x < end; ++x) {
        const int32_t before = a.size;
        MergeStep(a, aOut, high, low, x);
        if (a.size == before) {
            continue;
        }
        while (kb <= b.size && bStarts[kb] < x) {
            ++kb;
        }
        if (kb <= b.size && bStarts[kb] == x && bUps[kb] == (_mm_movemask_ps(a.up) & 1)) {
            // The same run opened at x in both: B's runs from it on are A's.
            const int32_t n = b.size - kb;
            for (int32_t k = 0; k < n; ++k) {
                list.high[a.size + k] = bHighs[kb + k];
                list.low[a.size + k] = bLows[kb + k];
                list.startBar[a.size + k] = bStarts[kb + k];
            }
            list.size = a.size + n;
            list.startBar[list.size] = bStarts[b.size];
            run = OpenRunOf(b, bStarts[b.size]);
            return;
        }
    }
    list.size = a.size;
    run = OpenRunOf(a, list.startBar[a.size]);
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
        while (b < end &&
               (run.direction == MergeDirection::None || IsNaN(run.high) || IsNaN(run.low))) {
            MergeBarByRules(run, list, b, high[b], low[b]);
            ++b;
        }
        if (end - b >= 16) {
            MergeBarsInTwoChains(run, list, high, low, b, end);
            b = end;
        } else if (b < end) {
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

// Merging of bars that lie inside one another into runs (merged bars).
#pragma once

#include <cstdint>

namespace swingkit::reference {

// One run of merged bars. `high` and `low` are always the stored prices of
// one of the run's bars, copied unchanged.
struct MergedBar {
    int32_t startBar;  // first bar of the run
    int32_t endBar;    // last bar merged into the run so far
    float high;
    float low;
};

// Direction of the last two merged bars, by which a merged-in bar moves the run.
enum class MergeDirection : int32_t { None = 0, Up = 1, Down = 2 };

// The bars whose prices a merged bar holds: where its high and its low were
// copied from.
struct PriceSources {
    int32_t highBar;
    int32_t lowBar;
};

// Merges `count` (>= 1) bars with highs `inA` and lows `inB` into `merged`,
// which has room for `count` records, and returns the number of merged bars
// written (1 .. count). A bar with a NaN price fails every comparison and
// forms a merged bar of its own.
int32_t MergeBars(int32_t count, const float* inA, const float* inB, MergedBar* merged);

// The same, with each merged bar's price sources in `sources` (room for
// `count` records) when it is not null.
int32_t MergeBarsWithSources(int32_t count, const float* inA, const float* inB, MergedBar* merged,
                             PriceSources* sources);

}  // namespace swingkit::reference

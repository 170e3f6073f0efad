/*
 * Folds the bars into runs in a single pass: a bar that contains the current run or lies inside it
 * extends that run, and any other bar starts a new one. The last two runs set the direction, which
 * decides whether folding raises or lowers both prices of the run.
 */
#include "harness/reference/merge_bars.h"

namespace swingkit::reference {

int32_t MergeBars(int32_t count, const float* inA, const float* inB, MergedBar* merged) {
    return MergeBarsWithSources(count, inA, inB, merged, nullptr);
}

int32_t MergeBarsWithSources(int32_t count, const float* inA, const float* inB, MergedBar* merged,
                             PriceSources* sources) {
    int32_t lastMerged = 0;
    MergeDirection mergeDirection = MergeDirection::None;
    merged[0] = MergedBar{0, 0, inA[0], inB[0]};
    // Stands in for the caller's array when there is none, so the loop can write through `source`
    // without testing for null.
    PriceSources unused{0, 0};
    PriceSources* source = sources != nullptr ? &sources[0] : &unused;
    *source = PriceSources{0, 0};

    for (int32_t b = 1; b < count; ++b) {
        const float h = inA[b];
        const float l = inB[b];
        MergedBar& r = merged[lastMerged];

        // The direction comes from the last two merged bars as the previous
        // bars left them; while only one merged bar exists it stays none.
        if (lastMerged >= 1) {
            const MergedBar& p = merged[lastMerged - 1];
            // For example, runs 10/8 and then 12/9 (high/low) give Up, so folding in a bar of
            // 11/10 leaves 12/10 with only lowBar moved to that bar. Equal highs also count as Up,
            // since this test comes first.
            if (r.high >= p.high) {
                mergeDirection = MergeDirection::Up;
            } else if (p.low >= r.low) {
                mergeDirection = MergeDirection::Down;
            } else {
                mergeDirection = MergeDirection::None;
            }
        }

        const bool containsRun = h >= r.high && r.low >= l;
        const bool insideRun = r.high >= h && l >= r.low;
        if (containsRun || insideRun) {
            // The run grows even when the direction is None; its prices then stay as they are.
            r.endBar = b;
            // Only a strict comparison replaces a price, so ties keep the
            // stored value (and its sign, for zeros).
            if (mergeDirection == MergeDirection::Up) {
                if (l > r.low) {
                    r.low = l;
                    source->lowBar = b;
                }
                if (h > r.high) {
                    r.high = h;
                    source->highBar = b;
                }
            } else if (mergeDirection == MergeDirection::Down) {
                if (l < r.low) {
                    r.low = l;
                    source->lowBar = b;
                }
                if (h < r.high) {
                    r.high = h;
                    source->highBar = b;
                }
            }
        } else {
            ++lastMerged;
            merged[lastMerged] = MergedBar{b, b, h, l};
            source = sources != nullptr ? &sources[lastMerged] : &unused;
            *source = PriceSources{b, b};
        }
    }
    return lastMerged + 1;
}

}  // namespace swingkit::reference

// Bar merging (MergeBars), streamed: the bars are merged a block at a time,
// and each merged bar is handed on as soon as the next run opens, so no
// bar-sized array is needed.
#pragma once

#include <cstdint>

namespace swingkit {

// Bars are merged and their merged bars tested this many at a time.
constexpr int32_t kBlockBars = 128;

// Direction of the last two merged bars, by which a merged-in bar moves the run.
enum class MergeDirection : int32_t { None = 0, Up = 1, Down = 2 };

// The run that bars are being merged into: the last merged bar, still open.
// `high` and `low` are always the stored prices of one of its bars.
struct OpenRun {
    int32_t startBar;
    float high;
    float low;
    // The merge direction. It is set when the run opens, from the run and the
    // one before it; the plain merge sets it afresh at every bar from the
    // same two merged bars, which do not change while the run is open, so
    // it is the same value.
    MergeDirection direction;
};

// Finished merged bars in bar order, the first two carried over from earlier
// blocks. A merged bar's endBar is the startBar of the next one minus 1, so
// startBar[size] holds the first bar of the run after the last entry.
// Entries: two carried over, at most one per bar of a block, and the last
// run of the chart.
constexpr int32_t kListSize = 2 + kBlockBars + 1;

struct MergedList {
    float high[kListSize + 4];  // and four lanes of padding for the
    float low[kListSize + 4];   // turning-point test
    int32_t startBar[kListSize + 1];
    int32_t size;
    int32_t firstPos;  // merged-bar position of entry 0 in the whole chart
};

// Merges bars first .. end - 1 (first >= 1) into `run`, appending every run
// that they finish to `list`, and sets list.startBar[list.size] to the open
// run's first bar. Gives exactly the runs of the plain merge.
void MergeBars(OpenRun& run, MergedList& list, const float* high, const float* low, int32_t first,
               int32_t end);

// Appends the open run as a finished merged bar (the last run at the end of
// the chart).
void AppendRun(MergedList& list, const OpenRun& run);

// Keeps only the last two entries, the only ones that a later turning-point
// test looks back at.
void KeepLastTwo(MergedList& list);

}  // namespace swingkit

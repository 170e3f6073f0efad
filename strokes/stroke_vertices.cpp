// Formula 1 (and formula 11, the same vertices at their price bars) in one
// streaming pass over the bars, a block of kBlockBars at a
// time: MergeBars merges the block's bars and lists the merged bars it
// finishes, then SelectStrokeVertices tests them for tops and bottoms and
// chooses the vertices. Between blocks only the last two merged bars, the
// open run and the last accepted vertex are kept, so nothing is allocated
// and a few kilobytes of stack suffice. The writes to `out` give what the
// plain order gives: every bar cleared before the first vertex, a replaced
// vertex cleared before the new one is written, `firstClose` last.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <swingkit/swingkit.h>

#include "simd/overlap.h"
#include "strokes/merge_bars.h"
#include "strokes/select_stroke_vertices.h"

namespace swingkit {

namespace {

template <typename Value>
void Fill(Value* values, int32_t first, int32_t end, Value value) {
    for (int32_t i = first; i < end; ++i) {
        values[i] = value;
    }
}

// Formula 1, or with kAtPriceBars formula 11 (`kinds` null): each vertex
// at its price bar.
template <bool kAtPriceBars>
void StrokePass(int32_t count, float* out, const float* high, const float* low, float firstClose,
                VertexKind* kinds) {
    // Every bar of `out` (and `kinds`) is cleared before the first vertex is
    // written: all at once when an output overlaps an input or the other
    // output, as the plain formula does; otherwise a block ahead of the
    // merge, while the block is in cache, which no caller can tell apart.
    // Every vertex that a block's selection writes stands before its end, so
    // an output that starts at or before an input it overlaps (`out` being
    // `high` itself, say) is written only where the merge has read.
    bool clearFirst = Overlap(out, count, high, count) || Overlap(out, count, low, count);
    if (kinds != nullptr) {
        clearFirst = clearFirst || Overlap(kinds, count, high, count) ||
                     Overlap(kinds, count, low, count) || Overlap(kinds, count, out, count);
    }
    const int32_t clearedAhead = clearFirst ? count : 1;
    Fill(out, 0, clearedAhead, 0.0f);
    if (kinds != nullptr) {
        Fill(kinds, 0, clearedAhead, VertexKind::None);
    }

    MergedList list;
    list.size = 0;
    list.firstPos = 0;
    AcceptedVertex last{VertexKind::None, 0, 0, 0, 0.0f};
    PriceBarState atPriceBars{high, low, 0};
    const auto select = [&]() {
        if (kAtPriceBars) {
            SelectStrokeVerticesAtPriceBars(list, last, atPriceBars, out);
        } else {
            SelectStrokeVertices(list, last, out, kinds);
        }
    };
    // Bar 0 opens the first run, with no direction.
    OpenRun run{0, high[0], low[0], MergeDirection::None};
    for (int32_t first = 1; first < count; first += kBlockBars) {
        const int32_t end = count - first > kBlockBars ? first + kBlockBars : count;
        if (!clearFirst) {
            Fill(out, first, end, 0.0f);
            if (kinds != nullptr) {
                Fill(kinds, first, end, VertexKind::None);
            }
        }
        MergeBars(run, list, high, low, first, end);
        select();
        KeepLastTwo(list);
    }
    // The last run ends at the last bar.
    AppendRun(list, run);
    list.startBar[list.size] = count;
    select();
    // Copied as bytes so that any NaN payload survives unchanged.
    std::memcpy(&out[0], &firstClose, sizeof(float));
}

}  // namespace

void StrokeVertices(int32_t count, float* out, const float* high, const float* low,
                    float firstClose, VertexKind* kinds) noexcept {
    if (count <= 0) {
        return;
    }
    StrokePass<false>(count, out, high, low, firstClose, kinds);
}

void StrokeVerticesAtPriceBars(int32_t count, float* out, const float* high, const float* low,
                               float firstClose) noexcept {
    if (count <= 0) {
        return;
    }
    // A vertex's price bar lies in its own merged run, which starts after the
    // vertex before, so the writes come in the order formula 1's do.
    StrokePass<true>(count, out, high, low, firstClose, nullptr);
}

}  // namespace swingkit

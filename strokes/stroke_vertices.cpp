// Formula 1 in one streaming pass over the bars, a block of kBlockBars at a
// time: MergeBars merges the block's bars and lists the merged bars it
// finishes, then SelectStrokeVertices tests them for tops and bottoms and
// chooses the vertices. Between blocks only the last two merged bars, the
// open run and the last accepted vertex are kept, so nothing is allocated
// and a few kilobytes of stack suffice. The writes to `out` come in the
// plain order: every bar cleared first, a replaced vertex cleared before
// the new one is written, `firstClose` last.
#include <cstring>

#include <swingkit/swingkit.h>

#include "strokes/merge_bars.h"
#include "strokes/stroke_vertices.h"

namespace swingkit {

bool StrokeVertices(int32_t count, float* out, const float* high, const float* low,
                    float firstClose, VertexKind* kinds) noexcept {
    if (count <= 0) {
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        out[i] = 0.0f;
    }
    if (kinds != nullptr) {
        for (int32_t i = 0; i < count; ++i) {
            kinds[i] = VertexKind::None;
        }
    }
    MergedList list;
    list.size = 0;
    list.firstPos = 0;
    LastVertex last{VertexKind::None, 0, 0, 0, 0.0f};
    // Bar 0 opens the first run, with no direction.
    OpenRun run{0, high[0], low[0], kMergeNone};
    for (int32_t first = 1; first < count; first += kBlockBars) {
        const int32_t end = count - first > kBlockBars ? first + kBlockBars : count;
        MergeBars(run, list, high, low, first, end);
        SelectStrokeVertices(list, last, out, kinds);
        KeepLastTwo(list);
    }
    // The last run ends at the last bar.
    AppendRun(list, run);
    list.startBar[list.size] = count;
    SelectStrokeVertices(list, last, out, kinds);
    // Copied as bytes so that any NaN payload survives unchanged.
    std::memcpy(&out[0], &firstClose, sizeof(float));
    return true;
}

}  // namespace swingkit

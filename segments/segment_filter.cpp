/*
 * Thins a series of segment vertices in place, in one forward pass: each nonzero bar of `out` is
 * weighed against the vertex kept last, and the loser is set to 0.
 */
#include "segments/segment_filter.h"

#include "strokes/vertex_kind.h"

namespace swingkit {

void FilterSegmentVertices(int32_t count, float* out, const VertexMark* marks) {
    int32_t prev = -1;  // bar of the vertex kept last
    for (int32_t i = 0; i < count; ++i) {
        if (out[i] == 0.0f) {
            continue;
        }
        if (prev < 0) {
            prev = i;
            continue;
        }
        // Stroke positions 4 and 6 differ by 2, so the later vertex goes even if more extreme;
        // `prev` stays the reference.
        if (marks[i].strokePos - marks[prev].strokePos < 3) {
            out[i] = 0.0f;
            continue;
        }
        const float p = out[prev];
        const float v = out[i];
        const bool bothTops = marks[prev].kind == kKindTop && marks[i].kind == kKindTop;
        const bool bothBottoms = marks[prev].kind == kKindBottom && marks[i].kind == kKindBottom;
        if (p > v) {
            if (bothBottoms) {
                out[prev] = 0.0f;
                prev = i;
            } else if (bothTops) {
                out[i] = 0.0f;
            } else {
                // Not two of one kind: both stay, and the earlier is final, since later steps
                // clear only `prev` or `i`.
                prev = i;
            }
        } else if (v > p) {
            if (bothTops) {
                out[prev] = 0.0f;
                prev = i;
            } else if (bothBottoms) {
                out[i] = 0.0f;
            } else {
                prev = i;
            }
        } else if (p == v) {
            // A NaN price fails all three comparisons, so it stays in `out` without becoming
            // `prev`.
            out[prev] = 0.0f;
            prev = i;
        }
    }
}

}  // namespace swingkit

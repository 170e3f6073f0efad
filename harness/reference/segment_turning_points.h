// Segment turning points: strokes whose high (or low) is at least as extreme
// as those two strokes before and after them.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "harness/reference/stroke_list.h"

namespace swingkit::reference {

// One per bar: what kind of segment vertex stands there and its stroke
// position, the count by which the filter measures distance in strokes.
struct VertexMark {
    VertexKind kind;
    int32_t strokePos;  // meaningful only when kind is top or bottom
};

// The last segment turning point recorded while walking the stroke list.
struct LastTurningPoint {
    int32_t bar;
    int32_t strokePos;
    float price;
    bool pending;     // recorded, but not yet written to `out` and the marks
    VertexKind kind;  // None until the first one is recorded
};

// Walks strokes[0 .. n - 2] and writes each segment turning point's price into
// `out` at its bar, with its mark. `out` must be all 0 and every mark's kind 0
// on entry. A turning point still pending at the end is not written.
void FindSegmentTurningPoints(const Stroke* strokes, int32_t n, float* out, VertexMark* marks);

}  // namespace swingkit::reference

#include "harness/reference/plain_formulas.h"

#include "harness/reference/segment_filter.h"
#include "harness/reference/segment_turning_points.h"
#include "harness/reference/stroke_list.h"
#include "harness/reference/vertex_line.h"
#include "harness/reference/work_array.h"

namespace swingkit::reference {
namespace {

// Steps 1 to 4 of formula 3: the filtered segment vertices in `out`, with
// their kinds when `kinds` is not null. `count` > 0.
bool FindSegmentVertices(int32_t count, float* out, const float* inA, VertexKind* kinds) {
    // Both arrays exist before `out` is first written, so a failed
    // allocation leaves it untouched.
    WorkArray<Stroke> strokes(count);
    if (!strokes.Allocated()) {
        return false;
    }
    WorkArray<VertexMark> marks(count);
    if (!marks.Allocated()) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        out[i] = 0.0f;
        marks.Data()[i].kind = VertexKind::None;
    }
    const int32_t n = BuildStrokeList(count, inA, strokes.Data());
    FindSegmentTurningPoints(strokes.Data(), n, out, marks.Data());
    FilterSegmentVertices(count, out, marks.Data());
    if (kinds != nullptr) {
        // The filter leaves the marks of the vertices it removes as they were.
        for (int32_t i = 0; i < count; ++i) {
            kinds[i] = out[i] != 0.0f ? marks.Data()[i].kind : VertexKind::None;
        }
    }
    return true;
}

}  // namespace

bool SegmentVertices(int32_t count, float* out, const float* strokeVertices,
                     VertexKind* kinds) noexcept {
    if (count <= 0) {
        return true;
    }
    return FindSegmentVertices(count, out, strokeVertices, kinds);
}

bool SegmentLine(int32_t count, float* out, const float* strokeVertices) noexcept {
    if (count <= 0) {
        return true;
    }
    if (!FindSegmentVertices(count, out, strokeVertices, nullptr)) {
        return false;
    }
    JoinVerticesInPlace(count, out);
    return true;
}

}  // namespace swingkit::reference

#include "segments/segment_line.h"

#include "lines/vertex_line.h"
#include "plugin/work_array.h"
#include "segments/segment_filter.h"
#include "segments/segment_turning_points.h"
#include "segments/stroke_list.h"
#include "strokes/vertex_kind.h"

namespace swingkit {

void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA, const float*,
                                const float*) {
    if (count <= 0) {
        return;
    }
    // Both arrays exist before `out` is first written, so a failed
    // allocation leaves it untouched.
    Stroke* strokes = AllocateRecords<Stroke>(count);
    if (strokes == nullptr) {
        return;
    }
    VertexMark* marks = AllocateRecords<VertexMark>(count);
    if (marks == nullptr) {
        ReleaseRecords(strokes);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        out[i] = 0.0f;
        marks[i].kind = kKindNone;
    }
    const int32_t n = BuildStrokeList(count, inA, strokes);
    FindSegmentTurningPoints(strokes, n, out, marks);
    FilterSegmentVertices(count, out, marks);
    JoinVerticesInPlace(count, out);
    ReleaseRecords(marks);
    ReleaseRecords(strokes);
}

}  // namespace swingkit

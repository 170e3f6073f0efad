#include "harness/reference/segment_filter.h"

namespace swingkit::reference {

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
        if (marks[i].strokePos - marks[prev].strokePos < 3) {
            out[i] = 0.0f;
            continue;
        }
        // Vertex prices are above 0, so p and v are ordered: exactly one of
        // p > v, v > p and p == v holds.
        const float p = out[prev];
        const float v = out[i];
        const VertexKind kind = marks[i].kind;
        const bool sameKind = marks[prev].kind == kind;
        const bool further = kind == VertexKind::Top ? v > p : p > v;
        if (p == v || (sameKind && further)) {
            out[prev] = 0.0f;
            prev = i;
        } else if (sameKind) {
            out[i] = 0.0f;
        } else {
            prev = i;
        }
    }
}

}  // namespace swingkit::reference

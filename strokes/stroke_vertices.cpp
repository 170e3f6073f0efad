#include "strokes/stroke_vertices.h"

#include <cstring>

#include "plugin/work_array.h"

namespace swingkit {

void SelectStrokeVertices(const MergedBar* merged, int32_t mergedCount, float* out) {
    int32_t lastKind = kKindNone;
    int32_t lastPos = 0;        // merged-bar position of the last accepted vertex
    int32_t lastVertexBar = 0;  // bar at which it stands in `out`

    for (int32_t k = 2; k < mergedCount; ++k) {
        const MergedBar& a = merged[k - 2];
        const MergedBar& b = merged[k - 1];
        const MergedBar& c = merged[k];
        const int32_t p = k - 1;

        int32_t kind;
        if (b.high > c.high && b.low > c.low && b.high > a.high && b.low > a.low) {
            kind = kKindTop;
        } else if (c.high > b.high && c.low > b.low && a.high > b.high && a.low > b.low) {
            kind = kKindBottom;
        } else {
            continue;
        }
        const float v = kind == kKindTop ? b.high : b.low;
        const int32_t e = b.endBar;

        bool accept;
        if (lastKind == kKindNone) {
            accept = true;
        } else if (kind == lastKind) {
            // The same kind again replaces the last vertex if it goes at least
            // as far; no distance applies.
            const MergedBar& last = merged[lastPos];
            const bool further = kind == kKindTop ? b.high >= last.high : last.low >= b.low;
            if (further) {
                out[lastVertexBar] = 0.0f;
                out[e] = v;
                lastVertexBar = e;
                lastPos = p;
            }
            continue;
        } else {
            // The opposite kind needs distance only: four merged bars, or
            // three that span at least four bars.
            const int32_t d = p - lastPos;
            accept = d >= 4 || (d == 3 && b.endBar - merged[lastPos].startBar >= 4);
        }
        if (accept) {
            out[e] = v;
            lastKind = kind;
            lastPos = p;
            lastVertexBar = e;
        }
    }
}

void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA, const float* inB,
                                   const float* inC) {
    if (count <= 0) {
        return;
    }
    MergedBar* merged = AllocateRecords<MergedBar>(count);
    if (merged == nullptr) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        out[i] = 0.0f;
        merged[i] = MergedBar{0, 0, 0.0f, 0.0f};
    }
    const int32_t mergedCount = MergeBars(count, inA, inB, merged);
    SelectStrokeVertices(merged, mergedCount, out);
    // Copied as bytes so that any NaN payload survives unchanged.
    std::memcpy(&out[0], &inC[0], sizeof(float));
    ReleaseRecords(merged);
}

}  // namespace swingkit

#include "harness/reference/stroke_vertices.h"

#include <cstring>

#include "harness/reference/work_array.h"

namespace swingkit::reference {

void SelectStrokeVertices(const MergedBar* merged, int32_t mergedCount, float* out,
                          VertexKind* kinds) {
    VertexKind lastKind = VertexKind::None;
    int32_t lastPos = 0;        // merged-bar position of the last accepted vertex
    int32_t lastVertexBar = 0;  // bar at which it stands in `out`

    for (int32_t k = 2; k < mergedCount; ++k) {
        const MergedBar& a = merged[k - 2];
        const MergedBar& b = merged[k - 1];
        const MergedBar& c = merged[k];
        const int32_t p = k - 1;

        VertexKind kind;
        if (b.high > c.high && b.low > c.low && b.high > a.high && b.low > a.low) {
            kind = VertexKind::Top;
        } else if (c.high > b.high && c.low > b.low && a.high > b.high && a.low > b.low) {
            kind = VertexKind::Bottom;
        } else {
            continue;
        }
        const float v = kind == VertexKind::Top ? b.high : b.low;
        const int32_t e = b.endBar;

        bool accept;
        if (lastKind == VertexKind::None) {
            accept = true;
        } else if (kind == lastKind) {
            // The same kind again replaces the last vertex if it goes at least
            // as far; no distance applies.
            const MergedBar& last = merged[lastPos];
            const bool further = kind == VertexKind::Top ? b.high >= last.high : last.low >= b.low;
            if (further) {
                out[lastVertexBar] = 0.0f;
                out[e] = v;
                if (kinds != nullptr) {
                    kinds[lastVertexBar] = VertexKind::None;
                    kinds[e] = kind;
                }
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
            if (kinds != nullptr) {
                kinds[e] = kind;
            }
            lastKind = kind;
            lastPos = p;
            lastVertexBar = e;
        }
    }
}

bool StrokeVertices(int32_t count, float* out, const float* high, const float* low,
                    float firstClose, VertexKind* kinds) noexcept {
    if (count <= 0) {
        return true;
    }
    // The merged bars are written by the merge before they are read, so the
    // array needs no clearing.
    WorkArray<MergedBar> merged(count);
    if (!merged.Allocated()) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        out[i] = 0.0f;
    }
    if (kinds != nullptr) {
        for (int32_t i = 0; i < count; ++i) {
            kinds[i] = VertexKind::None;
        }
    }
    const int32_t mergedCount = MergeBars(count, high, low, merged.Data());
    SelectStrokeVertices(merged.Data(), mergedCount, out, kinds);
    // Copied as bytes so that any NaN payload survives unchanged.
    std::memcpy(&out[0], &firstClose, sizeof(float));
    return true;
}

}  // namespace swingkit::reference

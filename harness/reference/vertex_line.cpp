#include "harness/reference/vertex_line.h"

namespace swingkit::reference {
namespace {

// Writes the line from vertex (p, vp) to vertex (i, vi) strictly between
// them. Each value is step * offset + vp with every operation rounded to
// float on its own; the step is never accumulated, so each position is exact
// to its own offset.
inline void JoinSpan(float* dst, int32_t p, float vp, int32_t i, float vi) {
    const float rise = vi - vp;
    const float span = static_cast<float>(i - p);
    const float step = rise / span;
    for (int32_t j = p + 1; j < i; ++j) {
        const float offset = static_cast<float>(j - p);
        const float scaled = step * offset;
        dst[j] = scaled + vp;
    }
}

}  // namespace

bool VertexLine(int32_t count, float* out, const float* inA) noexcept {
    int32_t prev = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (inA[i] > 0.0f) {
            if (prev >= 0) {
                JoinSpan(out, prev, inA[prev], i, inA[i]);
            }
            // Every vertex keeps its own value. Computed at offset 0 it would
            // be step * 0 + vp, the same bits for a finite step but NaN for an
            // infinite one (next to an infinite vertex).
            out[i] = inA[i];
            prev = i;
        }
    }
    return true;
}

void JoinVerticesInPlace(int32_t count, float* series) {
    int32_t prev = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (series[i] > 0.0f) {
            if (prev >= 0) {
                // Only positions strictly between are written, so series[prev]
                // and every later position still hold their original values.
                JoinSpan(series, prev, series[prev], i, series[i]);
            }
            prev = i;
        }
    }
}

}  // namespace swingkit::reference

// Formula 2: the walk over the vertices, each joined to the one before it.
// The join of (p, i) writes the bars strictly between them, and every vertex
// gets its own value (computed at offset 0 it would be step * 0 + vp, the
// same bits for a finite step but NaN next to an infinite vertex). Every
// other bar keeps what it held.
#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"

namespace swingkit {

void VertexLine(int32_t count, float* out, const float* vertices) noexcept {
    int32_t prev = -1;
    float prevPrice = 0.0f;
    ForEachVertex(vertices, count, [&](int32_t i, float price) {
        if (prev >= 0) {
            JoinLine(out, prev + 1, i, prev, prevPrice, i, price);
        }
        out[i] = price;
        prev = i;
        prevPrice = price;
    });
}

}  // namespace swingkit

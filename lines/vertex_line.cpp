// Formula 2: the walk over the vertices, each joined to the one before it.
// The join of (p, i) writes p .. i - 1, the earlier vertex itself with
// offset 0; the last vertex gets its own value at the end. Every other bar
// keeps what it held.
#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"

namespace swingkit {

bool VertexLine(int32_t count, float* out, const float* vertices) noexcept {
    int32_t prev = -1;
    float prevPrice = 0.0f;
    ForEachVertex(vertices, count, [&](int32_t i, float price) {
        if (prev >= 0) {
            JoinLine(out, prev, i, prev, prevPrice, i, price);
        }
        prev = i;
        prevPrice = price;
    });
    if (prev >= 0) {
        out[prev] = prevPrice;
    }
    return true;
}

}  // namespace swingkit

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
    int32_t bars[kScanBars + 3];
    for (int32_t first = 0; first < count; first += kScanBars) {
        const int32_t end = count - first > kScanBars ? first + kScanBars : count;
        const int32_t found = ListVertices(vertices, first, end, bars);
        for (int32_t k = 0; k < found; ++k) {
            const int32_t i = bars[k];
            const float price = vertices[i];
            if (prev >= 0) {
                JoinLine(out, prev, i, prev, prevPrice, i, price);
            }
            prev = i;
            prevPrice = price;
        }
    }
    if (prev >= 0) {
        out[prev] = prevPrice;
    }
    return true;
}

}  // namespace swingkit

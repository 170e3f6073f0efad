/*
 * Turns a series of vertex prices into a chain of strokes in one pass, where each new vertex
 * completes the stroke before it and opens the next.
 */
#include "harness/reference/stroke_list.h"

namespace swingkit::reference {

int32_t BuildStrokeList(int32_t count, const float* inA, Stroke* strokes) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The negated test skips NaN as well as zero and negative values.
        if (!(inA[i] > 0.0f)) {
            continue;
        }
        if (n > 0) {
            Stroke& last = strokes[n - 1];
            last.endBar = i;
            const float s = inA[last.startBar];
            const float e = inA[i];
            if (e > s) {
                last.low = s;
                last.high = e;
                last.direction = StrokeDirection::Rising;
            } else {
                last.low = e;
                last.high = s;
                last.direction = StrokeDirection::FallingOrFlat;
            }
        }
        strokes[n].startBar = i;
        ++n;
    }
    return n;
}

}  // namespace swingkit::reference

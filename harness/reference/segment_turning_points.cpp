#include "harness/reference/segment_turning_points.h"

namespace swingkit::reference {
namespace {

inline void WriteVertex(float* out, VertexMark* marks, int32_t bar, float price, VertexKind kind,
                        int32_t strokePos) {
    out[bar] = price;
    marks[bar].kind = kind;
    marks[bar].strokePos = strokePos;
}

}  // namespace

void FindSegmentTurningPoints(const Stroke* strokes, int32_t n, float* out, VertexMark* marks) {
    // The last segment turning point recorded, which the next candidate is weighed against.
    LastTurningPoint lastfx{0, 0, 0.0f, false, VertexKind::None};

    for (int32_t pos = 5; pos < n - 1; ++pos) {
        const int32_t s = pos - 2;  // candidate stroke; its start vertex is the turning point
        const int32_t p = pos - 3;  // stroke position of that turning point
        const Stroke& candidate = strokes[s];
        const int32_t b = candidate.startBar;
        const bool top = candidate.direction == StrokeDirection::FallingOrFlat;

        float v;
        if (top) {
            if (!(candidate.high >= strokes[pos - 4].high && candidate.high >= strokes[pos].high)) {
                continue;
            }
            v = candidate.high;
        } else {
            if (!(strokes[pos - 4].low >= candidate.low && strokes[pos].low >= candidate.low)) {
                continue;
            }
            v = candidate.low;
        }
        const VertexKind kind = top ? VertexKind::Top : VertexKind::Bottom;

        if (lastfx.kind == kind) {
            const bool further = top ? v > lastfx.price : lastfx.price > v;
            if (!further) {
                continue;
            }
            // Superseded: clear it whether written or still pending.
            out[lastfx.bar] = 0.0f;
            marks[lastfx.bar].kind = VertexKind::None;
        } else if (lastfx.kind != VertexKind::None) {
            if (p - lastfx.strokePos < 2) {
                // Right after the last one: written directly and not tracked.
                WriteVertex(out, marks, b, v, kind, p);
                continue;
            }
            if (lastfx.pending) {
                WriteVertex(out, marks, lastfx.bar, lastfx.price, lastfx.kind, lastfx.strokePos);
            }
        }

        lastfx.strokePos = p;
        lastfx.bar = b;
        lastfx.price = v;
        lastfx.kind = kind;

        // Written at once when the price ranges of stroke pos - 5 and the
        // candidate overlap; held back while there is a gap between them.
        const bool atOnce =
            top ? strokes[pos - 5].high >= candidate.low : candidate.high >= strokes[pos - 5].low;
        lastfx.pending = !atOnce;
        if (atOnce) {
            WriteVertex(out, marks, b, v, kind, p);
        }
    }
}

}  // namespace swingkit::reference

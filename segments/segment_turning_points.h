// Segment turning points (FindSegmentTurningPoints), streamed: the test runs
// at each stroke position as soon as the stroke that it looks ahead to is
// complete, and the vertices it writes wait in a short queue, in bar order,
// until no later position can clear them.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "segments/stroke_list.h"

namespace swingkit {

// A segment vertex: its bar, its stroke position (the distance measure of
// the filter), its price and kind.
struct SegmentVertex {
    int32_t bar;
    int32_t strokePos;
    float price;
    VertexKind kind;
};

// Vertices written by the turning-point step that the filter has not taken
// yet, in bar order. The step can still clear the last recorded turning
// point and write a pending one at its bar, behind at most one vertex
// written directly after it; every vertex before the last recorded turning
// point's bar is final.
struct WrittenVertices {
    SegmentVertex vertices[4];
    int32_t size;
};

inline void WriteVertex(WrittenVertices& written, const SegmentVertex& vertex) {
    int32_t at = written.size;
    while (at > 0 && written.vertices[at - 1].bar > vertex.bar) {
        written.vertices[at] = written.vertices[at - 1];
        --at;
    }
    written.vertices[at] = vertex;
    ++written.size;
}

inline void RemoveAt(WrittenVertices& written, int32_t at) {
    for (int32_t k = at + 1; k < written.size; ++k) {
        written.vertices[k - 1] = written.vertices[k];
    }
    --written.size;
}

inline void ClearVertex(WrittenVertices& written, int32_t bar) {
    for (int32_t i = 0; i < written.size; ++i) {
        if (written.vertices[i].bar == bar) {
            RemoveAt(written, i);
            return;
        }
    }
}

// The last segment turning point recorded.
struct LastTurningPoint {
    int32_t bar;
    int32_t strokePos;
    float price;
    bool pending;     // recorded, but not yet written
    VertexKind kind;  // None until the first one is recorded
};

// The test at position pos (pos >= 5, stroke pos complete). The candidate is
// stroke pos - 2, whose start vertex is the turning point, at stroke
// position pos - 3. A falling or flat candidate is a top when its high is at
// least those of strokes pos - 4 and pos; a rising one a bottom when its low
// is at most theirs. A new turning point of the kind recorded last
// supersedes it only when it goes further; one of the other kind right after
// it is written directly, and otherwise first writes the recorded one if
// that is still pending. A recorded turning point is written at once when
// the price ranges of stroke pos - 5 and the candidate overlap, and held
// pending while there is a gap between them.
inline void FindSegmentTurningPointAt(const StrokeWindow& window, int32_t pos,
                                      LastTurningPoint& lastfx, WrittenVertices& written) {
    const Stroke& candidate = StrokeAt(window, pos - 2);
    const int32_t p = pos - 3;
    const int32_t b = candidate.startBar;
    const bool top = candidate.direction == kStrokeFallingOrFlat;

    float v;
    if (top) {
        if (!(candidate.high >= StrokeAt(window, pos - 4).high &&
              candidate.high >= StrokeAt(window, pos).high)) {
            return;
        }
        v = candidate.high;
    } else {
        if (!(StrokeAt(window, pos - 4).low >= candidate.low &&
              StrokeAt(window, pos).low >= candidate.low)) {
            return;
        }
        v = candidate.low;
    }
    const VertexKind kind = top ? VertexKind::Top : VertexKind::Bottom;

    if (lastfx.kind == kind) {
        const bool further = top ? v > lastfx.price : lastfx.price > v;
        if (!further) {
            return;
        }
        // Superseded: cleared if written, forgotten if pending.
        if (!lastfx.pending) {
            ClearVertex(written, lastfx.bar);
        }
    } else if (lastfx.kind != VertexKind::None) {
        if (p - lastfx.strokePos < 2) {
            // Right after the last one: written directly and not recorded.
            WriteVertex(written, SegmentVertex{b, p, v, kind});
            return;
        }
        if (lastfx.pending) {
            WriteVertex(written, SegmentVertex{lastfx.bar, lastfx.strokePos, lastfx.price, lastfx.kind});
        }
    }

    const Stroke& before = StrokeAt(window, pos - 5);
    const bool atOnce = top ? before.high >= candidate.low : candidate.high >= before.low;
    lastfx = LastTurningPoint{b, p, v, !atOnce, kind};
    if (atOnce) {
        WriteVertex(written, SegmentVertex{b, p, v, kind});
    }
}

}  // namespace swingkit

// Formula 3 fed one stroke vertex at a time, with the few records of state
// that its streaming pass keeps: the last seven vertices, the last recorded
// turning point, the queue of written vertices and the filter's reference.
// A copy of the state after the final stroke vertices, fed the provisional
// last one and finished, gives the segment vertices known at a bar.
#pragma once

#include <cstdint>
#include <cstring>

#include <swingkit/swingkit.h>

#include "segments/segment_filter.h"
#include "segments/segment_turning_points.h"

namespace swingkit {

// Segment vertices in bar order. The filter keeps at most one vertex for
// each vertex it takes, the turning-point step writes at most two at a
// position, and its queue holds at most four: one vertex fed and the end
// keep at most nine, and one vertex made final at most four more.
struct SegmentTail {
    SegmentVertex vertices[16];
    int32_t size;

    void Keep(const SegmentVertex& vertex) {
        vertices[size] = vertex;
        ++size;
    }
};

// Formula 3's stream over the vertices fed so far. The vertices that its
// filter keeps for good go to `kept`, in bar order.
struct SegmentStream {
    static constexpr int32_t kWindow = 7;  // a position reads seven vertices
    float price[kWindow];
    int32_t bar[kWindow];
    int32_t fed;  // vertices fed so far
    LastTurningPoint lastfx;
    WrittenVertices written;
    FilterState filter;

    void Start() {
        fed = 0;
        lastfx = LastTurningPoint{0, 0, 0.0f, false, VertexKind::None};
        written.size = 0;
        filter.hasPrev = false;
    }

    // Vertex number `fed` (a price above 0). Once seven vertices are in, each
    // one completes the stroke position fed - 2, whose candidate stroke starts
    // at the fourth vertex of the window.
    void Feed(int32_t vertexBar, float vertexPrice, SegmentTail& kept) {
        if (fed >= kWindow) {
            std::memmove(price, price + 1, (kWindow - 1) * sizeof(float));
            std::memmove(bar, bar + 1, (kWindow - 1) * sizeof(int32_t));
        }
        const int32_t at = fed < kWindow ? fed : kWindow - 1;
        price[at] = vertexPrice;
        bar[at] = vertexBar;
        ++fed;
        if (fed < kWindow || !IsCandidate(price + 3)) {
            return;
        }
        RecordTurningPoint(price + 3, bar[3], fed - 5, lastfx, written);
        while (written.size > 0 && written.vertices[0].bar < lastfx.bar) {
            FilterSegmentVertex(filter, written.vertices[0], kept);
            RemoveAt(written, 0);
        }
    }

    // The end of the formula: what was written is final, a pending turning
    // point is never written, and the filter's reference is kept.
    void Finish(SegmentTail& kept) {
        for (int32_t i = 0; i < written.size; ++i) {
            FilterSegmentVertex(filter, written.vertices[i], kept);
        }
        written.size = 0;
        if (filter.hasPrev) {
            kept.Keep(filter.prev);
            filter.hasPrev = false;
        }
    }
};

inline bool SameVertex(const SegmentVertex& a, const SegmentVertex& b) {
    return a.bar == b.bar && a.kind == b.kind &&
           std::memcmp(&a.price, &b.price, sizeof(float)) == 0;
}

}  // namespace swingkit

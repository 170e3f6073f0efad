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

// The stream's step at one stroke position, whose candidate stroke starts
// at v[0] (bar b, stroke position p; v[-3] .. v[3] are read): the candidate
// test, the record step, and every written vertex that no later position
// can clear any more through the filter.
inline void StreamPosition(const float* v, int32_t b, int32_t p, LastTurningPoint& lastfx,
                           WrittenVertices& written, FilterState& filter, SegmentTail& kept) {
    if (!IsCandidate(v)) {
        return;
    }
    RecordTurningPoint(v, b, p, lastfx, written);
    while (written.size > 0 && written.vertices[0].bar < lastfx.bar) {
        FilterSegmentVertex(filter, written.vertices[0], kept);
        RemoveAt(written, 0);
    }
}

// The end of the formula: what was written is final, a pending turning
// point is never written, and the filter's reference is kept.
inline void FinishStream(const WrittenVertices& written, FilterState filter, SegmentTail& kept) {
    for (int32_t i = 0; i < written.size; ++i) {
        FilterSegmentVertex(filter, written.vertices[i], kept);
    }
    if (filter.hasPrev) {
        kept.Keep(filter.prev);
    }
}

// Formula 3's stream over the vertices fed so far. The vertices that its
// filter keeps go to `kept`, in bar order.
struct SegmentStream {
    static constexpr int32_t kWindow = 7;  // a position reads seven vertices
    float price[kWindow];                  // the last vertices fed, oldest first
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
    // at the fourth vertex of the window, at stroke position fed - 5.
    void Feed(int32_t vertexBar, float vertexPrice, SegmentTail& kept) {
        if (fed >= kWindow) {
            for (int32_t k = 0; k + 1 < kWindow; ++k) {
                price[k] = price[k + 1];
                bar[k] = bar[k + 1];
            }
        }
        const int32_t at = fed < kWindow ? fed : kWindow - 1;
        price[at] = vertexPrice;
        bar[at] = vertexBar;
        ++fed;
        if (fed >= kWindow) {
            StreamPosition(price + 3, bar[3], fed - 5, lastfx, written, filter, kept);
        }
    }

    // What the formula keeps, into `kept`, over the vertices fed and then,
    // when `withLast`, one more vertex of price `lastPrice`: the stream as it
    // stands, fed that vertex and ended, itself unchanged. (A last vertex is
    // never a turning point, so its bar is not needed.)
    void KeptWith(bool withLast, float lastPrice, SegmentTail& kept) const {
        if (withLast && fed + 1 >= kWindow) {
            // The seven vertices of the position that the vertex of price
            // `lastPrice` completes: the last six fed, then it.
            float v[kWindow];
            const int32_t first = fed >= kWindow ? 1 : 0;  // where those six start in `price`
            for (int32_t k = 0; k + 1 < kWindow; ++k) {
                v[k] = price[first + k];
            }
            v[kWindow - 1] = lastPrice;
            if (IsCandidate(v + 3)) {
                LastTurningPoint lastfxAfter = lastfx;
                WrittenVertices writtenAfter = written;
                FilterState filterAfter = filter;
                StreamPosition(v + 3, bar[first + 3], fed + 1 - 5, lastfxAfter, writtenAfter,
                               filterAfter, kept);
                FinishStream(writtenAfter, filterAfter, kept);
                return;
            }
        }
        FinishStream(written, filter, kept);
    }
};

inline bool SameVertex(const SegmentVertex& a, const SegmentVertex& b) {
    return a.bar == b.bar && a.kind == b.kind &&
           std::memcmp(&a.price, &b.price, sizeof(float)) == 0;
}

}  // namespace swingkit

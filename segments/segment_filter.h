// Segment vertex filtering (FilterSegmentVertices), streamed: each vertex
// that the turning-point step has made final is filtered against the vertex
// kept before it, which is the filter's whole state.
#pragma once

#include <swingkit/swingkit.h>

#include "segments/segment_turning_points.h"

namespace swingkit {

// The vertex kept last, which a later vertex may still remove.
struct FilterState {
    SegmentVertex prev;
    bool hasPrev;
};

// A vertex fewer than three strokes after the one kept before it is
// removed. Of two of one kind the more extreme stays: the later one takes
// the earlier one's place, or is removed; at equal prices the earlier one
// goes, whatever the kinds. A top and a bottom both stay, and then the
// earlier one is kept for good: it goes to `writer` (Keep), in bar order.
template <typename Writer>
inline void FilterSegmentVertex(FilterState& filter, const SegmentVertex& vertex, Writer& writer) {
    if (!filter.hasPrev) {
        filter.prev = vertex;
        filter.hasPrev = true;
        return;
    }
    const SegmentVertex& prev = filter.prev;
    if (vertex.strokePos - prev.strokePos < 3) {
        return;
    }
    const float p = prev.price;
    const float v = vertex.price;
    const bool bothTops = prev.kind == VertexKind::Top && vertex.kind == VertexKind::Top;
    const bool bothBottoms = prev.kind == VertexKind::Bottom && vertex.kind == VertexKind::Bottom;
    if (p > v) {
        if (bothBottoms) {
            filter.prev = vertex;
        } else if (!bothTops) {
            writer.Keep(prev);
            filter.prev = vertex;
        }
    } else if (v > p) {
        if (bothTops) {
            filter.prev = vertex;
        } else if (!bothBottoms) {
            writer.Keep(prev);
            filter.prev = vertex;
        }
    } else if (p == v) {
        filter.prev = vertex;
    }
}

}  // namespace swingkit

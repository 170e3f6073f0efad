// The segment vertices known after each change of the stroke vertices, on
// formula 1's streaming pass: formula 3's stream over the final stroke
// vertices is kept, and at each change a copy of it takes the provisional
// last vertex and finishes, which gives the tail that can still change.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "events/segment_stream.h"
#include "strokes/select_stroke_vertices.h"

namespace swingkit {

// The segment vertices known after each stroke change: those kept for good
// by the stream over the final stroke vertices (all that Fresh ever held),
// then the tail.
class SegmentFollower {
public:
    explicit SegmentFollower(float firstClose) {
        final_.Start();
        fresh_.size = 0;
        tail_.size = 0;
        next_.size = 0;
        if (firstClose > 0.0f) {
            final_.Feed(0, firstClose, fresh_);
        }
    }

    // The stroke vertices changed from `old` to `now` as the last vertex:
    // after an accepted one, `old` is final. Stroke vertices of price 0 or
    // below are no vertices to formula 3.
    void Change(StrokeChoice choice, const AcceptedVertex& old, const AcceptedVertex& now) {
        fresh_.size = 0;
        if (choice == StrokeChoice::Accepted && old.kind != VertexKind::None && old.price > 0.0f) {
            final_.Feed(old.bar, old.price, fresh_);
        }
        next_.size = 0;
        final_.KeptWith(now.price > 0.0f, now.price, next_);
    }

    // The vertices kept for good at the last change, in bar order (before
    // the first change: those the first close made final, none).
    const SegmentTail& Fresh() const { return fresh_; }

    // The vertices after them that can still change, in bar order.
    const SegmentTail& Tail() const { return next_; }

    // The kind of the last segment vertex known now. The stream keeps its
    // filter's reference at the end, so the tail holds the last vertex
    // whenever there is one.
    VertexKind LastKind() const {
        return next_.size > 0 ? next_.vertices[next_.size - 1].kind : VertexKind::None;
    }

    // The vertices removed since the previous change (in the old tail, not
    // in the new vertices) or added (the other way round), each in bar
    // order: the removals first. The old tail and the new vertices, the
    // ones just made final and then the new tail, all lie after the
    // vertices kept before the previous change.
    template <typename Emit>
    void Differences(Emit&& emit) {
        SegmentVertex now[2 * (sizeof(SegmentTail::vertices) / sizeof(SegmentVertex))];
        int32_t n = 0;
        for (int32_t i = 0; i < fresh_.size; ++i) now[n++] = fresh_.vertices[i];
        for (int32_t i = 0; i < next_.size; ++i) now[n++] = next_.vertices[i];
        for (int32_t pass = 0; pass < 2; ++pass) {
            const bool removals = pass == 0;
            int32_t a = 0, b = 0;
            while (a < tail_.size || b < n) {
                if (a < tail_.size && b < n && SameVertex(tail_.vertices[a], now[b])) {
                    ++a;
                    ++b;
                } else if (b == n || (a < tail_.size && tail_.vertices[a].bar <= now[b].bar)) {
                    if (removals) emit(VertexChange::Removed, tail_.vertices[a]);
                    ++a;
                } else {
                    if (!removals) emit(VertexChange::Added, now[b]);
                    ++b;
                }
            }
        }
        tail_ = next_;
    }

private:
    SegmentStream final_;  // over the final stroke vertices
    SegmentTail fresh_;    // what it kept at the last change
    SegmentTail tail_;     // the tail before the last change
    SegmentTail next_;     // the tail after it
};

}  // namespace swingkit

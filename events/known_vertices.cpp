// The vertices known at each bar (VertexEvents, KnownStrokeKinds,
// KnownSegmentKinds) and the stroke vertices' price bars, all on formula 1's
// one streaming pass (StreamStrokes). The segments are followed through the
// stroke changes: formula 3's state after the final stroke vertices is kept,
// and at each change a copy of it takes the provisional last vertex and
// finishes, which gives the segment vertices that can still change. Nothing
// is allocated.
#include <swingkit/swingkit.h>

#include "events/segment_stream.h"
#include "events/stroke_stream.h"

namespace swingkit {
namespace {

float KindValue(VertexKind kind) { return static_cast<float>(static_cast<int32_t>(kind)); }

// The segment vertices known after each stroke change: those kept for good
// by the stream over the final stroke vertices, then the tail.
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

struct EventLister {
    VertexEventSink sink;
    void* context;
    bool strokes;
    bool segments;
    SegmentFollower follower;

    void Emit(int32_t knownBar, VertexLevel level, VertexChange change, int32_t bar,
              VertexKind kind, float price) {
        sink(context, VertexEvent{knownBar, level, change, bar, kind, price});
    }

    void Change(int32_t knownBar, StrokeChoice choice, const AcceptedVertex& old,
                const AcceptedVertex& now) {
        if (strokes) {
            if (choice == StrokeChoice::Replaced) {
                Emit(knownBar, VertexLevel::Stroke, VertexChange::Removed, old.bar, old.kind,
                     old.price);
            }
            Emit(knownBar, VertexLevel::Stroke, VertexChange::Added, now.bar, now.kind, now.price);
        }
        if (segments) {
            follower.Change(choice, old, now);
            follower.Differences([&](VertexChange change, const SegmentVertex& v) {
                Emit(knownBar, VertexLevel::Segment, change, v.bar, v.kind, v.price);
            });
        }
    }

    void Through(int32_t) {}
};

// Writes `out` up to each change of the known kind, with the kind before it.
struct KindWriter {
    float* out;
    int32_t next;  // first bar not yet written
    VertexKind kind;

    void Set(int32_t bar, VertexKind now) {
        if (now != kind) {
            FillTo(bar);
            kind = now;
        }
    }

    void FillTo(int32_t bar) {
        const float value = KindValue(kind);
        for (int32_t j = next; j < bar; ++j) {
            out[j] = value;
        }
        next = bar;
    }
};

struct StrokeKinds {
    KindWriter writer;

    void Change(int32_t knownBar, StrokeChoice, const AcceptedVertex&, const AcceptedVertex& now) {
        writer.Set(knownBar, now.kind);
    }
    void Through(int32_t bar) { writer.FillTo(bar); }
};

struct SegmentKinds {
    KindWriter writer;
    SegmentFollower follower;

    void Change(int32_t knownBar, StrokeChoice choice, const AcceptedVertex& old,
                const AcceptedVertex& now) {
        follower.Change(choice, old, now);
        writer.Set(knownBar, follower.LastKind());
    }
    void Through(int32_t bar) { writer.FillTo(bar); }
};

struct PriceBars {
    int32_t* priceBars;
    const float* high;
    const float* low;

    void Change(int32_t, StrokeChoice choice, const AcceptedVertex& old,
                const AcceptedVertex& now) {
        if (choice == StrokeChoice::Replaced) {
            priceBars[old.bar] = -1;
        }
        priceBars[now.bar] = PriceBar(now, high, low);
    }
    void Through(int32_t) {}
};

}  // namespace

void VertexEvents(int32_t count, const float* high, const float* low, float firstClose,
                  VertexLevels levels, VertexEventSink sink, void* context) noexcept {
    const int32_t mask = static_cast<int32_t>(levels);
    EventLister lister{sink, context, (mask & static_cast<int32_t>(VertexLevels::Strokes)) != 0,
                       (mask & static_cast<int32_t>(VertexLevels::Segments)) != 0,
                       SegmentFollower(firstClose)};
    if (count <= 0 || (!lister.strokes && !lister.segments)) {
        return;
    }
    StreamStrokes(count, high, low, lister);
}

void KnownStrokeKinds(int32_t count, float* out, const float* high, const float* low) noexcept {
    if (count <= 0) {
        return;
    }
    StrokeKinds kinds{KindWriter{out, 0, VertexKind::None}};
    StreamStrokes(count, high, low, kinds);
}

void KnownSegmentKinds(int32_t count, float* out, const float* high, const float* low,
                       float firstClose) noexcept {
    if (count <= 0) {
        return;
    }
    SegmentKinds kinds{KindWriter{out, 0, VertexKind::None}, SegmentFollower(firstClose)};
    StreamStrokes(count, high, low, kinds);
}

void StrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                     const float* low) noexcept {
    if (count <= 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        priceBars[i] = -1;
    }
    PriceBars bars{priceBars, high, low};
    StreamStrokes(count, high, low, bars);
}

}  // namespace swingkit

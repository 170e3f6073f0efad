// The vertices known at each bar (VertexEvents, KnownStrokeKinds,
// KnownSegmentKinds) and the stroke vertices' price bars (StrokePriceBars,
// KnownStrokePriceBars), all on formula 1's
// one streaming pass (StreamStrokes). The segments are followed through the
// stroke changes: formula 3's state after the final stroke vertices is kept,
// and at each change a copy of it takes the provisional last vertex and
// finishes, which gives the segment vertices that can still change. Nothing
// is allocated.
#include <swingkit/swingkit.h>

#include "events/segment_follower.h"
#include "events/stroke_stream.h"

namespace swingkit {
namespace {

float KindValue(VertexKind kind) { return static_cast<float>(static_cast<int32_t>(kind)); }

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
    bool keepReplaced;  // KnownStrokePriceBars: a replaced vertex keeps its price bar

    void Change(int32_t, StrokeChoice choice, const AcceptedVertex& old,
                const AcceptedVertex& now) {
        if (choice == StrokeChoice::Replaced && !keepReplaced) {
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
    PriceBars bars{priceBars, high, low, false};
    StreamStrokes(count, high, low, bars);
}

void KnownStrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                          const float* low) noexcept {
    if (count <= 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        priceBars[i] = -1;
    }
    PriceBars bars{priceBars, high, low, true};
    StreamStrokes(count, high, low, bars);
}

}  // namespace swingkit

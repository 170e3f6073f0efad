// The zones known at each bar (KnownZones) and formulas 12 and 13, on
// formula 1's one streaming pass (StreamStrokes). Each level keeps a
// ZoneStream over its final vertices; at each change of the stroke vertices
// a copy of it takes the vertices that can still change (the last stroke
// vertex; the segment tail that SegmentFollower gives) and is read for the
// last zone. Nothing is allocated.
#include <cstring>

#include <swingkit/swingkit.h>

#include "events/segment_follower.h"
#include "events/stroke_stream.h"
#include "zones/zone_stream.h"

namespace swingkit {
namespace {

// The last zone of one level known after a change.
struct LastZone {
    bool known;
    Zone zone;
};

inline bool SameZone(const LastZone& a, const LastZone& b) {
    return a.known == b.known && std::memcmp(&a.zone, &b.zone, sizeof(Zone)) == 0;
}

// Two last zones that give every close the same place: both unknown, or
// both known with the same top and bottom, bit for bit.
inline bool SamePlaces(const LastZone& a, const LastZone& b) {
    if (a.known != b.known) return false;
    return !a.known || (std::memcmp(&a.zone.top, &b.zone.top, sizeof(float)) == 0 &&
                        std::memcmp(&a.zone.bottom, &b.zone.bottom, sizeof(float)) == 0);
}

inline void ReadLast(const ZoneStream& stream, LastZone& last) {
    last.known = stream.LastZone(last.zone);
    if (!last.known) last.zone = Zone{};
}

// The stroke zones: every stroke vertex but the last is final.
class StrokeZones {
public:
    StrokeZones() : final_(VertexLevel::Stroke) {}

    void Change(StrokeChoice choice, const AcceptedVertex& old, const AcceptedVertex& now,
                LastZone& last) {
        IgnoreZones ignore;
        // Vertices of price 0 or below are no vertices of the series.
        if (choice == StrokeChoice::Accepted && old.kind != VertexKind::None && old.price > 0.0f) {
            final_.Feed(old.bar, old.price, ignore);
        }
        last.known = now.price > 0.0f ? final_.LastZoneWith(now.bar, now.price, last.zone)
                                      : final_.LastZone(last.zone);
        if (!last.known) last.zone = Zone{};
    }

private:
    ZoneStream final_;  // over the final stroke vertices
};

// The segment zones: the segment vertices kept for good are final, the
// tail after them can still change. Most stroke changes leave the segment
// vertices as they were, and then the last zone too.
class SegmentZones {
public:
    explicit SegmentZones(float firstClose) : segments_(firstClose), final_(VertexLevel::Segment) {
        tail_.size = 0;
    }

    void Change(StrokeChoice choice, const AcceptedVertex& old, const AcceptedVertex& now,
                LastZone& last) {
        IgnoreZones ignore;
        segments_.Change(choice, old, now);
        const SegmentTail& fresh = segments_.Fresh();
        const SegmentTail& tail = segments_.Tail();
        if (fresh.size == 0 && SameTail(tail)) {
            last = last_;
            return;
        }
        for (int32_t i = 0; i < fresh.size; ++i) {
            final_.Feed(fresh.vertices[i].bar, fresh.vertices[i].price, ignore);
        }
        ZoneStream known = final_;
        tail_.size = tail.size;
        for (int32_t i = 0; i < tail.size; ++i) {
            tail_.vertices[i] = tail.vertices[i];
            known.Feed(tail.vertices[i].bar, tail.vertices[i].price, ignore);
        }
        ReadLast(known, last_);
        last = last_;
    }

private:
    bool SameTail(const SegmentTail& tail) const {
        if (tail.size != tail_.size) return false;
        for (int32_t i = 0; i < tail.size; ++i) {
            if (!SameVertex(tail.vertices[i], tail_.vertices[i])) return false;
        }
        return true;
    }

    SegmentFollower segments_;
    ZoneStream final_;  // over the segment vertices kept for good
    SegmentTail tail_;  // the tail at the last change that changed the vertices
    LastZone last_{false, Zone{}};
};

// KnownZones: a record wherever a level's last zone changes.
struct ZoneLister {
    KnownZoneSink sink;
    void* context;
    bool strokes;
    bool segments;
    StrokeZones strokeZones;
    SegmentZones segmentZones;
    LastZone strokeLast{false, Zone{}};
    LastZone segmentLast{false, Zone{}};

    void Emit(int32_t knownBar, VertexLevel level, LastZone& before, const LastZone& now) {
        if (SameZone(before, now)) return;
        before = now;
        sink(context, KnownZone{knownBar, level, now.known, now.zone});
    }

    void Change(int32_t knownBar, StrokeChoice choice, const AcceptedVertex& old,
                const AcceptedVertex& now) {
        LastZone last;
        if (strokes) {
            strokeZones.Change(choice, old, now, last);
            Emit(knownBar, VertexLevel::Stroke, strokeLast, last);
        }
        if (segments) {
            segmentZones.Change(choice, old, now, last);
            Emit(knownBar, VertexLevel::Segment, segmentLast, last);
        }
    }

    void Through(int32_t) {}
};

// Formulas 12 and 13: each bar's close against the zone known then, written
// up to each change of the zone's top, bottom or being known with the zone
// before it, and up to each bar the pass has read past, so that the bars
// between are written in one loop however many stroke changes leave the
// zone as it was. Each bar's close is read right before its place is
// written, so `out` may be `close` (or `high` or `low`, which the pass has
// read by then).
template <typename Zones>
struct PlaceWriter {
    float* out;
    const float* close;
    int32_t next;  // first bar not yet written
    Zones zones;
    LastZone last;

    void FillTo(int32_t bar) {
        if (!last.known) {
            for (int32_t j = next; j < bar; ++j) {
                out[j] = 0.0f;
            }
        } else {
            // PlaceAgainst as arithmetic on the comparisons, without a
            // branch (a close is never both above the top and below the
            // bottom; a NaN close is neither, nor equal to itself).
            const float top = last.zone.top;
            const float bottom = last.zone.bottom;
            for (int32_t j = next; j < bar; ++j) {
                const float c = close[j];
                const int32_t place = 2 * static_cast<int32_t>(c == c) -
                                      static_cast<int32_t>(c > top) +
                                      static_cast<int32_t>(c < bottom);
                out[j] = static_cast<float>(place);
            }
        }
        next = bar;
    }

    void Change(int32_t knownBar, StrokeChoice choice, const AcceptedVertex& old,
                const AcceptedVertex& now) {
        LastZone zone;
        zones.Change(choice, old, now, zone);
        if (!SamePlaces(zone, last)) {
            FillTo(knownBar);
            last = zone;
        }
    }

    void Through(int32_t bar) { FillTo(bar); }
};

}  // namespace

void KnownZones(int32_t count, const float* high, const float* low, float firstClose,
                VertexLevels levels, KnownZoneSink sink, void* context) noexcept {
    const int32_t mask = static_cast<int32_t>(levels);
    ZoneLister lister{sink,
                      context,
                      (mask & static_cast<int32_t>(VertexLevels::Strokes)) != 0,
                      (mask & static_cast<int32_t>(VertexLevels::Segments)) != 0,
                      StrokeZones(),
                      SegmentZones(firstClose)};
    if (count <= 0 || (!lister.strokes && !lister.segments)) {
        return;
    }
    StreamStrokes(count, high, low, lister);
}

void KnownZonePlaces(int32_t count, float* out, const float* high, const float* low,
                     const float* close, VertexLevel level) noexcept {
    if (count <= 0) {
        return;
    }
    if (level == VertexLevel::Stroke) {
        PlaceWriter<StrokeZones> writer{out, close, 0, StrokeZones(), LastZone{false, Zone{}}};
        StreamStrokes(count, high, low, writer);
    } else {
        PlaceWriter<SegmentZones> writer{out, close, 0, SegmentZones(close[0]),
                                         LastZone{false, Zone{}}};
        StreamStrokes(count, high, low, writer);
    }
}

}  // namespace swingkit

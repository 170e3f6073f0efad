// The zones of a vertex series (VertexZones) and formulas 7 to 10 over them:
// the stroke zones from the series' own vertices, the segment zones from
// formula 3's pass over it, each vertex fed to a ZoneStream as it comes.
#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"
#include "segments/segment_pass.h"
#include "zones/zone_stream.h"

namespace swingkit {
namespace {

// Feeds each segment vertex that formula 3's pass keeps to the stream.
template <typename Ended>
struct SegmentFeed {
    ZoneStream& stream;
    Ended& ended;
    void Keep(const SegmentVertex& vertex) { stream.Feed(vertex.bar, vertex.price, ended); }
};

// Hands every zone of `level` to `zones` in bar order, the open one last.
// Each zone is handed on once the vertices after its last bar have been
// read, its open one after the whole series.
template <typename Zones>
void EachZone(int32_t count, const float* strokeVertices, VertexLevel level, Zones& zones) {
    ZoneStream stream(level);
    if (level == VertexLevel::Stroke) {
        ForEachVertex(strokeVertices, count,
                      [&](int32_t bar, float price) { stream.Feed(bar, price, zones); });
    } else {
        SegmentFeed<Zones> feed{stream, zones};
        StreamSegments(count, strokeVertices, feed);
    }
    Zone open;
    if (stream.OpenZone(open)) zones(open);
}

struct SinkZones {
    ZoneSink sink;
    void* context;
    void operator()(const Zone& zone) const { sink(context, zone); }
};

// Formulas 7 to 10: each zone's top or bottom over its bars, 0 between. A
// zone starts at or after the bar where the one before ends, and takes it.
struct ZoneFill {
    float* out;
    int32_t count;
    bool tops;
    int32_t next;  // first bar not yet written

    void Fill(int32_t end, float value) {
        for (int32_t j = next; j < end; ++j) {
            out[j] = value;
        }
        next = end;
    }

    void operator()(const Zone& zone) {
        if (zone.firstBar < next) next = zone.firstBar;
        Fill(zone.firstBar, 0.0f);
        Fill(zone.exit == ZoneExit::Open ? count : zone.lastBar + 1, tops ? zone.top : zone.bottom);
    }
};

void FillZones(int32_t count, float* out, const float* strokeVertices, VertexLevel level,
               bool tops) {
    if (count <= 0) {
        return;
    }
    ZoneFill fill{out, count, tops, 0};
    EachZone(count, strokeVertices, level, fill);
    fill.Fill(count, 0.0f);
}

}  // namespace

void VertexZones(int32_t count, const float* strokeVertices, VertexLevels levels, ZoneSink sink,
                 void* context) noexcept {
    if (count <= 0) {
        return;
    }
    const int32_t mask = static_cast<int32_t>(levels);
    SinkZones zones{sink, context};
    if ((mask & static_cast<int32_t>(VertexLevels::Strokes)) != 0) {
        EachZone(count, strokeVertices, VertexLevel::Stroke, zones);
    }
    if ((mask & static_cast<int32_t>(VertexLevels::Segments)) != 0) {
        EachZone(count, strokeVertices, VertexLevel::Segment, zones);
    }
}

void ZoneTops(int32_t count, float* out, const float* strokeVertices, VertexLevel level) noexcept {
    FillZones(count, out, strokeVertices, level, true);
}

void ZoneBottoms(int32_t count, float* out, const float* strokeVertices,
                 VertexLevel level) noexcept {
    FillZones(count, out, strokeVertices, level, false);
}

}  // namespace swingkit

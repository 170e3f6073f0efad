// The zones of a vertex series (VertexZones) and formulas 7 to 10 over them:
// the stroke zones from the series' own vertices, the segment zones from
// formula 3's pass over it, each vertex fed to a ZoneStream as it comes.
#include <cstdint>

#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"
#include "segments/segment_pass.h"
#include "simd/overlap.h"
#include "simd/sse2.h"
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

// Every vertex of the series, listed a stretch of kZoneStretchBars at a time, to
// `stream`, and after each stretch `settle(stream, end)`, every bar before
// `end` read. With kClear, `clear` is cleared over each stretch as it is
// listed, before its vertices are fed.
template <bool kClear, typename Ended, typename Settle>
void FeedStrokeVertices(int32_t count, const float* strokeVertices, ZoneStream& stream,
                        Ended& ended, Settle&& settle, float* clear) {
    int32_t bars[kZoneStretchBars + 3];
    for (int32_t first = 0; first < count; first += kZoneStretchBars) {
        const int32_t end = count - first > kZoneStretchBars ? first + kZoneStretchBars : count;
        const int32_t found = ListFewVertices<kClear>(strokeVertices, first, end, bars, clear);
        stream.FeedAt(bars, found, strokeVertices, ended);
        settle(stream, end);
    }
}

// Hands every zone of `level` to `zones` in bar order, the open one last.
// Each zone is handed on once the vertices after its last bar have been
// read, its open one after the whole series.
template <typename Zones>
void EachZone(int32_t count, const float* strokeVertices, VertexLevel level, Zones& zones) {
    ZoneStream stream(level);
    if (level == VertexLevel::Stroke) {
        FeedStrokeVertices<false>(
            count, strokeVertices, stream, zones, [](const ZoneStream&, int32_t) {}, nullptr);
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
// The bars up to a zone's last bar are written once it has ended; a zone
// still taking moves after kSettleBars more bars has its bars so far written
// then, so that a long zone is written while the stretches that hold it are
// still in cache.
constexpr int32_t kSettleBars = 4096;

struct ZoneFill {
    float* out;
    int32_t count;
    bool tops;
    bool cleared;  // every bar already holds 0 when the zones come to it
    int32_t next;  // first bar not yet written

    // Writes `value` to bars next .. end - 1 (none when end <= next).
    void Fill(int32_t end, float value) {
        int32_t j = next;
#if SWINGKIT_SSE2
        if (end - j >= 4) {
            // Four bars at a time; the last four overlap the ones before and
            // write them again.
            const __m128 values = _mm_set1_ps(value);
            for (; j + 4 < end; j += 4) {
                _mm_storeu_ps(out + j, values);
            }
            _mm_storeu_ps(out + end - 4, values);
            next = end;
            return;
        }
#endif
        for (; j < end; ++j) {
            out[j] = value;
        }
        next = end > next ? end : next;
    }

    // Bars next .. end - 1 outside any zone.
    void Zeros(int32_t end) {
        if (cleared) {
            next = end > next ? end : next;
        } else {
            Fill(end, 0.0f);
        }
    }

    float ValueOf(const Zone& zone) const { return tops ? zone.top : zone.bottom; }

    // The bars of `zone` from next (or its first bar) to end - 1, and 0
    // before them. Its first bar is written in any case: it may be the last
    // of the zone before, written already, which the later zone takes (next
    // lies at most one bar past a zone's first bar).
    void Take(const Zone& zone, int32_t end) {
        const float value = ValueOf(zone);
        out[zone.firstBar] = value;
        Zeros(zone.firstBar);
        Fill(end, value);
    }

    // An ended zone, or the open one at the end.
    void operator()(const Zone& zone) {
        Take(zone, zone.exit == ZoneExit::Open ? count : zone.lastBar + 1);
    }

    // The bars whose zone is decided (FirstUndecidedBar; every vertex still
    // to come at or after `readTo`), once there are kSettleBars of them.
    void Settle(const ZoneStream& stream, int32_t readTo) {
        const int32_t end = stream.FirstUndecidedBar(readTo);
        if (end - next < kSettleBars) {
            return;
        }
        Zone open;
        if (stream.OpenZone(open)) {
            Take(open, end);
        } else {
            Zeros(end);
        }
    }
};

void FillZones(int32_t count, float* out, const float* strokeVertices, VertexLevel level,
               bool tops) {
    if (count <= 0) {
        return;
    }
    ZoneStream stream(level);
    const auto settle = [](ZoneFill& fill) {
        return [&fill](const ZoneStream& s, int32_t end) { fill.Settle(s, end); };
    };
    if (level == VertexLevel::Stroke && !Overlap(out, count, strokeVertices, count)) {
        // Each stretch cleared as it is listed; the zones then write only
        // their own bars.
        ZoneFill fill{out, count, tops, true, 0};
        FeedStrokeVertices<true>(count, strokeVertices, stream, fill, settle(fill), out);
        Zone open;
        if (stream.OpenZone(open)) fill(open);
        return;
    }
    if (level == VertexLevel::Segment && !Overlap(out, count, strokeVertices, count)) {
        // The same for the segment zones: each stretch cleared as formula
        // 3's pass lists it, and the bars decided so far settled.
        ZoneFill fill{out, count, tops, true, 0};
        SegmentFeed<ZoneFill> feed{stream, fill};
        StreamSegments<VertexListOf<kZoneStretchBars>>(
            count, strokeVertices, feed,
            [&](VertexListOf<kZoneStretchBars>& list, const float* series, int32_t first,
                int32_t end) {
                // Segment vertices come long after their bars are read: no
                // bar is known to lie before every one still to come.
                fill.Settle(stream, 0);
                AppendFewVertices<true>(list, series, first, end, out);
            });
        Zone open;
        if (stream.OpenZone(open)) fill(open);
        return;
    }
    ZoneFill fill{out, count, tops, false, 0};
    if (level == VertexLevel::Stroke) {
        FeedStrokeVertices<false>(count, strokeVertices, stream, fill, settle(fill), nullptr);
    } else {
        SegmentFeed<ZoneFill> feed{stream, fill};
        StreamSegments(count, strokeVertices, feed);
    }
    Zone open;
    if (stream.OpenZone(open)) fill(open);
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

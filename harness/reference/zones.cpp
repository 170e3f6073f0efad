// The zones as their definition reads, over bar-sized working arrays: the
// moves listed first, then each zone found by looking ahead through them;
// the zones known at each bar by recomputing formulas 1 and 4 and the zones
// on every prefix of the chart.
#include <cmath>
#include <cstring>

#include "harness/reference/plain_formulas.h"
#include "harness/reference/work_array.h"

namespace swingkit::reference {
namespace {

struct Move {
    int32_t startBar, endBar;
    float low, high;
};

float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }

// The moves of a vertex series: the lines between consecutive vertices
// (values above 0), but not one from bar 0. Returns how many.
int32_t ListMoves(int32_t count, const float* series, Move* moves) {
    int32_t n = 0;
    int32_t from = -1;  // the bar of the vertex before
    for (int32_t b = 0; b < count; ++b) {
        if (!(series[b] > 0.0f)) continue;
        if (from > 0) {
            moves[n++] = Move{from, b, Min(series[from], series[b]), Max(series[from], series[b])};
        }
        from = b;
    }
    return n;
}

// The zones of `n` moves, in order.
void FindZones(const Move* m, int32_t n, VertexLevel level, ZoneSink sink, void* context) {
    int32_t k = 0;
    while (k + 2 < n) {
        const float top = Min(Min(m[k].high, m[k + 1].high), m[k + 2].high);
        const float bottom = Max(Max(m[k].low, m[k + 1].low), m[k + 2].low);
        if (!(top > bottom)) {
            ++k;
            continue;
        }
        // The moves that reach strictly inside, after the opening three.
        int32_t j = k + 3;
        while (j < n && m[j].low < top && m[j].high > bottom) ++j;
        // Its own moves: all of them while it takes the last move; else all
        // but the one before the move that did not return, unless that one
        // opened the zone.
        int32_t lastOwn;
        ZoneExit exit;
        if (j == n) {
            lastOwn = n - 1;
            exit = ZoneExit::Open;
        } else {
            lastOwn = j - 1 > k + 2 ? j - 2 : j - 1;
            exit = m[j].low >= top ? ZoneExit::Up : ZoneExit::Down;
        }
        Zone zone{level,     m[k].startBar, m[lastOwn].endBar, top, bottom,
                  m[k].high, m[k].low,      lastOwn - k + 1,   exit};
        for (int32_t i = k + 1; i <= lastOwn; ++i) {
            zone.high = Max(zone.high, m[i].high);
            zone.low = Min(zone.low, m[i].low);
        }
        sink(context, zone);
        if (j == n) return;
        k = j;  // the search goes on from the move that did not return
    }
}

bool ZonesOfSeries(int32_t count, const float* series, VertexLevel level, ZoneSink sink,
                   void* context) {
    WorkArray<Move> moves(count);
    if (!moves.Allocated()) return false;
    FindZones(moves.Data(), ListMoves(count, series, moves.Data()), level, sink, context);
    return true;
}

bool ZonesOfLevel(int32_t count, const float* strokeVertices, VertexLevel level, ZoneSink sink,
                  void* context) {
    if (level == VertexLevel::Stroke) {
        return ZonesOfSeries(count, strokeVertices, level, sink, context);
    }
    WorkArray<float> segments(count);
    return segments.Allocated() && SegmentVertices(count, segments.Data(), strokeVertices) &&
           ZonesOfSeries(count, segments.Data(), level, sink, context);
}

struct Fill {
    float* out;
    int32_t count;
    bool tops;
};

// Each zone's bars in order, so that a later zone takes a bar it shares.
void FillZone(void* context, const Zone& zone) {
    const Fill& fill = *static_cast<const Fill*>(context);
    const int32_t last = zone.exit == ZoneExit::Open ? fill.count - 1 : zone.lastBar;
    for (int32_t b = zone.firstBar; b <= last; ++b) {
        fill.out[b] = fill.tops ? zone.top : zone.bottom;
    }
}

bool FillZones(int32_t count, float* out, const float* strokeVertices, VertexLevel level,
               bool tops) {
    if (count <= 0) return true;
    WorkArray<float> filled(count);
    if (!filled.Allocated()) return false;
    for (int32_t b = 0; b < count; ++b) filled.Data()[b] = 0.0f;
    Fill fill{filled.Data(), count, tops};
    if (!ZonesOfLevel(count, strokeVertices, level, &FillZone, &fill)) return false;
    std::memcpy(out, filled.Data(), static_cast<std::size_t>(count) * sizeof(float));
    return true;
}

// The last zone handed over.
struct Last {
    bool known = false;
    Zone zone{};
};

void KeepLast(void* context, const Zone& zone) {
    Last& last = *static_cast<Last*>(context);
    last.known = true;
    last.zone = zone;
}

bool SameLast(const Last& a, const Last& b) {
    return a.known == b.known && std::memcmp(&a.zone, &b.zone, sizeof(Zone)) == 0;
}

// The last zone of each level of the chart cut after bar t, for each t.
class PrefixZones {
public:
    explicit PrefixZones(int32_t count) : strokes_(count), segments_(count) {}
    bool Allocated() const { return strokes_.Allocated() && segments_.Allocated(); }

    bool Compute(int32_t t, const float* high, const float* low, float firstClose, bool segments) {
        stroke_ = Last();
        segment_ = Last();
        const int32_t n = t + 1;
        if (!StrokeVertices(n, strokes_.Data(), high, low, firstClose) ||
            !ZonesOfSeries(n, strokes_.Data(), VertexLevel::Stroke, &KeepLast, &stroke_)) {
            return false;
        }
        return !segments ||
               (SegmentVertices(n, segments_.Data(), strokes_.Data()) &&
                ZonesOfSeries(n, segments_.Data(), VertexLevel::Segment, &KeepLast, &segment_));
    }

    const Last& Of(VertexLevel level) const {
        return level == VertexLevel::Stroke ? stroke_ : segment_;
    }

private:
    WorkArray<float> strokes_;
    WorkArray<float> segments_;
    Last stroke_, segment_;
};

}  // namespace

bool VertexZones(int32_t count, const float* strokeVertices, VertexLevels levels, ZoneSink sink,
                 void* context) noexcept {
    if (count <= 0) return true;
    const int32_t mask = static_cast<int32_t>(levels);
    if ((mask & static_cast<int32_t>(VertexLevels::Strokes)) != 0 &&
        !ZonesOfLevel(count, strokeVertices, VertexLevel::Stroke, sink, context)) {
        return false;
    }
    return (mask & static_cast<int32_t>(VertexLevels::Segments)) == 0 ||
           ZonesOfLevel(count, strokeVertices, VertexLevel::Segment, sink, context);
}

bool ZoneTops(int32_t count, float* out, const float* strokeVertices, VertexLevel level) noexcept {
    return FillZones(count, out, strokeVertices, level, true);
}

bool ZoneBottoms(int32_t count, float* out, const float* strokeVertices,
                 VertexLevel level) noexcept {
    return FillZones(count, out, strokeVertices, level, false);
}

bool StrokeVerticesAtPriceBars(int32_t count, float* out, const float* high, const float* low,
                               float firstClose) noexcept {
    if (count <= 0) return true;
    WorkArray<float> vertices(count);
    WorkArray<int32_t> priceBars(count);
    if (!vertices.Allocated() || !priceBars.Allocated() ||
        !StrokeVertices(count, vertices.Data(), high, low, firstClose) ||
        !StrokePriceBars(count, priceBars.Data(), high, low)) {
        return false;
    }
    for (int32_t b = 1; b < count; ++b) out[b] = 0.0f;
    for (int32_t b = 1; b < count; ++b) {
        if (priceBars.Data()[b] >= 0) out[priceBars.Data()[b]] = vertices.Data()[b];
    }
    std::memcpy(&out[0], &firstClose, sizeof(float));
    return true;
}

bool KnownZones(int32_t count, const float* high, const float* low, float firstClose,
                VertexLevels levels, KnownZoneSink sink, void* context) noexcept {
    if (count <= 0) return true;
    const int32_t mask = static_cast<int32_t>(levels);
    const bool strokes = (mask & static_cast<int32_t>(VertexLevels::Strokes)) != 0;
    const bool segments = (mask & static_cast<int32_t>(VertexLevels::Segments)) != 0;
    PrefixZones prefix(count);
    if (!prefix.Allocated()) return false;
    Last stroke, segment;  // known at t - 1: none before bar 0
    for (int32_t t = 0; t < count; ++t) {
        if (!prefix.Compute(t, high, low, firstClose, segments)) return false;
        const struct {
            bool wanted;
            VertexLevel level;
            Last& before;
        } levelsAsked[] = {{strokes, VertexLevel::Stroke, stroke},
                           {segments, VertexLevel::Segment, segment}};
        for (const auto& l : levelsAsked) {
            const Last& now = prefix.Of(l.level);
            if (!l.wanted || SameLast(now, l.before)) continue;
            l.before = now;
            sink(context, KnownZone{t, l.level, now.known, now.zone});
        }
    }
    return true;
}

bool KnownZonePlaces(int32_t count, float* out, const float* high, const float* low,
                     const float* close, VertexLevel level) noexcept {
    if (count <= 0) return true;
    PrefixZones prefix(count);
    WorkArray<float> places(count);
    if (!prefix.Allocated() || !places.Allocated()) return false;
    for (int32_t t = 0; t < count; ++t) {
        if (!prefix.Compute(t, high, low, close[0], level == VertexLevel::Segment)) return false;
        const Last& last = prefix.Of(level);
        const float c = close[t];
        float place = 0.0f;  // no zone known, or the close is NaN
        if (last.known && !std::isnan(c)) {
            place = c > last.zone.top ? 1.0f : c < last.zone.bottom ? 3.0f : 2.0f;
        }
        places.Data()[t] = place;
    }
    std::memcpy(out, places.Data(), static_cast<std::size_t>(count) * sizeof(float));
    return true;
}

}  // namespace swingkit::reference

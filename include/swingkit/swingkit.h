// swingkit: the swing structure of a price chart.
//
// Strokes join alternating tops and bottoms found after bars that lie inside
// one another have been merged; segments are larger swings found among the
// strokes. Every call is a plain function over arrays of `count` 32-bit
// floats, one value per bar in bar order. Prices are compared and copied bit
// for bit; the only arithmetic is the interpolation of lines, each operation
// rounded to 32 bits on its own, so every build gives the same bits.
//
// Vertex series: 0 means no vertex at that bar; a value above 0 is the price
// of the vertex there (0, -0, negative values and NaN are no vertices).
//
// Every call does nothing when `count` is 0 or less, reads and writes
// nothing past `count`, never changes an input, keeps no state and throws
// nothing. No call allocates memory: each works in one pass with a few
// kilobytes of stack at most, so none can fail, on a large chart too. Outputs
// must not overlap the inputs, except that formulas 2, 3 and 7 to 10 may
// write over their vertex series, formulas 5 and 6 over `high` or `low`,
// and formulas 12 and 13 over `high`, `low` or `close` (formulas 1 and 11
// write bars before they read them, so their `out` must not be `high` or
// `low`). Calls on different threads do not interfere as long as they
// write different outputs.
#pragma once

#include <cstdint>
#include <type_traits>

namespace swingkit {

// Kind of a stroke vertex or a segment vertex.
enum class VertexKind : int32_t { None = 0, Top = 1, Bottom = 2 };

// Stroke vertices (formula 1) of bars with highs `high` and lows `low`.
// Every bar of `out` is written: the price of each stroke vertex at its bar (a
// top's high, a bottom's low, copied bit for bit), `firstClose` at bar 0
// (copied bit for bit, whatever it holds), 0 elsewhere. Tops and bottoms
// alternate. When `kinds` is not null, every entry of it is written too: Top
// or Bottom at each stroke vertex, None elsewhere, bar 0 included.
void StrokeVertices(int32_t count, float* out, const float* high, const float* low,
                    float firstClose, VertexKind* kinds = nullptr) noexcept;

// Vertex line (formula 2): straight lines through the vertices of
// `vertices`, written into `out` from the first vertex through the last;
// each vertex's bar gets its own value, bit for bit, and every other bar of
// `out` keeps what it held.
void VertexLine(int32_t count, float* out, const float* vertices) noexcept;

// Segment vertices of a stroke-vertex series as StrokeVertices writes it:
// the segment turning points that survive filtering, before they are joined.
// Every bar of `out` is written: the vertex's price (bit for bit that of
// `strokeVertices` at its bar) or 0. When `kinds` is not null, every entry of
// it is written: Top or Bottom at each segment vertex, None elsewhere.
void SegmentVertices(int32_t count, float* out, const float* strokeVertices,
                     VertexKind* kinds = nullptr) noexcept;

// Segment line (formula 3): the segment vertices joined by straight lines.
// Every bar of `out` is written; bars before the first and after the last
// segment vertex hold 0.
void SegmentLine(int32_t count, float* out, const float* strokeVertices) noexcept;

// ---- What the lines knew at each bar ----------------------------------------
//
// The lines "known at bar t" are those of the chart cut after bar t (bars 0
// to t only), bit for bit: what a consumer saw on the evening of bar t.
//
// Strokes. A turning point at a merged bar is decided as soon as the next
// merged bar opens, merged bars before the last never change, and only the
// last accepted vertex can be replaced. So the stroke vertices known at t
// are those known at t - 1, or those with one vertex added, or those with
// the last vertex replaced by one of its kind that goes at least as far
// (the vertex moves). A stroke vertex becomes known at the bar after its
// own, the bar that opens the next merged bar; every vertex but the last is
// final.
//
// Segments. The segment vertices known at t are those of formula 3 over the
// stroke-vertex series known at t (bar 0 holding the first close), so they
// change only at a bar where the stroke vertices change. Formula 3 decides
// a segment turning point at stroke vertex s from vertices s - 3 to s + 3,
// so only the decision three vertices before the last stroke vertex reads
// a vertex that can still move. What can change is the tail: the segment
// vertex that the filter holds as its reference (a later one may remove
// it), the written turning points that a later one of their kind can still
// clear, the turning point held pending until one of the other kind
// confirms it, and the vertices that the last stroke vertex decides. Every
// segment vertex before the reference was followed, three or more strokes
// on, by one of the other kind among final strokes and never changes again.
// A segment vertex can be withdrawn (removed with nothing added), and one
// can appear before an earlier-added one (a pending turning point that a
// later one confirms).

// A change of the known vertices of one level at one bar.
enum class VertexLevel : int32_t { Stroke = 1, Segment = 2 };
enum class VertexChange : int32_t { Removed = 0, Added = 1 };

struct VertexEvent {
    int32_t knownBar;  // the last bar of the chart as it was when the change was seen
    VertexLevel level;
    VertexChange change;
    int32_t bar;      // the bar the vertex stands at
    VertexKind kind;  // Top or Bottom
    float price;      // its price, bit for bit that of the formula's output
};

// Which levels VertexEvents lists.
enum class VertexLevels : int32_t { Strokes = 1, Segments = 2, All = 3 };

// Receives each event; must not throw.
using VertexEventSink = void (*)(void* context, const VertexEvent& event);

// Every change of the stroke vertices (formula 1) and of the segment
// vertices (formula 3 over formula 1's output, bar 0 holding `firstClose`)
// from one bar to the next, for the levels asked: for each bar t at which
// the vertices known at t differ from those known at t - 1 (none before bar
// 0), the vertices removed and those added. A vertex that moves is a removal
// and an addition of the same kind at the same t. Events come in order of
// knownBar; within one bar strokes before segments, and within a level the
// removals, then the additions, each in bar order. Applying the events up to
// t to an empty list gives the vertices known at t. One pass over the bars;
// the segments are followed with a few records of state, nothing allocated.
void VertexEvents(int32_t count, const float* high, const float* low, float firstClose,
                  VertexLevels levels, VertexEventSink sink, void* context) noexcept;

// VertexEvents with any callable taking (const VertexEvent&) that does not throw.
template <typename Receive>
void VertexEvents(int32_t count, const float* high, const float* low, float firstClose,
                  VertexLevels levels, Receive&& receive) noexcept {
    using Callable = typename std::remove_reference<Receive>::type;
    VertexEvents(
        count, high, low, firstClose, levels,
        [](void* context, const VertexEvent& event) { (*static_cast<Callable*>(context))(event); },
        const_cast<void*>(static_cast<const void*>(&receive)));
}

// The kind of the last stroke vertex known at each bar (formula 5): `out`[t]
// is 1 (top), 2 (bottom) or 0 (none known yet) for the chart cut after bar
// t, so it depends on bars 0 to t only and changes where a new top or bottom
// becomes known. Every bar of `out` is written; `out` may be `high` or `low`
// itself.
void KnownStrokeKinds(int32_t count, float* out, const float* high, const float* low) noexcept;

// The same for the last segment vertex (formula 6), of formula 3 over the
// stroke vertices known at each bar, bar 0 holding `firstClose`; `out` may
// be `high` or `low` itself here too.
void KnownSegmentKinds(int32_t count, float* out, const float* high, const float* low,
                       float firstClose) noexcept;

// For each stroke vertex (formula 1), the bar its price came from: the bar
// of its merged run whose high (a top) or low (a bottom) the run copied,
// where the vertex stands at the run's last bar. `priceBars` gets it at each
// stroke vertex's bar and -1 at every other bar.
void StrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                     const float* low) noexcept;

// The same for every stroke vertex known at some bar (VertexEvents' stroke
// vertices, those a later one replaced included): at each bar where the
// chart cut after some bar has a stroke vertex, the bar its price came from
// there, and -1 at every other bar. A vertex's merged run is the same in
// every chart cut after its bar, so each such bar has one price bar.
void KnownStrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                          const float* low) noexcept;

// Formula 1's vertices each at the bar its price came from (formula 11):
// every bar of `out` is written, `firstClose` at bar 0 (bit for bit), each
// stroke vertex's price at its StrokePriceBars bar, 0 elsewhere. Formula 2
// over it draws the stroke line through the candles' own highs and lows.
void StrokeVerticesAtPriceBars(int32_t count, float* out, const float* high, const float* low,
                               float firstClose) noexcept;

// ---- Zones -------------------------------------------------------------------
//
// The price ranges that the moves of one level keep returning to.
//
// Moves. The moves of a vertex series are the lines between its consecutive
// vertices; a line that starts at bar 0 (formula 1's first close) is no
// move. A move's low and high are the lower and the higher of its two
// vertex prices.
//
// Opening. From the first move on: where moves k, k + 1 and k + 2 exist and
// the lowest of their highs (the zone's top) lies strictly above the
// highest of their lows (its bottom), a zone opens with these three moves;
// otherwise the search tries move k + 1.
//
// Extending and ending. The zone takes each next move that reaches strictly
// inside it (its low below the top and its high above the bottom); top and
// bottom stay as the three opening moves set them. At the first next move
// that does not (it lies wholly at or above the top: exit Up; at or below
// the bottom: Down), the zone has ended: the move before that one left it
// and is not the zone's own, unless it is one of the three that opened it.
// The search for the next zone goes on from the move that did not return,
// so a zone can start at the bar where the one before ends.
//
// A zone that still takes the last move is open (exit Open), and all its
// moves are its own. Every price of a zone is a vertex's own float, bit for
// bit: they are compared, never computed.

enum class ZoneExit : int32_t { Open = 0, Up = 1, Down = 2 };

struct Zone {
    VertexLevel level;
    int32_t firstBar;  // where its first move starts
    int32_t lastBar;   // where its last own move ends
    float top;         // the lowest high of the three moves that opened it
    float bottom;      // the highest low of those three
    float high;        // the highest high of its own moves
    float low;         // the lowest low of its own moves
    int32_t moves;     // how many moves are its own: 3 or more
    ZoneExit exit;
};

// Receives each zone; must not throw.
using ZoneSink = void (*)(void* context, const Zone& zone);

// The zones of the levels asked, strokes first, each level in bar order:
// level Stroke, those of the moves of `strokeVertices` itself (formula 1's
// output, or any vertex series); level Segment, those of its segment
// vertices (SegmentVertices, formula 4, over it). One pass over the series
// for each level, nothing allocated.
void VertexZones(int32_t count, const float* strokeVertices, VertexLevels levels, ZoneSink sink,
                 void* context) noexcept;

// VertexZones with any callable taking (const Zone&) that does not throw.
template <typename Receive>
void VertexZones(int32_t count, const float* strokeVertices, VertexLevels levels,
                 Receive&& receive) noexcept {
    using Callable = typename std::remove_reference<Receive>::type;
    VertexZones(
        count, strokeVertices, levels,
        [](void* context, const Zone& zone) { (*static_cast<Callable*>(context))(zone); },
        const_cast<void*>(static_cast<const void*>(&receive)));
}

// Formulas 7 to 10: over each zone of `level` of `strokeVertices`
// (VertexZones), from its first bar to its last (an open zone: to the last
// bar of the chart), its top (ZoneTops: formulas 7 and 9) or its bottom
// (ZoneBottoms: 8 and 10); 0 elsewhere. A zone that starts at the bar where
// the one before ends takes that bar. Every bar of `out` is written; `out`
// may be `strokeVertices` itself.
void ZoneTops(int32_t count, float* out, const float* strokeVertices, VertexLevel level) noexcept;
void ZoneBottoms(int32_t count, float* out, const float* strokeVertices,
                 VertexLevel level) noexcept;

// Where a close stands against a zone: Above its top, Inside (bottom <=
// close <= top), Below its bottom, or None for a NaN close.
enum class ZonePlace : int32_t { None = 0, Above = 1, Inside = 2, Below = 3 };

inline ZonePlace PlaceAgainst(const Zone& zone, float close) noexcept {
    if (close > zone.top) return ZonePlace::Above;
    if (close < zone.bottom) return ZonePlace::Below;
    return close == close ? ZonePlace::Inside : ZonePlace::None;
}

// The last zone of one level known from bar `knownBar` on: the last zone of
// the chart cut after that bar (formula 1 over bars 0 to knownBar, and for
// segments formula 4 over that, bar 0 holding the first close), until the
// level's next record.
struct KnownZone {
    int32_t knownBar;
    VertexLevel level;
    bool known;  // false: no zone of the level is known (`zone` is all zeros)
    Zone zone;
};

// Receives each record; must not throw.
using KnownZoneSink = void (*)(void* context, const KnownZone& known);

// For the levels asked, a record at each bar t where the last zone known
// differs from the one known at t - 1 (none before bar 0) in any field, in
// order of knownBar, strokes before segments within one bar; applying them
// up to t gives the last zone of each level known at t. The last zone
// changes only at a bar where the stroke vertices do: it grows, ends (or,
// when the last stroke vertex moves further, is open again) or gives way to
// a later one; a segment zone can also give way to an earlier one or to
// none as the segment tail changes, and so can a stroke zone when the last
// stroke vertex moves to a price of 0 or below (no vertex of the series).
// One pass over the bars, nothing allocated.
void KnownZones(int32_t count, const float* high, const float* low, float firstClose,
                VertexLevels levels, KnownZoneSink sink, void* context) noexcept;

// KnownZones with any callable taking (const KnownZone&) that does not throw.
template <typename Receive>
void KnownZones(int32_t count, const float* high, const float* low, float firstClose,
                VertexLevels levels, Receive&& receive) noexcept {
    using Callable = typename std::remove_reference<Receive>::type;
    KnownZones(
        count, high, low, firstClose, levels,
        [](void* context, const KnownZone& known) { (*static_cast<Callable*>(context))(known); },
        const_cast<void*>(static_cast<const void*>(&receive)));
}

// Formulas 12 (level Stroke) and 13 (Segment): `out`[t] is the ZonePlace of
// `close`[t] against the last zone of `level` known at bar t (KnownZones,
// `close`[0] being the first close), 0 while none is known. It depends on
// bars 0 to t only: it never repaints. Every bar of `out` is written; `out`
// may be `high`, `low` or `close` itself.
void KnownZonePlaces(int32_t count, float* out, const float* high, const float* low,
                     const float* close, VertexLevel level) noexcept;

}  // namespace swingkit

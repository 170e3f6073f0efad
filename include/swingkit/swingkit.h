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
// must not overlap the inputs, except that formulas 2 and 3 may write over
// their vertex series (formula 1 writes bars before it reads them, so `out`
// must not be `high` or `low`). Calls on
// different threads do not interfere as long as they write different outputs.
#pragma once

#include <cstdint>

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

}  // namespace swingkit

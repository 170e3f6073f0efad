// The plain formulas: each step of a formula runs over the whole chart into
// bar-sized working arrays before the next one starts, exactly as the steps
// are written (MergeBars, then SelectStrokeVertices; BuildStrokeList, then
// FindSegmentTurningPoints, FilterSegmentVertices and the join). They are
// the references that the formula core is compared with bit for bit; their
// signatures and results are those of include/swingkit/swingkit.h, except
// that formulas 1 and 3 allocate and each returns false when it cannot (and
// true otherwise).
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

namespace swingkit::reference {

bool StrokeVertices(int32_t count, float* out, const float* high, const float* low,
                    float firstClose, VertexKind* kinds = nullptr) noexcept;
bool VertexLine(int32_t count, float* out, const float* vertices) noexcept;
bool SegmentVertices(int32_t count, float* out, const float* strokeVertices,
                     VertexKind* kinds = nullptr) noexcept;
bool SegmentLine(int32_t count, float* out, const float* strokeVertices) noexcept;

// What the lines knew at each bar, by recomputing formulas 1 and 3 on every
// prefix of the chart (bars 0 to t for each t) and comparing each result
// with the one before.
bool VertexEvents(int32_t count, const float* high, const float* low, float firstClose,
                  VertexLevels levels, VertexEventSink sink, void* context) noexcept;
bool KnownStrokeKinds(int32_t count, float* out, const float* high, const float* low) noexcept;
bool KnownSegmentKinds(int32_t count, float* out, const float* high, const float* low,
                       float firstClose) noexcept;
// From the merge's record of where each merged bar's prices were copied from.
bool StrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                     const float* low) noexcept;
// StrokePriceBars of every prefix, each vertex's entry kept.
bool KnownStrokePriceBars(int32_t count, int32_t* priceBars, const float* high,
                          const float* low) noexcept;
bool StrokeVerticesAtPriceBars(int32_t count, float* out, const float* high, const float* low,
                               float firstClose) noexcept;

// The zones as their definition reads: the moves of the whole series listed
// first, each zone then found by looking ahead through them; the segment
// zones over the plain SegmentVertices.
bool VertexZones(int32_t count, const float* strokeVertices, VertexLevels levels, ZoneSink sink,
                 void* context) noexcept;
bool ZoneTops(int32_t count, float* out, const float* strokeVertices, VertexLevel level) noexcept;
bool ZoneBottoms(int32_t count, float* out, const float* strokeVertices,
                 VertexLevel level) noexcept;
// By recomputing formulas 1 and 4 and the zones on every prefix.
bool KnownZones(int32_t count, const float* high, const float* low, float firstClose,
                VertexLevels levels, KnownZoneSink sink, void* context) noexcept;
bool KnownZonePlaces(int32_t count, float* out, const float* high, const float* low,
                     const float* close, VertexLevel level) noexcept;

}  // namespace swingkit::reference

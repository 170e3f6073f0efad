// The stroke list (BuildStrokeList), streamed: stroke k runs from vertex k to
// vertex k + 1 of the series, so the list is kept as the vertices themselves
// (bar and price), a stretch of the series at a time, with the last few of
// the stretches before: the turning-point test looks five strokes back. A
// stroke's low and high are the lower and higher of its two prices, and it
// is rising when its end price lies strictly above its start price.
#pragma once

#include <cstdint>

#include "lines/vertex_scan.h"

namespace swingkit {

// Vertices carried over from one stretch to the next.
constexpr int32_t kCarriedVertices = 6;

// The list for stretches of at most kBars bars.
template <int32_t kBars>
struct VertexListOf {
    static constexpr int32_t kStretchBars = kBars;
    // Entries 0 .. size - 1, the carried ones first; four entries of padding
    // for the four-lane test.
    int32_t bar[kCarriedVertices + kBars + 4];
    float price[kCarriedVertices + kBars + 4];
    int32_t size;
    int32_t firstPos;  // vertex position (in the whole series) of entry 0
};

// Formula 3's, for stretches of kScanBars.
using VertexList = VertexListOf<kScanBars>;

// Appends the vertices of series[first .. end - 1].
template <typename List>
inline void AppendVertices(List& list, const float* series, int32_t first, int32_t end) {
    const int32_t found = ListVertices(series, first, end, list.bar + list.size);
    for (int32_t k = list.size; k < list.size + found; ++k) {
        list.price[k] = series[list.bar[k]];
    }
    list.size += found;
}

// AppendVertices by ListFewVertices, for a series whose vertices are few;
// with kClear, clearing clear[first .. end - 1] on the way.
template <bool kClear, typename List>
inline void AppendFewVertices(List& list, const float* series, int32_t first, int32_t end,
                              float* clear) {
    const int32_t found = ListFewVertices<kClear>(series, first, end, list.bar + list.size, clear);
    for (int32_t k = list.size; k < list.size + found; ++k) {
        list.price[k] = series[list.bar[k]];
    }
    list.size += found;
}

// Keeps the last kCarriedVertices entries (or all, when fewer).
template <typename List>
inline void CarryVertices(List& list) {
    const int32_t keep = list.size < kCarriedVertices ? list.size : kCarriedVertices;
    const int32_t from = list.size - keep;
    for (int32_t k = 0; k < keep; ++k) {
        list.bar[k] = list.bar[from + k];
        list.price[k] = list.price[from + k];
    }
    list.firstPos += from;
    list.size = keep;
}

// The high and low of the stroke from price `start` to price `end`, as the
// plain list records them: the end price when it lies strictly above the
// start price, else the start price (the other way round for the low).
inline float StrokeHigh(float start, float end) { return end > start ? end : start; }
inline float StrokeLow(float start, float end) { return end > start ? start : end; }

}  // namespace swingkit

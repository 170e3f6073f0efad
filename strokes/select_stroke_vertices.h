// Stroke vertices (SelectStrokeVertices), streamed: the turning-point test
// and the choice of vertices run over each block of merged bars that the
// merge hands on. StrokeVertices itself is declared in the public header.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "simd/bits.h"
#include "simd/sse2.h"
#include "strokes/merge_bars.h"

namespace swingkit {

// A stroke vertex as the choice of vertices accepted it, with its merged
// bar; the last one is the selection's state across blocks.
struct AcceptedVertex {
    VertexKind kind;   // None until the first vertex is accepted
    int32_t pos;       // merged-bar position of its merged bar
    int32_t startBar;  // first bar of its merged bar
    int32_t bar;       // the bar it stands at in `out`
    float price;
};

// Tops and bottoms among the merged bars of one block, as list entries. A
// turning point is a top exactly when its high lies above the next one's.
struct TurningPoints {
    int32_t entry[kListSize + 4];  // the test writes three lanes past the count
    int32_t size;
};

// Turning-point test: every entry with both neighbours in the list (entries
// 1 .. size - 2) is a top if its high and low both lie strictly above those
// of both neighbours, a bottom if strictly below. The list's padding lanes
// are overwritten.
void FindTurningPoints(MergedList& list, TurningPoints& points);

// What the choice of vertices does with one turning point.
enum class StrokeChoice : int32_t { Ignored, Accepted, Replaced };

// The choice of vertices for the turning point at list entry j. The first
// one is accepted; one of the last vertex's kind replaces it when it goes at
// least as far; one of the other kind is accepted four merged bars on, or
// three when they span at least four bars. `last` becomes the new last
// vertex when the turning point is accepted or replaces it.
inline StrokeChoice ChooseVertex(const MergedList& list, int32_t j, AcceptedVertex& last) {
    const VertexKind kind = list.high[j] > list.high[j + 1] ? VertexKind::Top : VertexKind::Bottom;
    const int32_t p = list.firstPos + j;
    const int32_t e = list.startBar[j + 1] - 1;  // the last bar of its run
    const float v = kind == VertexKind::Top ? list.high[j] : list.low[j];
    StrokeChoice choice;
    if (last.kind == VertexKind::None) {
        choice = StrokeChoice::Accepted;
    } else if (kind == last.kind) {
        const bool further = kind == VertexKind::Top ? v >= last.price : last.price >= v;
        choice = further ? StrokeChoice::Replaced : StrokeChoice::Ignored;
    } else {
        const int32_t d = p - last.pos;
        const bool accept = d >= 4 || (d == 3 && e - last.startBar >= 4);
        choice = accept ? StrokeChoice::Accepted : StrokeChoice::Ignored;
    }
    if (choice != StrokeChoice::Ignored) {
        last = AcceptedVertex{kind, p, list.startBar[j], e, v};
    }
    return choice;
}

// SelectStrokeVertices for the entries of `list` that have both neighbours
// in it: the turning-point test, then the choice of vertices, which writes
// `out` (and `kinds` when not null) in the order of the plain selection. The
// list's padding lanes are overwritten.
void SelectStrokeVertices(MergedList& list, AcceptedVertex& last, float* out, VertexKind* kinds);

// The bar whose high (a top) or low (a bottom) the vertex's merged run
// copied. A run's price is replaced only by a strictly higher or lower one
// (or never, with no direction), so it is the first bar of the run whose
// price equals it: the plain search, PriceBar's reference.
inline int32_t PriceBarBySearch(const AcceptedVertex& vertex, const float* high, const float* low) {
    const float* prices = vertex.kind == VertexKind::Top ? high : low;
    int32_t b = vertex.startBar;
    while (b < vertex.bar && !(prices[b] == vertex.price)) {
        ++b;
    }
    return b;
}

// PriceBarBySearch. With SSE2, four bars are compared at once: those of a
// run longer than four bars four at a time from its first, then the last
// four through the vertex's bar, the lanes before the bars not yet compared
// masked off, without a branch on the prices (most runs are a few bars,
// and a search's exit would be mispredicted). Reads no bar outside the run
// and the three before its last.
inline int32_t PriceBar(const AcceptedVertex& vertex, const float* high, const float* low) {
#if SWINGKIT_SSE2
    if (vertex.bar >= 3) {
        const float* prices = vertex.kind == VertexKind::Top ? high : low;
        const __m128 price = _mm_set1_ps(vertex.price);
        int32_t b = vertex.startBar;
        for (; vertex.bar - b >= 4; b += 4) {
            const int32_t equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(prices + b), price));
            if (equal != 0) return b + LowestSetBit(static_cast<uint32_t>(equal));
        }
        // Bars b .. vertex.bar, one to four of them, as the last lanes of
        // the four through vertex.bar; one of them holds the price.
        const int32_t last4 = vertex.bar - 3;
        const int32_t equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(prices + last4), price)) &
                              (15 << (b - last4));
        return last4 + LowestSetBit(static_cast<uint32_t>(equal | 8));
    }
#endif
    return PriceBarBySearch(vertex, high, low);
}

// The bars and where the last vertex's price came from, for the selection
// that writes each vertex at its price bar (formula 11).
struct PriceBarState {
    const float* high;
    const float* low;
    int32_t lastPriceBar;  // of the last accepted vertex
};

// SelectStrokeVertices with each vertex written at its PriceBar, a replaced
// vertex's price bar back to 0 first.
void SelectStrokeVerticesAtPriceBars(MergedList& list, AcceptedVertex& last, PriceBarState& state,
                                     float* out);

}  // namespace swingkit

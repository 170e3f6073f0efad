#include "strokes/select_stroke_vertices.h"
#include "simd/lanes.h"
#include "simd/sse2.h"

namespace swingkit {

// With SSE2, four merged bars at a time. The comparisons are made in the
// form of the rules, so NaN prices make neither a top nor a bottom.
void FindTurningPoints(MergedList& list, TurningPoints& points) {
    int32_t size = 0;
    const int32_t last = list.size - 2;  // the last entry with two neighbours
#if SWINGKIT_SSE2
    // Lanes past the end compare zeros and are dropped.
    for (int32_t i = 0; i < 4; ++i) {
        list.high[list.size + i] = 0.0f;
        list.low[list.size + i] = 0.0f;
    }
    for (int32_t j = 1; j <= last; j += 4) {
        const __m128 ah = _mm_loadu_ps(list.high + j - 1), al = _mm_loadu_ps(list.low + j - 1);
        const __m128 bh = _mm_loadu_ps(list.high + j), bl = _mm_loadu_ps(list.low + j);
        const __m128 ch = _mm_loadu_ps(list.high + j + 1), cl = _mm_loadu_ps(list.low + j + 1);
        const __m128 top = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(ch, bh), _mm_cmplt_ps(cl, bl)),
                                      _mm_and_ps(_mm_cmplt_ps(ah, bh), _mm_cmplt_ps(al, bl)));
        const __m128 bottom = _mm_and_ps(_mm_and_ps(_mm_cmplt_ps(bh, ch), _mm_cmplt_ps(bl, cl)),
                                         _mm_and_ps(_mm_cmplt_ps(bh, ah), _mm_cmplt_ps(bl, al)));
        const int32_t lanes = last - j + 1 < 4 ? last - j + 1 : 4;
        const int32_t either = _mm_movemask_ps(_mm_or_ps(top, bottom)) & ((1 << lanes) - 1);
        size = AppendSetLanes(points.entry, size, j, either);
    }
#else
    for (int32_t j = 1; j <= last; ++j) {
        const float ah = list.high[j - 1], al = list.low[j - 1];
        const float bh = list.high[j], bl = list.low[j];
        const float ch = list.high[j + 1], cl = list.low[j + 1];
        const bool top = bh > ch && bl > cl && bh > ah && bl > al;
        const bool bottom = ch > bh && cl > bl && ah > bh && al > bl;
        if (top || bottom) {
            points.entry[size] = j;
            ++size;
        }
    }
#endif
    points.size = size;
}

namespace {

// The choice of vertices over the turning points in order, writing `out`
// (and `kinds`): a replaced vertex's bar back to 0 first; with `atPriceBars`
// each vertex at its price bar instead of its own. (The same choice made
// with bit masks instead of branches measured about 10% slower overall:
// only some merged bars are turning points, and the masks cost every one of
// them.)
template <bool kWithKinds, bool kAtPriceBars>
void ChooseVertices(const MergedList& list, const TurningPoints& points, AcceptedVertex& last,
                    float* out, VertexKind* kinds, PriceBarState* atPriceBars) {
    for (int32_t t = 0; t < points.size; ++t) {
        const int32_t oldBar = kAtPriceBars ? atPriceBars->lastPriceBar : last.bar;
        const StrokeChoice choice = ChooseVertex(list, points.entry[t], last);
        if (choice == StrokeChoice::Ignored) {
            continue;
        }
        if (choice == StrokeChoice::Replaced) {
            out[oldBar] = 0.0f;
            if (kWithKinds) {
                kinds[oldBar] = VertexKind::None;
            }
        }
        int32_t bar = last.bar;
        if (kAtPriceBars) {
            bar = PriceBar(last, atPriceBars->high, atPriceBars->low);
            atPriceBars->lastPriceBar = bar;
        }
        out[bar] = last.price;
        if (kWithKinds) {
            kinds[bar] = last.kind;
        }
    }
}

}  // namespace

void SelectStrokeVertices(MergedList& list, AcceptedVertex& last, float* out, VertexKind* kinds) {
    TurningPoints points;
    FindTurningPoints(list, points);
    if (kinds != nullptr) {
        ChooseVertices<true, false>(list, points, last, out, kinds, nullptr);
    } else {
        ChooseVertices<false, false>(list, points, last, out, nullptr, nullptr);
    }
}

void SelectStrokeVerticesAtPriceBars(MergedList& list, AcceptedVertex& last, PriceBarState& state,
                                     float* out) {
    TurningPoints points;
    FindTurningPoints(list, points);
    ChooseVertices<false, true>(list, points, last, out, nullptr, &state);
}

}  // namespace swingkit

// Segment turning points (FindSegmentTurningPoints), streamed. The candidate
// test of each stroke position runs on four positions at a time without a
// branch (FindCandidates); the rest of the step, which keeps state, runs
// only on the candidates (RecordTurningPoint). The vertices it writes wait
// in a short queue, in bar order, until no later position can clear them.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "segments/stroke_list.h"
#include "simd/lanes.h"
#include "simd/sse2.h"

namespace swingkit {

// A segment vertex: its bar, its stroke position (the distance measure of
// the filter), its price and kind.
struct SegmentVertex {
    int32_t bar;
    int32_t strokePos;
    float price;
    VertexKind kind;
};

// Vertices written by the turning-point step that the filter has not taken
// yet, in bar order. The step can still clear the last recorded turning
// point and write a pending one at its bar, behind at most one vertex
// written directly after it; every vertex before the last recorded turning
// point's bar is final.
struct WrittenVertices {
    SegmentVertex vertices[4];
    int32_t size;
};

inline void WriteVertex(WrittenVertices& written, const SegmentVertex& vertex) {
    int32_t at = written.size;
    while (at > 0 && written.vertices[at - 1].bar > vertex.bar) {
        written.vertices[at] = written.vertices[at - 1];
        --at;
    }
    written.vertices[at] = vertex;
    ++written.size;
}

inline void RemoveAt(WrittenVertices& written, int32_t at) {
    for (int32_t k = at + 1; k < written.size; ++k) {
        written.vertices[k - 1] = written.vertices[k];
    }
    --written.size;
}

inline void ClearVertex(WrittenVertices& written, int32_t bar) {
    for (int32_t i = 0; i < written.size; ++i) {
        if (written.vertices[i].bar == bar) {
            RemoveAt(written, i);
            return;
        }
    }
}

// The last segment turning point recorded.
struct LastTurningPoint {
    int32_t bar;
    int32_t strokePos;
    float price;
    bool pending;     // recorded, but not yet written
    VertexKind kind;  // None until the first one is recorded
};

// The candidate test of one stroke position, whose candidate stroke starts
// at price v[0]; reads v[-2] .. v[3]. A falling or flat candidate is a top
// when its high (its start price) is at least the highs of the strokes two
// before and two after it; a rising one a bottom when its low (its start
// price) is at most their lows.
inline bool IsCandidate(const float* v) {
    const bool rising = v[1] > v[0];
    const bool top = !rising && v[0] >= StrokeHigh(v[-2], v[-1]) && v[0] >= StrokeHigh(v[2], v[3]);
    const bool bottom = rising && StrokeLow(v[-2], v[-1]) >= v[0] && StrokeLow(v[2], v[3]) >= v[0];
    return top || bottom;
}

// The candidate test at stroke positions pos (pos >= 5, strokes pos - 5 ..
// pos complete): the candidate is stroke s = pos - 2, whose start vertex is
// the turning point (IsCandidate; with SSE2, four positions at a time without
// a branch). Writes the list entries of the candidate strokes s whose entries lie in first .. end -
// 1 to `candidates` (room for end - first + 3) and returns how many. Needs entries first - 2 .. end
// + 2 of the list.
template <typename List>
inline int32_t FindCandidates(List& list, int32_t first, int32_t end, int32_t* candidates) {
    const float* v = list.price;
    int32_t found = 0;
    int32_t e = first;
#if SWINGKIT_SSE2
    // Lanes past the end compare the padding, which is set to 0, and are dropped.
    for (int32_t k = 0; k < 4; ++k) {
        list.price[list.size + k] = 0.0f;
    }
    for (; e < end; e += 4) {
        const __m128 before2 = _mm_loadu_ps(v + e - 2), before1 = _mm_loadu_ps(v + e - 1);
        const __m128 start = _mm_loadu_ps(v + e), next = _mm_loadu_ps(v + e + 1);
        const __m128 after2 = _mm_loadu_ps(v + e + 2), after3 = _mm_loadu_ps(v + e + 3);
        // max_ps(end, start) is the end price only when it lies strictly
        // above the start price: the stroke's high; min_ps(start, end) its low.
        const __m128 rising = _mm_cmplt_ps(start, next);
        const __m128 top =
            _mm_andnot_ps(rising, _mm_and_ps(_mm_cmpge_ps(start, _mm_max_ps(before1, before2)),
                                             _mm_cmpge_ps(start, _mm_max_ps(after3, after2))));
        const __m128 bottom =
            _mm_and_ps(rising, _mm_and_ps(_mm_cmpge_ps(_mm_min_ps(before2, before1), start),
                                          _mm_cmpge_ps(_mm_min_ps(after2, after3), start)));
        const int32_t lanes = end - e < 4 ? end - e : 4;
        found = AppendSetLanes(candidates, found, e,
                               _mm_movemask_ps(_mm_or_ps(top, bottom)) & ((1 << lanes) - 1));
    }
#else
    for (; e < end; ++e) {
        candidates[found] = e;
        found += IsCandidate(v + e) ? 1 : 0;
    }
#endif
    return found;
}

// The rest of the step for the candidate stroke at list entry e, a turning
// point at stroke position pos - 3 = s - 1. A new turning point of the kind
// recorded last supersedes it only when it goes further; one of the other
// kind right after it is written directly, and otherwise first writes the
// recorded one if that is still pending. A recorded turning point is written
// at once when the price ranges of stroke pos - 5 = s - 3 and the candidate
// overlap, and held pending while there is a gap between them.
//
// `v` points at the candidate's start price, the turning point's, at bar b
// and stroke position p; v[-3] .. v[1] are read.
inline void RecordTurningPoint(const float* v, int32_t b, int32_t p, LastTurningPoint& lastfx,
                               WrittenVertices& written) {
    const float price = v[0];
    const bool top = !(v[1] > v[0]);
    const VertexKind kind = top ? VertexKind::Top : VertexKind::Bottom;

    if (lastfx.kind == kind) {
        const bool further = top ? price > lastfx.price : lastfx.price > price;
        if (!further) {
            return;
        }
        // Superseded: cleared if written, forgotten if pending.
        if (!lastfx.pending) {
            ClearVertex(written, lastfx.bar);
        }
    } else if (lastfx.kind != VertexKind::None) {
        if (p - lastfx.strokePos < 2) {
            // Right after the last one: written directly and not recorded.
            WriteVertex(written, SegmentVertex{b, p, price, kind});
            return;
        }
        if (lastfx.pending) {
            WriteVertex(written,
                        SegmentVertex{lastfx.bar, lastfx.strokePos, lastfx.price, lastfx.kind});
        }
    }

    // The candidate's other price is its end price v[1].
    const bool atOnce = top ? StrokeHigh(v[-3], v[-2]) >= v[1] : v[1] >= StrokeLow(v[-3], v[-2]);
    lastfx = LastTurningPoint{b, p, price, !atOnce, kind};
    if (atOnce) {
        WriteVertex(written, SegmentVertex{b, p, price, kind});
    }
}

// The same for the candidate stroke at entry e of `list`.
template <typename List>
inline void RecordTurningPoint(const List& list, int32_t e, LastTurningPoint& lastfx,
                               WrittenVertices& written) {
    RecordTurningPoint(list.price + e, list.bar[e], list.firstPos + e - 1, lastfx, written);
}

}  // namespace swingkit

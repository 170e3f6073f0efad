// Formula 3's streaming pass over the stroke vertices, a stretch of bars at
// a time, handing each segment vertex that its filter keeps for good to a
// keeper, in bar order:
//   1. the stroke list (VertexList): the stretch's vertices, after the last
//      few of the stretches before;
//   2. the segment turning points: the candidate test of every position
//      whose strokes are complete (FindCandidates), then, candidate by
//      candidate, the step that records, writes or clears segment vertices
//      in a short queue, in bar order (RecordTurningPoint);
//   3. the filter (FilterSegmentVertex) takes every vertex of that queue that
//      no later position can clear any more, and hands on those it keeps.
// The state of each step is a few records, so nothing is allocated.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"
#include "segments/segment_filter.h"
#include "segments/segment_turning_points.h"
#include "segments/stroke_list.h"

namespace swingkit {

// Lists the vertices of each stretch into the stroke list: AppendVertices.
struct ListEveryStretch {
    template <typename List>
    void operator()(List& list, const float* series, int32_t first, int32_t end) const {
        AppendVertices(list, series, first, end);
    }
};

// Calls keeper.Keep(vertex) for each segment vertex of `strokeVertices`
// (SegmentVertices), in bar order. A vertex is handed on only once the
// stretch that holds its bar has been read, so a keeper may write an output
// that overlaps the input at and before that bar. The series is read in
// stretches of List::kStretchBars; `lister(list, series, first, end)`
// appends the vertices of each, as AppendVertices does, the stretches in
// order. `count` > 0.
template <typename List = VertexList, typename Keeper, typename Lister = ListEveryStretch>
void StreamSegments(int32_t count, const float* strokeVertices, Keeper& keeper,
                    Lister&& lister = Lister{}) {
    constexpr int32_t kBars = List::kStretchBars;
    List list;
    list.size = 0;
    list.firstPos = 0;
    // The last segment turning point recorded, which the next candidate is weighed against.
    LastTurningPoint lastfx{0, 0, 0.0f, false, VertexKind::None};
    WrittenVertices written{};
    FilterState filter{};

    // The candidate stroke of the first position (5) is stroke 3.
    int32_t nextStroke = 3;
    int32_t candidates[kBars + 3];
    for (int32_t first = 0; first < count; first += kBars) {
        const int32_t end = count - first > kBars ? first + kBars : count;
        lister(list, strokeVertices, first, end);
        // Every candidate whose strokes up to two after it are complete: the
        // plain walk stops before the last stroke, which never completes.
        const int32_t from = nextStroke - list.firstPos;
        const int32_t to = list.size - 3;
        if (to > from) {
            const int32_t found = FindCandidates(list, from, to, candidates);
            for (int32_t k = 0; k < found; ++k) {
                RecordTurningPoint(list, candidates[k], lastfx, written);
                while (written.size > 0 && written.vertices[0].bar < lastfx.bar) {
                    FilterSegmentVertex(filter, written.vertices[0], keeper);
                    RemoveAt(written, 0);
                }
            }
            nextStroke = list.firstPos + to;
        }
        CarryVertices(list);
    }
    // A turning point still pending is never written; what was written is final.
    for (int32_t i = 0; i < written.size; ++i) {
        FilterSegmentVertex(filter, written.vertices[i], keeper);
    }
    if (filter.hasPrev) {
        keeper.Keep(filter.prev);
    }
}

}  // namespace swingkit

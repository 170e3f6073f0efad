// Formula 3 in one streaming pass over the stroke vertices, a stretch of
// bars at a time:
//   1. the stroke list (VertexList): the stretch's vertices, after the last
//      few of the stretches before;
//   2. the segment turning points: the candidate test of every position
//      whose strokes are complete (FindCandidates), then, candidate by
//      candidate, the step that records, writes or clears segment vertices
//      in a short queue, in bar order (RecordTurningPoint);
//   3. the filter (FilterSegmentVertex) takes every vertex of that queue that
//      no later position can clear any more;
//   4. SegmentWriter writes `out` (and `kinds`) up to each vertex that the
//      filter keeps for good: zeros, or, for the segment line, the join from
//      the vertex before.
// The state of each step is a few records, so nothing is allocated. `out` is
// written once per bar, in bar order, while the input is still being read.
#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"
#include "segments/segment_filter.h"
#include "segments/segment_turning_points.h"
#include "segments/stroke_list.h"

namespace swingkit {
namespace {

// Step 4. With kJoin the bars between two kept vertices take the join of
// the two (JoinLine, the same arithmetic as formula 2); without it they take
// 0, as do the bars before the first and after the last vertex.
template <bool kJoin, bool kWithKinds>
struct SegmentWriter {
    float* out;
    VertexKind* kinds;
    int32_t next;  // first bar not yet written
    int32_t lastBar;
    float lastPrice;

    void Zeros(int32_t end) {
        for (int32_t j = next; j < end; ++j) {
            out[j] = 0.0f;
        }
        if (kWithKinds) {
            for (int32_t j = next; j < end; ++j) {
                kinds[j] = VertexKind::None;
            }
        }
    }

    void Keep(const SegmentVertex& vertex) {
        if (kJoin && lastBar >= 0) {
            JoinLine(out, next, vertex.bar, lastBar, lastPrice, vertex.bar, vertex.price);
        } else {
            Zeros(vertex.bar);
        }
        out[vertex.bar] = vertex.price;
        if (kWithKinds) {
            kinds[vertex.bar] = vertex.kind;
        }
        next = vertex.bar + 1;
        lastBar = vertex.bar;
        lastPrice = vertex.price;
    }
};

template <bool kJoin, bool kWithKinds>
void StreamSegments(int32_t count, float* out, const float* strokeVertices, VertexKind* kinds) {
    VertexList list;
    list.size = 0;
    list.firstPos = 0;
    // The last segment turning point recorded, which the next candidate is weighed against.
    LastTurningPoint lastfx{0, 0, 0.0f, false, VertexKind::None};
    WrittenVertices written{};
    FilterState filter{};
    SegmentWriter<kJoin, kWithKinds> writer{out, kinds, 0, -1, 0.0f};

    // The candidate stroke of the first position (5) is stroke 3.
    int32_t nextStroke = 3;
    int32_t candidates[kScanBars + 3];
    for (int32_t first = 0; first < count; first += kScanBars) {
        const int32_t end = count - first > kScanBars ? first + kScanBars : count;
        AppendVertices(list, strokeVertices, first, end);
        // Every candidate whose strokes up to two after it are complete: the
        // plain walk stops before the last stroke, which never completes.
        const int32_t from = nextStroke - list.firstPos;
        const int32_t to = list.size - 3;
        if (to > from) {
            const int32_t found = FindCandidates(list, from, to, candidates);
            for (int32_t k = 0; k < found; ++k) {
                RecordTurningPoint(list, candidates[k], lastfx, written);
                while (written.size > 0 && written.vertices[0].bar < lastfx.bar) {
                    FilterSegmentVertex(filter, written.vertices[0], writer);
                    RemoveAt(written, 0);
                }
            }
            nextStroke = list.firstPos + to;
        }
        CarryVertices(list);
    }
    // A turning point still pending is never written; what was written is final.
    for (int32_t i = 0; i < written.size; ++i) {
        FilterSegmentVertex(filter, written.vertices[i], writer);
    }
    if (filter.hasPrev) {
        writer.Keep(filter.prev);
    }
    writer.Zeros(count);
}

}  // namespace

void SegmentVertices(int32_t count, float* out, const float* strokeVertices,
                     VertexKind* kinds) noexcept {
    if (count <= 0) {
        return;
    }
    if (kinds != nullptr) {
        StreamSegments<false, true>(count, out, strokeVertices, kinds);
    } else {
        StreamSegments<false, false>(count, out, strokeVertices, nullptr);
    }
}

void SegmentLine(int32_t count, float* out, const float* strokeVertices) noexcept {
    if (count <= 0) {
        return;
    }
    StreamSegments<true, false>(count, out, strokeVertices, nullptr);
}

}  // namespace swingkit

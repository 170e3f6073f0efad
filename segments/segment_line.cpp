// Formulas 3 and 4: formula 3's streaming pass (segment_pass.h), with
// SegmentWriter writing `out` (and `kinds`) up to each vertex that the
// filter keeps for good: zeros, or, for the segment line, the join from the
// vertex before. `out` is written once per bar, in bar order, while the
// input is still being read.
#include <swingkit/swingkit.h>

#include "lines/vertex_scan.h"
#include "segments/segment_pass.h"

namespace swingkit {
namespace {

// With kJoin the bars between two kept vertices take the join of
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
void WriteSegments(int32_t count, float* out, const float* strokeVertices, VertexKind* kinds) {
    SegmentWriter<kJoin, kWithKinds> writer{out, kinds, 0, -1, 0.0f};
    StreamSegments(count, strokeVertices, writer);
    writer.Zeros(count);
}

}  // namespace

void SegmentVertices(int32_t count, float* out, const float* strokeVertices,
                     VertexKind* kinds) noexcept {
    if (count <= 0) {
        return;
    }
    if (kinds != nullptr) {
        WriteSegments<false, true>(count, out, strokeVertices, kinds);
    } else {
        WriteSegments<false, false>(count, out, strokeVertices, nullptr);
    }
}

void SegmentLine(int32_t count, float* out, const float* strokeVertices) noexcept {
    if (count <= 0) {
        return;
    }
    WriteSegments<true, false>(count, out, strokeVertices, nullptr);
}

}  // namespace swingkit

// Stroke vertices (SelectStrokeVertices), streamed: the turning-point test
// and the choice of vertices run over each block of merged bars that the
// merge hands on. StrokeVertices itself is declared in the public header.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "strokes/merge_bars.h"

namespace swingkit {

// The last accepted stroke vertex: the selection's state across blocks.
struct LastVertex {
    VertexKind kind;   // None until the first vertex is accepted
    int32_t pos;       // merged-bar position of its merged bar
    int32_t startBar;  // first bar of its merged bar
    int32_t bar;       // the bar it stands at in `out`
    float price;
};

// SelectStrokeVertices for the entries of `list` that have both neighbours
// in it: the turning-point test, then the choice of vertices, which writes
// `out` (and `kinds` when not null) in the order of the plain selection. The
// list's padding lanes are overwritten.
void SelectStrokeVertices(MergedList& list, LastVertex& last, float* out, VertexKind* kinds);

}  // namespace swingkit

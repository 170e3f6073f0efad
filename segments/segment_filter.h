// Filtering of segment vertices against the vertex kept before them.
#pragma once

#include <cstdint>

#include "segments/segment_turning_points.h"

namespace swingkit {

// Removes (sets to 0 in `out`) each segment vertex that lies fewer than three
// strokes after the one kept before it, and of two kept vertices of one kind
// the less extreme; at equal prices the earlier one goes. Marks are read only.
void FilterSegmentVertices(int32_t count, float* out, const VertexMark* marks);

}  // namespace swingkit

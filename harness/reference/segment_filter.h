// Filtering of segment vertices against the vertex kept before them.
#pragma once

#include <cstdint>

#include "harness/reference/segment_turning_points.h"

namespace swingkit::reference {

// One pass over the bars with the last kept vertex as the reference. A vertex
// fewer than three strokes after the reference is removed (set to 0 in `out`).
// Otherwise, against the reference: at an equal price, or of the same kind and
// further out (a higher top, a lower bottom), the reference is removed and the
// vertex becomes the reference; of the same kind and not further, the vertex
// is removed; of the other kind, both stay. Marks are read only.
void FilterSegmentVertices(int32_t count, float* out, const VertexMark* marks);

}  // namespace swingkit::reference

// Straight lines through the vertices of a vertex series: a position whose
// value is greater than 0 is a vertex; 0, -0, negative values and NaN are not.
// VertexLine (the out-of-place form) is declared in plain_formulas.h.
#pragma once

#include <cstdint>

#include "harness/reference/plain_formulas.h"

namespace swingkit::reference {

// The same join over one series: positions strictly between two vertices are
// overwritten; vertices and the positions outside them keep their values.
void JoinVerticesInPlace(int32_t count, float* series);

}  // namespace swingkit::reference

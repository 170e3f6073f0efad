// Straight lines through the vertices of a vertex series: a position whose
// value is greater than 0 is a vertex; 0, -0, negative values and NaN are not.
#pragma once

#include <cstdint>

#include "plugin/formula_abi.h"

namespace swingkit {

// Formula 2: joins the vertices of `inA` into `out`, from the first vertex
// through the last; other positions of `out` keep what the caller passed.
// `inB` and `inC` are never read.
void SWINGKIT_CDECL VertexLine(int32_t count, float* out, const float* inA, const float* inB,
                               const float* inC);

// The same join over one series: positions strictly between two vertices are
// overwritten; vertices and the positions outside them keep their values.
void JoinVerticesInPlace(int32_t count, float* series);

}  // namespace swingkit

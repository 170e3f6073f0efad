// Formula 3: the segment line of a stroke-vertex series.
#pragma once

#include <cstdint>

#include "plugin/formula_abi.h"

namespace swingkit {

// `inA` is a stroke-vertex series as formula 1 writes it. Every bar of `out`
// is written; what it holds on entry does not matter. `inB` and `inC` are
// never read.
void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA, const float* inB,
                                const float* inC);

}  // namespace swingkit

// Formula 1: stroke vertices, alternating tops and bottoms of the merged bars.
#pragma once

#include <cstdint>

#include "plugin/formula_abi.h"
#include "strokes/merge_bars.h"
#include "strokes/vertex_kind.h"

namespace swingkit {

// Finds the turning points among merged[0 .. mergedCount - 1] and writes the
// accepted ones into `out` at their run's last bar: a top's high, a bottom's
// low. `out` must hold 0 at every bar on entry.
void SelectStrokeVertices(const MergedBar* merged, int32_t mergedCount, float* out);

// Formula 1: `inA` highs, `inB` lows; `inC`[0] is copied to `out`[0] bit for
// bit. Every other bar of `out` holds a vertex price or 0.
void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA, const float* inB,
                                   const float* inC);

}  // namespace swingkit

// Formula 1: stroke vertices, alternating tops and bottoms of the merged bars.
// StrokeVertices itself is declared in plain_formulas.h.
#pragma once

#include <cstdint>

#include "harness/reference/merge_bars.h"
#include "harness/reference/plain_formulas.h"

namespace swingkit::reference {

// Finds the turning points among merged[0 .. mergedCount - 1] and writes the
// accepted ones into `out` at their run's last bar: a top's high, a bottom's
// low. `out` must hold 0 at every bar on entry. When `kinds` is not null it
// must hold None at every bar on entry and receives each vertex's kind.
void SelectStrokeVertices(const MergedBar* merged, int32_t mergedCount, float* out,
                          VertexKind* kinds = nullptr);

}  // namespace swingkit::reference

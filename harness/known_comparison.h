// The vertices known at each bar (VertexEvents, KnownStrokeKinds,
// KnownSegmentKinds) and the stroke vertices' price bars (StrokePriceBars,
// KnownStrokePriceBars) of the formula core
// against their plain references, which recompute the formulas on every
// prefix of the chart. Shared by the unit tests and the check that every
// build runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/plain_comparison.h"
#include "harness/random_charts.h"

namespace swingkit::harness {

// The events of VertexEvents, in order.
std::vector<VertexEvent> ListVertexEvents(const Chart& chart, VertexLevels levels);
// The plain reference's, by recomputing every prefix.
std::vector<VertexEvent> PlainVertexEvents(const Chart& chart, VertexLevels levels);

// "known 12: stroke added bottom at 11, 3.5" (the price as its bits too).
std::string DescribeEvent(const VertexEvent& event);

// Where the core and the plain references first differ on `chart`: the
// events of all levels and of each level alone, both known kinds (also with
// `out` being the highs), the price bars and the known price bars. Empty when
// every bit agrees.
std::vector<std::string> CompareKnownWithPlain(const Chart& chart);

}  // namespace swingkit::harness

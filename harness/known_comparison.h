// The vertices known at each bar (VertexEvents, KnownStrokeKinds,
// KnownSegmentKinds), the stroke vertices' price bars (StrokePriceBars,
// KnownStrokePriceBars) and the zones known at each bar (KnownZones,
// KnownZonePlaces) of the formula core against their plain references,
// which recompute the formulas on every prefix of the chart. Shared by the
// unit tests and the check that every build runs.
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

// "stroke zone bars 3-9, top 5 (0x40A00000), bottom .., high .., low .., 4
// moves, up".
std::string DescribeZone(const Zone& zone);

// The first record where two zone lists differ, or empty.
std::string FirstZoneDifference(const std::vector<Zone>& actual, const std::vector<Zone>& wanted);

// The records of KnownZones, in order, and the plain reference's.
std::vector<KnownZone> ListKnownZones(const Chart& chart, VertexLevels levels);
std::vector<KnownZone> PlainKnownZones(const Chart& chart, VertexLevels levels);

// The first record where two lists of known zones differ, or empty.
std::string FirstKnownZoneDifference(const std::vector<KnownZone>& actual,
                                     const std::vector<KnownZone>& wanted);

// Where the core and the plain references first differ on `chart`: the
// events of all levels and of each level alone, both known kinds (also with
// `out` being the highs or the lows), the price bars and the known price
// bars, the known zones of all levels and of each level alone and their
// places (also over the highs, the lows and the closes). Empty when every
// bit agrees.
std::vector<std::string> CompareKnownWithPlain(const Chart& chart);

}  // namespace swingkit::harness

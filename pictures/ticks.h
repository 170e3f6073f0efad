// Axis ticks: round prices, and times at the boundaries of calendar and
// clock periods, as coarse as the room between them requires.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/frame.h"
#include "reader/chart.h"

namespace swingkit::pictures {

struct PriceTick {
    double value;
    std::string label;  // "12.50", "1200.00", "0.035": with the chart's decimals
};

// Ticks at the multiples of a step of 1, 2 or 5 times a power of ten inside
// low .. high, the smallest such step of at least one price unit (10^-decimals)
// giving at most `maxTicks` ticks, labelled with `decimals` decimals.
std::vector<PriceTick> PriceTicks(double low, double high, int maxTicks, int decimals);

// Ticks for a logarithmic axis over low .. high (low > 0): those of
// PriceTicks and 1, 2 and 5 times the powers of ten, from the bottom up each
// kept only at least `minLn` (in Ln units) above the one kept before.
std::vector<PriceTick> LogPriceTicks(double low, double high, int maxTicks, int decimals,
                                     double minLn);

// For every bar, the coarsest period boundary it opens: 0 for none (bar 0,
// whose period may have begun before the chart), higher for coarser ones.
// Daily bars: 1 day, 2 week, 3 month, 4 quarter, 5 half-year, 6 year,
// 7, 8, 9 years divisible by 2, 5, 10. Minute bars: 1, 2, 3, 4 a clock
// period of 5, 15, 30, 60 minutes, 5 a session (after a break of more than
// an hour), then the daily ranks plus 5 (6 day ... 14 years divisible by 10).
std::vector<uint8_t> TimeTickRanks(const reader::Chart& chart);

// A tick's label, by the boundary its bar opens: "2025" (a year), "2025-03"
// (a month, quarter or half-year), "03-17" (a week or day), and for minute
// bars "10:30" (the start of the clock period or session).
std::string TimeTickLabel(const reader::Chart& chart, int32_t bar, uint8_t rank);

// The lowest rank whose ticks inside `window` number at most `maxTicks`.
uint8_t ChooseTimeTickRank(const std::vector<uint8_t>& ranks, Window window, int maxTicks);

}  // namespace swingkit::pictures

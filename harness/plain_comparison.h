// The formulas against their plain references (reference/), bit for bit, on
// seeded charts of every shape and on vertex series with odd values. Shared
// by the unit tests (the formula core by direct call) and the stand-in host
// (each built module through its entry points).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness/random_charts.h"
#include "plugin/formula_list.h"

namespace swingkit::harness {

// The plain formula of number `number` behind the terminal's calling
// convention, or null.
FormulaFunc PlainFormula(int number);

// The most bars of a chart whose known kinds are recomputed on every prefix
// by a plain reference.
inline constexpr int32_t kPrefixPlainBars = 1024;

// The longest input that the plain formula `number` is run on (INT32_MAX for
// the formulas that take time in proportion to the bars): a comparison with
// it on a longer input compares the formula and it on the first that many
// values.
int32_t PlainMostBars(int number);

// The first `most` values of `series` (all of them when it is shorter).
std::vector<float> FirstValues(const std::vector<float>& series, int32_t most);

struct NamedChart {
    std::string name;
    Chart chart;
};

struct NamedSeries {
    std::string name;
    std::vector<float> series;
};

// For each of `seeds` seeds: a chart of MakeRandomChart and one of each
// shape of 1 to 600 bars; with `longCharts`, every hundredth seed makes its
// shaped charts 2,000 to 22,000 bars long, so that they run through many
// blocks (without, for comparisons whose references recompute every prefix).
std::vector<NamedChart> ComparisonCharts(uint64_t seeds, bool longCharts = true);

// The plain stroke vertices of every chart, and for each of 4 * `seeds`
// seeds a MakeRandomVertexSeries and a MakeOddVertexSeries.
std::vector<NamedSeries> ComparisonSeries(const std::vector<NamedChart>& charts, uint64_t seeds);

// The first bar at which `actual` and `plain` differ, as a message naming
// `what`; empty when every bit agrees.
std::string FirstDifference(const std::string& what, const std::vector<float>& actual,
                            const std::vector<float>& plain);

// Runs every formula of the list (`funcs[k]` is the function of row k, null
// for a formula the module lacks, which is left out) and its plain reference
// on `charts` (formulas on bars) and `series` (vertex formulas), each cut to
// the plain formula's PlainMostBars, `out` filled with garbage before each
// call, and returns one message per series whose outputs differ, at most
// `limit` of them.
std::vector<std::string> CompareWithPlain(const FormulaFunc funcs[],
                                          const std::vector<NamedChart>& charts,
                                          const std::vector<NamedSeries>& series,
                                          std::size_t limit = 20);

}  // namespace swingkit::harness

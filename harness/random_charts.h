// Seeded random charts and vertex series. The generator uses only integer
// arithmetic and one correctly rounded division per price, so every build
// produces the same bits for the same seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "plugin/formula_list.h"

namespace swingkit::harness {

struct Chart {
    std::vector<float> high;
    std::vector<float> low;
    std::vector<float> close;
};

// splitmix64: small, fast and the same everywhere.
struct Rng {
    uint64_t state;
    uint64_t Next();
    // Uniform in 0 .. bound - 1 (bound > 0).
    uint32_t Below(uint32_t bound);
};

// A chart of 1 to 600 bars: a random walk with inside bars, outside bars,
// equal highs and lows, and, on some charts, NaN prices.
Chart MakeRandomChart(uint64_t seed);

// A vertex series of 1 to 400 bars with sparse positive prices, not
// necessarily alternating, with zeros, negatives and NaN between.
std::vector<float> MakeRandomVertexSeries(uint64_t seed);

// The inputs of one seed: a chart and a vertex series.
struct RandomInputs {
    Chart chart;
    std::vector<float> vertices;
};
RandomInputs MakeRandomInputs(uint64_t seed);

// One output of RunRandomInputs: formula `row` of the list on `input`
// ("chart", "strokes": formula 1's output on the chart, or "vertices").
struct RandomOutput {
    const char* input;
    std::size_t row;
    std::vector<float> series;
};

// Every formula of the list (`funcs[k]` is the function of row k, null for a
// formula the module lacks, which is left out) on `inputs`, always in the
// same order: the bar formulas on the chart, the vertex formulas on formula
// 1's output and on the vertex series (with -1 in `out` beforehand, to show
// which bars a formula leaves alone).
std::vector<RandomOutput> RunRandomInputs(const FormulaFunc funcs[], const RandomInputs& inputs);

// Runs RunRandomInputs over `charts` seeds from `seed` on and writes every
// output as hex bits, one line per series ("<seed> <input>/<formula name>
// <bits>..."), so that builds can be compared line by line.
void WriteRandomOutputs(const FormulaFunc funcs[], uint64_t seed, int charts, std::ostream& out);

}  // namespace swingkit::harness

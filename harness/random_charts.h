// Seeded random charts and vertex series. The generator uses only integer
// arithmetic and one correctly rounded division per price, so every build
// produces the same bits for the same seed.
#pragma once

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

// Runs every formula of the list (`funcs[k]` is the function of row k) over
// `charts` seeded charts and vertex series and writes every output as hex
// bits, one line per series ("<seed> <input>/<formula name> <bits>..."), so
// that builds can be compared line by line.
void WriteRandomOutputs(const FormulaFunc funcs[], uint64_t seed, int charts, std::ostream& out);

}  // namespace swingkit::harness

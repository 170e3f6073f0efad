/*
 * Turns a seed into a chart and a vertex series, runs a table of formulas on them and prints the
 * outputs as hex words. Prices stay whole ticks in integers until Price divides them by 100.
 * Within one generator each draw depends on how many came before it, so adding, dropping or moving
 * a draw changes the data that follows for the same seed. RunRandomInputs runs the bar formulas
 * first because the vertex formulas read the strokes one of them produces.
 */
#include "harness/random_charts.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <utility>

#include "harness/float_bits.h"

namespace swingkit::harness {

// The state moves by a fixed odd step and wraps modulo 2^64, so it takes every 64-bit value once
// before it repeats. The shifts and multiplications work on a copy and don't feed back into it.
uint64_t Rng::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rng::Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }

namespace {

// Tick counts up to 2^24 convert to float exactly, which leaves the division as the one rounding
// step: 1234 ticks become the float nearest 12.34.
float Price(int64_t ticks) { return static_cast<float>(ticks) / 100.0f; }

}  // namespace

Chart MakeRandomChart(uint64_t seed) {
    Rng rng{seed};
    // One chart in eight gets just 1 to 6 bars, to reach the short cases often.
    const uint32_t count = rng.Below(8) == 0 ? 1 + rng.Below(6) : 1 + rng.Below(600);
    const bool withNaN = rng.Below(8) == 0;
    Chart chart;
    int64_t mid = 1000 + rng.Below(9000);
    int64_t high = mid + 10, low = mid - 10;
    for (uint32_t i = 0; i < count; ++i) {
        // Of 20 values, 0 to 2 give an inside bar, 3 an outside bar, 4 a repeat and the other 15 a
        // step of the walk. The first bar has no predecessor, so it takes the step whatever was
        // drawn.
        const uint32_t shape = rng.Below(20);
        if (shape < 3 && i > 0) {
            // Inside the previous bar, sometimes touching its high or low.
            const int64_t range = high - low;
            // Each side moves by at most half the range: with a range of 20 both move 0 to 10
            // ticks, so they can meet but not cross. Shape 0 keeps the high, shape 1 the low.
            const int64_t newHigh =
                high - (shape == 0 ? 0 : rng.Below(static_cast<uint32_t>(range / 2 + 1)));
            const int64_t newLow =
                low + (shape == 1 ? 0 : rng.Below(static_cast<uint32_t>(range / 2 + 1)));
            high = newHigh;
            low = newLow < newHigh ? newLow : newHigh;
        } else if (shape == 3 && i > 0) {
            // Outside the previous bar.
            high += 1 + rng.Below(30);
            low -= 1 + rng.Below(30);
        } else if (shape == 4 && i > 0) {
            // The same bar again.
        } else {
            // Gives -40 to 40. The cast comes first because subtracting from the unsigned draw
            // would wrap below zero.
            mid += static_cast<int64_t>(rng.Below(81)) - 40;
            if (mid < 200) mid = 200 + rng.Below(50);
            const int64_t half = 1 + rng.Below(40);
            high = mid + half;
            low = mid - half;
        }
        // Outside bars can push the low down again and again. The high is raised after the low, so
        // high - low can't be negative and the bound for the close stays at least 1.
        if (low < 1) low = 1;
        if (high < low) high = low;
        float h = Price(high), l = Price(low);
        // `withNaN` is tested first, so charts without NaN make no draw here. NaN replaces one of
        // the two floats only; the integers carry on to the close and the next bar.
        if (withNaN && rng.Below(40) == 0) {
            (rng.Below(2) == 0 ? h : l) = std::numeric_limits<float>::quiet_NaN();
        }
        chart.high.push_back(h);
        chart.low.push_back(l);
        chart.close.push_back(Price(low + rng.Below(static_cast<uint32_t>(high - low + 1))));
    }
    return chart;
}

std::vector<float> MakeRandomVertexSeries(uint64_t seed) {
    // The changed seed gives this series other draws than the chart made from the same seed.
    Rng rng{seed ^ 0x5EED5EED5EED5EEDull};
    const uint32_t count = 1 + rng.Below(400);
    std::vector<float> series(count, 0.0f);
    int64_t level = 500 + rng.Below(5000);
    for (uint32_t i = 0; i < count; ++i) {
        // Three bars in ten get a price and about one in forty an odd value; the rest stay 0.
        const uint32_t roll = rng.Below(10);
        if (roll < 3) {
            level += static_cast<int64_t>(rng.Below(401)) - 200;
            if (level < 1) level = 1 + rng.Below(10);
            series[i] = Price(level);
        } else if (roll == 3 && rng.Below(4) == 0) {
            const float odd[] = {-1.5f, -0.0f, std::numeric_limits<float>::quiet_NaN()};
            series[i] = odd[rng.Below(3)];
        }
    }
    return series;
}

namespace {

void WriteSeries(std::ostream& out, uint64_t index, const char* input, const char* name,
                 const std::vector<float>& s) {
    char head[96];
    std::snprintf(head, sizeof head, "%" PRIu64 " %s/%s", index, input, name);
    out << head;
    // Holds a space, eight hex digits and the closing zero, 10 characters in all.
    char word[12];
    for (const float v : s) {
        std::snprintf(word, sizeof word, " %08X", static_cast<unsigned>(BitsOf(v)));
        out << word;
    }
    out << '\n';
}

// `func` over `series` as a vertex series, with `out` filled with `initial`.
std::vector<float> RunOnVertices(FormulaFunc func, const std::vector<float>& series,
                                 float initial) {
    std::vector<float> out(series.size(), initial);
    func(static_cast<int32_t>(series.size()), out.data(), series.data(), nullptr, nullptr);
    return out;
}

}  // namespace

RandomInputs MakeRandomInputs(uint64_t seed) {
    return RandomInputs{MakeRandomChart(seed), MakeRandomVertexSeries(seed)};
}

std::vector<RandomOutput> RunRandomInputs(const FormulaFunc funcs[], const RandomInputs& inputs) {
    std::vector<RandomOutput> outputs;
    const Chart& chart = inputs.chart;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    // Every formula on the bars; formula 1's output is the stroke-vertex
    // series that the vertex formulas then read.
    std::vector<float> strokes;
    for (std::size_t f = 0; kFormulaList[f].number != 0; ++f) {
        if (funcs[f] == nullptr || kFormulaList[f].input != FormulaInput::Bars) continue;
        std::vector<float> series(chart.high.size(), 0.0f);
        funcs[f](count, series.data(), chart.high.data(), chart.low.data(), chart.close.data());
        // Copied before the move below empties `series`. If the stroke formula is null in `funcs`,
        // `strokes` stays empty and the vertex formulas run on it with count 0.
        if (kFormulaList[f].number == kStrokeVerticesFormula) strokes = series;
        outputs.push_back({"chart", f, std::move(series)});
    }
    for (std::size_t f = 0; kFormulaList[f].number != 0; ++f) {
        if (funcs[f] == nullptr || kFormulaList[f].input != FormulaInput::VertexSeries) continue;
        outputs.push_back({"strokes", f, RunOnVertices(funcs[f], strokes, 0.0f)});
    }
    for (std::size_t f = 0; kFormulaList[f].number != 0; ++f) {
        if (funcs[f] == nullptr || kFormulaList[f].input != FormulaInput::VertexSeries) continue;
        outputs.push_back({"vertices", f, RunOnVertices(funcs[f], inputs.vertices, -1.0f)});
    }
    return outputs;
}

void WriteRandomOutputs(const FormulaFunc funcs[], uint64_t seed, int charts, std::ostream& out) {
    out << "seed " << seed << " charts " << charts << '\n';
    for (int k = 0; k < charts; ++k) {
        // Seed 5 with 3 charts covers seeds 5, 6 and 7. Each line carries its own seed, so its
        // chart can be made again alone.
        const uint64_t chartSeed = seed + static_cast<uint64_t>(k);
        for (const RandomOutput& o : RunRandomInputs(funcs, MakeRandomInputs(chartSeed))) {
            WriteSeries(out, chartSeed, o.input, kFormulaList[o.row].name, o.series);
        }
    }
}

}  // namespace swingkit::harness

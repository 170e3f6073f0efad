// Throughput of every formula of the list on long random charts. Each
// benchmark makes one checked call before timing; results are reported as
// medians of repeated runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/random_charts.h"
#include "plugin/formula_list.h"

namespace {

using namespace swingkit;

// A random walk of `count` bars with swings of a few dozen bars.
harness::Chart LongChart(int32_t count) {
    harness::Rng rng{42};
    harness::Chart chart;
    int64_t mid = 5000;
    int64_t drift = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (rng.Below(20) == 0) drift = static_cast<int64_t>(rng.Below(21)) - 10;
        mid += drift + static_cast<int64_t>(rng.Below(31)) - 15;
        if (mid < 500) mid = 500;
        const int64_t half = 1 + rng.Below(25);
        chart.high.push_back(static_cast<float>(mid + half) / 100.0f);
        chart.low.push_back(static_cast<float>(mid - half) / 100.0f);
        chart.close.push_back(static_cast<float>(mid) / 100.0f);
    }
    return chart;
}

void Require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what.c_str());
        std::abort();
    }
}

int CountAboveZero(const std::vector<float>& series) {
    int n = 0;
    for (std::size_t i = 1; i < series.size(); ++i) n += series[i] > 0.0f ? 1 : 0;
    return n;
}

// Times `formula` over a long chart: on its bars when it reads bars, else on
// formula 1's output. One call is checked first: a formula on bars must find
// a vertex every hundred bars at least, a line formula must cover a quarter
// of the chart.
void BM_Formula(benchmark::State& state, const FormulaInfo* formula) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    const harness::Chart chart = LongChart(count);
    std::vector<float> vertices(chart.high.size()), out(chart.high.size());
    FindFormula(1)->func(count, vertices.data(), chart.high.data(), chart.low.data(), chart.close.data());
    const bool onBars = formula->input == FormulaInput::Bars;
    const float* inA = onBars ? chart.high.data() : vertices.data();
    const float* inB = onBars ? chart.low.data() : nullptr;
    const float* inC = onBars ? chart.close.data() : nullptr;
    formula->func(count, out.data(), inA, inB, inC);
    Require(CountAboveZero(out) > count / (onBars ? 100 : 4),
            std::string(formula->name) + " gives a plausible result on " + std::to_string(count) + " bars");
    for (auto _ : state) {
        formula->func(count, out.data(), inA, inB, inC);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

int main(int argc, char** argv) {
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        benchmark::RegisterBenchmark(f->name, BM_Formula, f)
            ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)
            ->Repetitions(7)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Throughput of the three formulas on long random charts. Each benchmark
// makes one checked call before timing; results are reported as medians of
// repeated runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/random_charts.h"
#include "lines/vertex_line.h"
#include "segments/segment_line.h"
#include "strokes/stroke_vertices.h"

namespace {

using namespace swingkit;

// A random walk of `count` bars with swings of a few dozen bars.
host::Chart LongChart(int32_t count) {
    host::Rng rng{42};
    host::Chart chart;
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

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what);
        std::abort();
    }
}

int CountVertices(const std::vector<float>& series) {
    int n = 0;
    for (std::size_t i = 1; i < series.size(); ++i) n += series[i] > 0.0f ? 1 : 0;
    return n;
}

// Times `formula` over a long chart: formula 1 on its bars, formulas 2 and 3
// on formula 1's output. One call is checked first: more than count /
// `minShare` bars after bar 0 must come out above 0.
void BM_Formula(benchmark::State& state, FormulaFunc formula, int32_t minShare, const char* what) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    const host::Chart chart = LongChart(count);
    std::vector<float> vertices(chart.high.size()), out(chart.high.size());
    StrokeVertices(count, vertices.data(), chart.high.data(), chart.low.data(), chart.close.data());
    const bool onBars = formula == &StrokeVertices;
    const float* inA = onBars ? chart.high.data() : vertices.data();
    const float* inB = onBars ? chart.low.data() : nullptr;
    const float* inC = onBars ? chart.close.data() : nullptr;
    formula(count, out.data(), inA, inB, inC);
    Require(CountVertices(out) > count / minShare, what);
    for (auto _ : state) {
        formula(count, out.data(), inA, inB, inC);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
    b->Repetitions(7)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_Formula, StrokeVertices, &StrokeVertices, 100,
                  "formula 1 finds stroke vertices")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Formula, VertexLine, &VertexLine, 2,
                  "formula 2 draws a line across the chart")->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Formula, SegmentLine, &SegmentLine, 4,
                  "formula 3 draws a segment line across the chart")->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();

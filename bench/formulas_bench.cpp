// Every formula of the list, as the module has it and as its plain
// reference, on long seeded charts of three shapes (realistic, many inside
// bars, many ties and signed zeros), 1e4 to 1e7 bars. Each iteration times
// a streaming pass over the same arrays (read the inputs, write `out`) right
// before the formula, so each result carries its ratio to a floor measured
// in the same run; this machine's load comes and goes, the ratio stays.
// Counters:
//   ns_per_bar    the formula's time per bar (manual time, also the reported time)
//   floor_ns      the streaming pass's time per bar
//   ratio         formula time / streaming-pass time, summed over the iterations
//   heap_per_bar  peak heap bytes during one call, per bar
// The first call of each benchmark is checked: the same bits as the plain
// reference, and a plausible result. A plain reference that recomputes
// every prefix (PlainMostBars) is timed and checks only up to its length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "harness/chart_shapes.h"
#include "harness/counting_new.h"
#include "harness/float_bits.h"
#include "harness/plain_comparison.h"
#include "plugin/formula_list.h"

namespace {

using namespace swingkit;
using Clock = std::chrono::steady_clock;

struct Inputs {
    harness::Chart chart;
    std::vector<float> vertices;  // plain formula 1's output: the input of the vertex formulas
};

const Inputs& InputsFor(harness::ChartShape shape, int32_t count) {
    static std::map<std::pair<int, int32_t>, std::unique_ptr<Inputs>> made;
    std::unique_ptr<Inputs>& inputs = made[{static_cast<int>(shape), count}];
    if (!inputs) {
        inputs = std::make_unique<Inputs>();
        inputs->chart = harness::MakeChart(shape, 42, count);
        inputs->vertices.assign(static_cast<std::size_t>(count), 0.0f);
        harness::PlainFormula(kStrokeVerticesFormula)(
            count, inputs->vertices.data(), inputs->chart.high.data(), inputs->chart.low.data(),
            inputs->chart.close.data());
    }
    return *inputs;
}

// The floors: one pass that reads the formula's inputs and writes `out`,
// four bars at a time, so that it costs what the memory traffic costs.
void StreamBars(int32_t count, float* out, const float* high, const float* low) {
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_ps(out + i, _mm_max_ps(_mm_loadu_ps(high + i), _mm_loadu_ps(low + i)));
    }
#endif
    for (; i < count; ++i) out[i] = low[i] > high[i] ? low[i] : high[i];
}

void StreamSeries(int32_t count, float* out, const float* series) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_ps(out + i, _mm_max_ps(_mm_loadu_ps(series + i), zero));
    }
#endif
    for (; i < count; ++i) out[i] = series[i] > 0.0f ? series[i] : 0.0f;
}

// `func` on the first `count` bars of `in`.
void Call(const FormulaInfo& info, FormulaFunc func, const Inputs& in, float* out, int32_t count) {
    if (info.input == FormulaInput::Bars) {
        func(count, out, in.chart.high.data(), in.chart.low.data(), in.chart.close.data());
    } else {
        func(count, out, in.vertices.data(), nullptr, nullptr);
    }
}

int CountAboveZero(const std::vector<float>& series) {
    int n = 0;
    for (std::size_t i = 1; i < series.size(); ++i) n += series[i] > 0.0f ? 1 : 0;
    return n;
}

void BM_Formula(benchmark::State& state, const FormulaInfo* info, bool plain,
                harness::ChartShape shape) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    const Inputs& in = InputsFor(shape, count);
    const FormulaFunc func = plain ? harness::PlainFormula(info->number) : info->func;
    std::vector<float> out(static_cast<std::size_t>(count)), floorOut(out.size());

    // The first call, checked: the plain bits, and a vertex at least every
    // thousand bars (formula 1) or a line over a tenth of the chart.
    // A plain reference that recomputes every prefix checks the first
    // PlainMostBars bars.
    harness::ResetHeapPeak();
    const std::size_t heapBefore = harness::HeapBytesInUse();
    Call(*info, func, in, out.data(), count);
    const double heapPerBar = static_cast<double>(harness::HeapPeak() - heapBefore) / count;
    const int32_t checked = std::min(count, harness::PlainMostBars(info->number));
    std::vector<float> head(static_cast<std::size_t>(checked)), plainHead(head.size());
    Call(*info, func, in, head.data(), checked);
    Call(*info, harness::PlainFormula(info->number), in, plainHead.data(), checked);
    const std::string difference = harness::FirstDifference(info->name, head, plainHead);
    if (!difference.empty()) {
        state.SkipWithError(("not the plain bits: " + difference).c_str());
        return;
    }
    const bool onBars = info->input == FormulaInput::Bars;
    if (CountAboveZero(out) < count / (onBars ? 1000 : 10)) {
        state.SkipWithError("the formula found (almost) nothing on this chart");
        return;
    }

    double formulaSeconds = 0.0;
    double floorSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (onBars) {
            StreamBars(count, floorOut.data(), in.chart.high.data(), in.chart.low.data());
        } else {
            StreamSeries(count, floorOut.data(), in.vertices.data());
        }
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        Call(*info, func, in, out.data(), count);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double seconds = std::chrono::duration<double>(t2 - t1).count();
        formulaSeconds += seconds;
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
    }
    const double bars = static_cast<double>(state.iterations()) * count;
    state.counters["ns_per_bar"] = formulaSeconds * 1e9 / bars;
    state.counters["floor_ns"] = floorSeconds * 1e9 / bars;
    state.counters["ratio"] = formulaSeconds / floorSeconds;
    state.counters["heap_per_bar"] = heapPerBar;
}

}  // namespace

int main(int argc, char** argv) {
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        for (const bool plain : {false, true}) {
            for (const harness::ChartShape shape : harness::kTimedChartShapes) {
                const std::string name = std::string(f->name) + (plain ? "/plain/" : "/module/") +
                                         harness::ShapeName(shape);
                // A plain reference only on as many bars as it takes.
                std::vector<int64_t> sizes;
                for (const int64_t bars : {10000, 100000, 1000000, 10000000}) {
                    if (!plain || bars <= harness::PlainMostBars(f->number)) sizes.push_back(bars);
                }
                if (sizes.empty()) continue;
                benchmark::internal::Benchmark* b =
                    benchmark::RegisterBenchmark(name.c_str(), BM_Formula, f, plain, shape);
                for (const int64_t bars : sizes) b->Arg(bars);
                b->UseManualTime()->Unit(benchmark::kMicrosecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of the floating-point guard of the entry points, in every build (it
// needs no benchmark library, so the Windows builds run it under Wine too).
// Each formula is called through its entry point (guarded) and through its
// adapter, the same call unguarded (the floor), in alternating batches on
// the same arrays, and the medians per call are reported with their
// difference and ratio. At count 0
// the formulas return at once, so the difference is the guard alone. The
// host state is the default one, or one that makes the guard switch on entry:
// round-up with FTZ and DAZ (and, on 32-bit x86, an x87 rounding mode).
//
// Usage: swingkit_fp_guard_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness/random_charts.h"
#include "plugin/formula_list.h"
#include "plugin/fp_control.h"
#include "timing.h"

namespace {

using namespace swingkit;
using Clock = std::chrono::steady_clock;

constexpr int kBatch = 256;

struct HostState {
    const char* name;
    uint32_t mxcsr;
    uint16_t x87Control;
};

const HostState kStates[] = {
    {"default", 0x1F80u, 0x027Fu},
    {"round-up, FTZ, DAZ", 0x1F80u | 0x4000u | 0x8040u, 0x0A7Fu},
};

void SetHostState(const HostState& s) {
#if SWINGKIT_FP_X87_GCC
    fp::X87State e;
    fp::SaveX87(e);
    e.control = s.x87Control;
    fp::LoadX87(e);
#endif
    fp::WriteMxcsr(s.mxcsr);
}

template <typename Call>
double BatchNanoseconds(Call call) {
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kBatch; ++k) call();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = swingkit::bench::RoundsArgument(argc, argv, 200);
    // A chart long enough for the largest count, from seeded charts end to end.
    harness::Chart chart;
    for (uint64_t seed = 1; chart.high.size() < 1001; ++seed) {
        const harness::Chart part = harness::MakeRandomChart(seed);
        chart.high.insert(chart.high.end(), part.high.begin(), part.high.end());
        chart.low.insert(chart.low.end(), part.low.begin(), part.low.end());
        chart.close.insert(chart.close.end(), part.close.begin(), part.close.end());
    }
    std::vector<float> vertices(chart.high.size()), out(chart.high.size());
    FindFormula(kStrokeVerticesFormula)
        ->adapter(static_cast<int32_t>(chart.high.size()), vertices.data(), chart.high.data(),
                  chart.low.data(), chart.close.data());

    std::printf("%zu-bit, %d rounds of %d calls, medians per call in ns\n", sizeof(void*) * 8,
                rounds, kBatch);
    std::printf("%-20s %-16s %6s %9s %9s %8s %7s\n", "host state", "formula", "count", "floor",
                "guarded", "guard", "ratio");
    for (const HostState& state : kStates) {
        for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
            const float* a = f->input == FormulaInput::Bars ? chart.high.data() : vertices.data();
            for (const int32_t count : {0, 16, 1000}) {
                std::vector<double> floor, guarded;
                SetHostState(state);
                for (int r = 0; r < rounds; ++r) {
                    // At count 0 an adapter reads at most inC[0], which is there.
                    floor.push_back(BatchNanoseconds([&] {
                        f->adapter(count, out.data(), a, chart.low.data(), chart.close.data());
                    }));
                    guarded.push_back(BatchNanoseconds([&] {
                        f->func(count, out.data(), a, chart.low.data(), chart.close.data());
                    }));
                }
                SetHostState(kStates[0]);
                const double d = Median(floor), g = Median(guarded);
                std::printf("%-20s %-16s %6d %9.1f %9.1f %8.1f %7.3f\n", state.name, f->name, count,
                            d, g, g - d, g / d);
            }
        }
    }
    return 0;
}

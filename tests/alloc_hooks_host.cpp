// A host with allocator hooks of its own loads the module. Whatever the host
// did to operator new, the module must not run it: every formula gives its
// bits with the host's hooks never called. The formulas need no working
// memory, so the module never allocates at all.
//
// Built twice from this source:
//   alloc_hooks_host_handler   the host installs a new-handler that throws its
//                              own exception type, as hosts that report
//                              out-of-memory do;
//   alloc_hooks_host_replaced  (SWINGKIT_HOST_REPLACES_NEW) the host replaces
//                              every form of operator new with the counting
//                              one (harness/counting_new.h).
// Usage: alloc_hooks_host_... MODULE
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#if SWINGKIT_HOST_REPLACES_NEW
#include "harness/counting_new.h"
#endif
#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "host/module_loader.h"

using namespace swingkit;

namespace {

#if SWINGKIT_HOST_REPLACES_NEW
// Calls of the host's operator new.
std::size_t HookCalls() { return harness::AllocationCalls(); }
#else
std::size_t g_handlerCalls = 0;
std::size_t HookCalls() { return g_handlerCalls; }

struct HostOutOfMemory {};

void ThrowingNewHandler() {
    ++g_handlerCalls;
    throw HostOutOfMemory{};
}
#endif

struct Host {
    host::FormulaFuncs funcs = {};
    int failures = 0;

    // Calls formula `number` with the hooks armed; true when it returned
    // without an exception and without calling a hook.
    bool Call(int number, int32_t count, float* out, const float* inA, const float* inB,
              const float* inC, std::string& what) {
        bool escaped = false;
        const std::size_t before = HookCalls();
        try {
            funcs[FindFormula(number) - kFormulaList](count, out, inA, inB, inC);
        } catch (...) {
            escaped = true;
        }
        const std::size_t hookCalls = HookCalls() - before;
        what = std::string(escaped ? "an exception escaped" : "returned") + ", host hooks called " +
               std::to_string(hookCalls) + " time(s)";
        return !escaped && hookCalls == 0;
    }

    void Report(bool ok, const std::string& what) {
        std::printf("%-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
        if (!ok) ++failures;
    }
};

}  // namespace

int main(int argc, char** argv) {
#if SWINGKIT_HOST_REPLACES_NEW
    const char* mode = "replaced operator new";
#else
    const char* mode = "throwing new-handler";
#endif
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // every line out before an abort
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    Host h;
    host::Module module;
    std::string error;
    if (!module.Open(argv[1], error) || !host::ReadFormulaFuncs(module, h.funcs, error)) {
        std::fprintf(stderr, "alloc_hooks_host: %s\n", error.c_str());
        return 2;
    }
#if !SWINGKIT_HOST_REPLACES_NEW
    std::set_new_handler(ThrowingNewHandler);
#endif

    // Every formula on seeded charts, with the bits of a call made before
    // the hooks were armed.
    int calls = 0, wrong = 0;
    std::string firstWrong;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const harness::Chart chart = harness::MakeRandomChart(seed);
        const int32_t count = static_cast<int32_t>(chart.high.size());
        std::vector<float> strokes(chart.high.size()), line(chart.high.size()),
            again(chart.high.size());
        h.funcs[FindFormula(kStrokeVerticesFormula) - kFormulaList](
            count, strokes.data(), chart.high.data(), chart.low.data(), chart.close.data());
        for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
            if (h.funcs[f - kFormulaList] == nullptr) continue;
            const float* inA = f->input == FormulaInput::Bars ? chart.high.data() : strokes.data();
            std::fill(line.begin(), line.end(), 0.0f);
            std::fill(again.begin(), again.end(), 0.0f);
            h.funcs[f - kFormulaList](count, line.data(), inA, chart.low.data(),
                                      chart.close.data());
            std::string what;
            const bool returned = h.Call(f->number, count, again.data(), inA, chart.low.data(),
                                         chart.close.data(), what);
            ++calls;
            if ((!returned || !harness::SameBits(line, again)) && wrong++ == 0) {
                firstWrong = "formula " + std::to_string(f->number) + ", chart " +
                             std::to_string(seed) + ": " + what +
                             (harness::SameBits(line, again) ? "" : ", other bits");
            }
        }
    }
    h.Report(wrong == 0, std::to_string(calls) + " calls of every formula on 20 charts: " +
                             std::to_string(wrong) + " called the host's hooks or gave other bits" +
                             (wrong ? " (first: " + firstWrong + ")" : ""));

    std::printf("%s (%s)\n", h.failures == 0 ? "passed" : "FAILED", mode);
    return h.failures == 0 ? 0 : 1;
}

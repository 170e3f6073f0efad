// Loads and frees a module many times, as a host that opens and closes charts
// does, and fails if a cycle leaves anything behind: a thread-local-storage
// slot, memory in the working set or private bytes, or the process itself.
//
// Usage: load_cycles MODULE [CYCLES]   (CYCLES defaults to 3000, at least 3)
//
// Each cycle loads the module, registers, runs every formula on one seeded
// chart, compares the bits with the first cycle's and frees the module.
// Memory is sampled after each third of the cycles; the last third must not
// grow by more than kAllowedGrowth. Free TLS slots are counted every 100
// cycles too, so that a leak is reported before it exhausts the process's.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "host/module_loader.h"

using namespace swingkit;

namespace {

// Page-sized noise in the allocator and in Wine is allowed; a leak of even a
// few bytes per cycle is not (1,000 cycles x 64 bytes).
constexpr SIZE_T kAllowedGrowth = 64 * 1024;

// Free TLS indexes of the process: allocates them all, then frees them.
int FreeTlsSlots() {
    std::vector<DWORD> slots;
    for (;;) {
        const DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) break;
        slots.push_back(slot);
    }
    for (const DWORD slot : slots) TlsFree(slot);
    return static_cast<int>(slots.size());
}

struct Memory {
    SIZE_T workingSet = 0;
    SIZE_T privateBytes = 0;
};

Memory SampleMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    Memory m;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        m.workingSet = counters.WorkingSetSize;
        m.privateBytes = counters.PagefileUsage;
    }
    return m;
}

double Kib(SIZE_T from, SIZE_T to) {
    return (static_cast<double>(to) - static_cast<double>(from)) / 1024.0;
}

// One load, registration, every formula and free; the outputs of the
// formulas in list order go to `outputs`. False with a message on failure.
bool Cycle(const char* path, const harness::Chart& chart,
           std::vector<std::vector<float>>& outputs) {
    host::Module module;
    host::FormulaFuncs funcs = {};
    std::string error;
    if (!module.Open(path, error) || !host::ReadFormulaFuncs(module, funcs, error)) {
        std::fprintf(stderr, "load_cycles: %s\n", error.c_str());
        return false;
    }
    const int32_t count = static_cast<int32_t>(chart.high.size());
    outputs.assign(std::size(funcs) - 1, std::vector<float>(chart.high.size(), 0.0f));
    const std::vector<float>& strokes =
        outputs[static_cast<std::size_t>(FindFormula(kStrokeVerticesFormula) - kFormulaList)];
    for (std::size_t k = 0; kFormulaList[k].number != 0; ++k) {
        if (funcs[k] == nullptr) continue;
        const bool onBars = kFormulaList[k].input == FormulaInput::Bars;
        funcs[k](count, outputs[k].data(), onBars ? chart.high.data() : strokes.data(),
                 chart.low.data(), chart.close.data());
    }
    module.Close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: load_cycles MODULE [CYCLES]\n");
        return 2;
    }
    const char* path = argv[1];
    const int cycles = argc == 3 ? std::atoi(argv[2]) : 3000;
    if (cycles < 3) {
        std::fprintf(stderr, "load_cycles: CYCLES must be at least 3\n");
        return 2;
    }
    // A chart of several hundred bars with strokes and segments.
    const harness::Chart chart = harness::MakeRandomChart(7);
    std::vector<std::vector<float>> first, outputs;

    LARGE_INTEGER frequency, start, stop;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);

    const int slotsBefore = FreeTlsSlots();
    bool slotLossReported = false;
    const int third = cycles / 3;
    Memory marks[4];
    marks[0] = SampleMemory();
    for (int i = 1; i <= cycles; ++i) {
        if (!Cycle(path, chart, outputs)) {
            std::fprintf(stderr, "cycle %d of %d failed; free TLS slots now %d (were %d)\n", i,
                         cycles, FreeTlsSlots(), slotsBefore);
            return 1;
        }
        if (i == 1) {
            first = outputs;
        } else {
            for (std::size_t k = 0; k < first.size(); ++k) {
                if (!harness::SameBits(first[k], outputs[k])) {
                    std::fprintf(stderr, "cycle %d: formula %d gave other bits than in cycle 1\n",
                                 i, kFormulaList[k].number);
                    return 1;
                }
            }
        }
        if (i % 100 == 0 && !slotLossReported) {
            const int slots = FreeTlsSlots();
            if (slots != slotsBefore) {
                std::fprintf(stderr, "after %d cycles: %d free TLS slots, %d before\n", i, slots,
                             slotsBefore);
                slotLossReported = true;
            }
        }
        if (i % third == 0 && i / third <= 3) marks[i / third] = SampleMemory();
    }
    const int slotsAfter = FreeTlsSlots();
    QueryPerformanceCounter(&stop);
    const double seconds = static_cast<double>(stop.QuadPart - start.QuadPart) /
                           static_cast<double>(frequency.QuadPart);

    std::printf("%d load/free cycles of %s in %.2f s (%zu-bit), %zu bars\n", cycles, path, seconds,
                sizeof(void*) * 8, chart.high.size());
    std::printf("free TLS slots: %d before, %d after\n", slotsBefore, slotsAfter);
    std::printf("working set   KiB growth per third: %+.1f %+.1f %+.1f\n",
                Kib(marks[0].workingSet, marks[1].workingSet),
                Kib(marks[1].workingSet, marks[2].workingSet),
                Kib(marks[2].workingSet, marks[3].workingSet));
    std::printf("private bytes KiB growth per third: %+.1f %+.1f %+.1f\n",
                Kib(marks[0].privateBytes, marks[1].privateBytes),
                Kib(marks[1].privateBytes, marks[2].privateBytes),
                Kib(marks[2].privateBytes, marks[3].privateBytes));

    int failures = 0;
    if (slotsAfter != slotsBefore) {
        std::printf("FAIL %d TLS slot(s) lost\n", slotsBefore - slotsAfter);
        ++failures;
    }
    const auto growth = [](SIZE_T from, SIZE_T to) { return to > from ? to - from : 0; };
    const SIZE_T grew = std::max(growth(marks[2].workingSet, marks[3].workingSet),
                                 growth(marks[2].privateBytes, marks[3].privateBytes));
    if (grew > kAllowedGrowth) {
        std::printf("FAIL memory still grows over the last %d cycles (%.1f bytes per cycle)\n",
                    third, static_cast<double>(grew) / third);
        ++failures;
    }
    std::printf("%s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}

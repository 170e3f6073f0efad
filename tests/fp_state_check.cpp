// The module as seen by a host whose thread is in any floating-point state.
// Loads a built module, computes every case in the default environment
// first, then again under each host environment below, and requires for
// every call that
//   - nothing traps, although invalid, divide-by-zero and overflow may be
//     unmasked (a trap ends the program with the environment and case named),
//   - `out` has the default environment's bits,
//   - the host's MXCSR (control bits and flags) and, on 32-bit x86, its x87
//     control and status words are exactly what they were before the call.
//
// Usage: fp_state_check MODULE [ENVIRONMENT [CASE]]
//   all environments and cases by default; CASE selects the cases whose name
//   contains it, e.g. "+inf vertices".
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "host/module_loader.h"
#include "plugin/fp_control.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

using namespace swingkit;
using namespace swingkit::harness;

namespace {

// ---- the host's floating-point state ----

constexpr uint32_t kDefaultMxcsr = 0x1F80;  // all masked, nearest, no FTZ/DAZ
constexpr uint16_t kDefaultX87 = 0x027F;    // all masked, nearest, 53-bit
constexpr uint32_t kMxcsrTraps = 0x0680;    // invalid, divide-by-zero, overflow masks
constexpr uint16_t kX87Traps = 0x000D;      // the same three x87 masks
constexpr uint32_t kMxcsrFtzDaz = 0x8040;

struct HostState {
    uint32_t mxcsr = 0;
    uint16_t x87Control = 0;
    uint16_t x87Status = 0;
};

HostState ReadHostState() {
    HostState s;
    s.mxcsr = fp::ReadMxcsr();
#if SWINGKIT_FP_X87_GCC
    // Storing the environment masks its exceptions; load it back at once.
    fp::X87State e;
    fp::SaveX87(e);
    fp::LoadX87(e);
    s.x87Control = e.control;
    s.x87Status = e.status;
#endif
    return s;
}

void SetHostState(uint32_t mxcsr, uint16_t x87Control) {
#if SWINGKIT_FP_X87_GCC
    fp::X87State e;
    fp::SaveX87(e);
    e.control = x87Control;
    fp::LoadX87(e);
#else
    (void)x87Control;
#endif
    fp::WriteMxcsr(mxcsr);
}

struct Environment {
    const char* name;
    uint32_t mxcsr;
    uint16_t x87Control;
};

const Environment kEnvironments[] = {
    {"default", kDefaultMxcsr, kDefaultX87},
    {"host-flags-raised", kDefaultMxcsr | 0x3F, kDefaultX87},
    {"traps-unmasked", kDefaultMxcsr & ~kMxcsrTraps,
     static_cast<uint16_t>(kDefaultX87 & ~kX87Traps)},
    {"round-down", kDefaultMxcsr | 0x2000, kDefaultX87 | 0x0400},
    {"round-up", kDefaultMxcsr | 0x4000, kDefaultX87 | 0x0800},
    {"round-toward-zero", kDefaultMxcsr | 0x6000, kDefaultX87 | 0x0C00},
    {"ftz-daz", kDefaultMxcsr | kMxcsrFtzDaz, kDefaultX87},
    {"all-at-once", (kDefaultMxcsr & ~kMxcsrTraps) | 0x4000 | kMxcsrFtzDaz,
     static_cast<uint16_t>((kDefaultX87 & ~kX87Traps) | 0x0800)},
};

// ---- trap reporting ----

// What is running, for the trap report; written only while the default
// environment is in force, read only by the handler.
char g_running[160] = "nothing";

#if defined(_WIN32)
LONG CALLBACK ReportTrap(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    std::fprintf(stdout, "FAIL trap 0x%08lX in %s\n", static_cast<unsigned long>(code), g_running);
    std::fflush(stdout);
    ExitProcess(1);
}
void InstallTrapReport() { AddVectoredExceptionHandler(1, ReportTrap); }
#else
void ReportTrap(int) {
    const char head[] = "FAIL trap SIGFPE in ";
    (void)!write(STDOUT_FILENO, head, sizeof head - 1);
    (void)!write(STDOUT_FILENO, g_running, std::strlen(g_running));
    (void)!write(STDOUT_FILENO, "\n", 1);
    _exit(1);
}
void InstallTrapReport() { std::signal(SIGFPE, ReportTrap); }
#endif

// ---- cases ----

struct Case {
    std::string name;
    int formula;
    std::vector<float> inA, inB, inC;
};

// Swings of five bars; `denormal` makes every price the denormal float whose
// bits are its tick count.
Chart Zigzag(int bars, bool denormal) {
    Chart c;
    for (int i = 0; i < bars; ++i) {
        const int phase = i % 10;
        const int level = 100 + (phase < 5 ? phase : 10 - phase) * 20 + (i / 10) * 7;
        const auto price = [&](int ticks) {
            return denormal ? FloatOf(static_cast<uint32_t>(ticks))
                            : static_cast<float>(ticks) / 4.0f;
        };
        c.high.push_back(price(level + 5));
        c.low.push_back(price(level - 5));
        c.close.push_back(price(level));
    }
    return c;
}

class Formulas {
public:
    bool Load(const std::string& path) {
        std::string error;
        if (module_.Open(path, error) && host::ReadFormulaFuncs(module_, funcs_, error))
            return true;
        std::fprintf(stderr, "fp_state_check: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }

    // Whether the module holds formula `number`.
    bool Holds(int number) const { return funcs_[FindFormula(number) - kFormulaList] != nullptr; }

    void Run(const Case& c, std::vector<float>& out) const {
        out.assign(c.inA.size(), 0.0f);
        const float* inB = c.inB.empty() ? nullptr : c.inB.data();
        const float* inC = c.inC.empty() ? nullptr : c.inC.data();
        funcs_[FindFormula(c.formula) - kFormulaList](static_cast<int32_t>(c.inA.size()),
                                                      out.data(), c.inA.data(), inB, inC);
    }

private:
    host::Module module_;
    host::FormulaFuncs funcs_ = {};
};

// The cases of every formula of the module that reads `input`.
void AddCases(std::vector<Case>& cases, const std::string& name, FormulaInput input, const Case& c,
              const Formulas& formulas) {
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        if (f->input != input || !formulas.Holds(f->number)) continue;
        const std::string title = name + " (formula " + std::to_string(f->number) + ")";
        cases.push_back({title, f->number, c.inA, c.inB, c.inC});
    }
}

void AddSeriesCases(std::vector<Case>& cases, const std::string& name, const std::vector<float>& s,
                    const Formulas& formulas) {
    AddCases(cases, name, FormulaInput::VertexSeries, {"", 0, s, {}, {}}, formulas);
}

void AddChartCases(std::vector<Case>& cases, const std::string& name, const Chart& chart,
                   const Formulas& formulas) {
    const Case bars{"", kStrokeVerticesFormula, chart.high, chart.low, chart.close};
    AddCases(cases, name, FormulaInput::Bars, bars, formulas);
    std::vector<float> strokes;
    formulas.Run(bars, strokes);
    AddSeriesCases(cases, name + " strokes", strokes, formulas);
}

std::vector<Case> MakeCases(const Formulas& formulas) {
    std::vector<Case> cases;
    Chart quietNaN = Zigzag(60, false);
    quietNaN.high[23] = kNaN;
    Chart signallingNaN = Zigzag(60, false);
    signallingNaN.low[35] = FloatOf(0x7F800001u);
    signallingNaN.high[12] = FloatOf(0xFFA00000u);
    Chart infinite = Zigzag(60, false);
    infinite.high[14] = kInf;
    infinite.low[45] = -kInf;
    AddChartCases(cases, "quiet NaN high", quietNaN, formulas);
    AddChartCases(cases, "signalling NaN prices", signallingNaN, formulas);
    AddChartCases(cases, "infinite prices", infinite, formulas);
    AddChartCases(cases, "denormal prices", Zigzag(80, true), formulas);

    // +inf as a vertex: a join would compute inf - inf and inf * 0.
    std::vector<float> infVertices(40, 0.0f);
    for (std::size_t i = 0; i < infVertices.size(); i += 3) {
        infVertices[i] = (i % 2) ? kInf : 5.0f + static_cast<float>(i);
    }
    AddSeriesCases(cases, "+inf vertices", infVertices, formulas);
    // Denormal vertices: the joins' values are denormal too (FTZ flushes
    // them), and DAZ would make the vertices vanish.
    std::vector<float> denormalVertices(40, 0.0f);
    for (uint32_t i = 1; i < 40; i += 4) denormalVertices[i] = FloatOf(37 * i * i + 11);
    AddSeriesCases(cases, "denormal vertices", denormalVertices, formulas);
    AddSeriesCases(cases, "NaN, -0 and huge vertices",
                   {1.0f, kNaN, -0.0f, 3.0e38f, -kInf, 2.0f, kNaN, 3.4028235e38f, 0.5f}, formulas);

    // Seeded charts and vertex series: every rounding of the joins.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        AddChartCases(cases, "random chart " + std::to_string(seed), MakeRandomChart(seed),
                      formulas);
        AddSeriesCases(cases, "random vertex series " + std::to_string(seed),
                       MakeRandomVertexSeries(seed), formulas);
    }
    return cases;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(v));
    return text;
}

std::string DescribeChange(const HostState& before, const HostState& after) {
    std::string text = "MXCSR " + Hex(before.mxcsr) + " -> " + Hex(after.mxcsr);
#if SWINGKIT_FP_X87
    text += ", x87 control " + Hex(before.x87Control) + " -> " + Hex(after.x87Control) +
            ", x87 status " + Hex(before.x87Status) + " -> " + Hex(after.x87Status);
#endif
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: fp_state_check MODULE [ENVIRONMENT [CASE]]\n");
        return 2;
    }
    const std::string only = argc >= 3 ? argv[2] : "";
    const std::string caseFilter = argc == 4 ? argv[3] : "";
    SetHostState(kDefaultMxcsr, kDefaultX87);
    InstallTrapReport();

    Formulas formulas;
    if (!formulas.Load(argv[1])) return 2;
    const std::vector<Case> cases = MakeCases(formulas);
    std::vector<std::vector<float>> expected(cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) formulas.Run(cases[k], expected[k]);

    int failures = 0;
    bool ran = false;
    std::vector<float> out;
    for (const Environment& env : kEnvironments) {
        if (!only.empty() && only != env.name) continue;
        ran = true;
        int calls = 0, differing = 0, stateChanges = 0;
        std::string firstDifference, firstStateChange;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            if (c.name.find(caseFilter) == std::string::npos) continue;
            ++calls;
            std::snprintf(g_running, sizeof g_running, "%s: %s", env.name, c.name.c_str());
            out.assign(c.inA.size(), 0.0f);
            SetHostState(env.mxcsr, env.x87Control);
            const HostState before = ReadHostState();
            formulas.Run(c, out);
            const HostState after = ReadHostState();
            SetHostState(kDefaultMxcsr, kDefaultX87);

            if (!SameBits(out, expected[k]) && differing++ == 0) firstDifference = c.name;
            if (std::memcmp(&before, &after, sizeof before) != 0 && stateChanges++ == 0) {
                firstStateChange = c.name + ", " + DescribeChange(before, after);
            }
        }
        const bool ok = differing == 0 && stateChanges == 0;
        std::printf("%-4s %-18s %d calls: %d with other bits, %d changed the host's state\n",
                    ok ? "ok" : "FAIL", env.name, calls, differing, stateChanges);
        if (differing > 0)
            std::printf("       first with other bits: %s\n", firstDifference.c_str());
        if (stateChanges > 0)
            std::printf("       first state change: %s\n", firstStateChange.c_str());
        if (!ok) ++failures;
    }
    if (!ran) {
        std::fprintf(stderr, "fp_state_check: no environment named %s\n", only.c_str());
        return 2;
    }
    std::printf("%s (%zu-bit)\n", failures == 0 ? "passed" : "FAILED", sizeof(void*) * 8);
    return failures == 0 ? 0 : 1;
}

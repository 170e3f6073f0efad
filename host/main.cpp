// Stand-in for the terminal: loads a built module, obtains its formula table
// through RegisterTdxFunc and calls the formulas by number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/case_file.h"
#include "host/chart_csv.h"
#include "host/float_bits.h"
#include "host/formula_checks.h"
#include "host/module_loader.h"
#include "host/random_charts.h"
#include "plugin/formula_abi.h"

using namespace swingkit;
using namespace swingkit::host;

namespace {

using RegisterFunc = int32_t(SWINGKIT_CDECL*)(const void** table);

constexpr std::size_t kRowBytes = 2 + sizeof(void*);

struct Session {
    Module module;
    FormulaFunc formulas[3] = {nullptr, nullptr, nullptr};
    int failures = 0;
};

void Report(Session& s, bool ok, const std::string& what) {
    std::printf("%-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++s.failures;
}

template <typename To>
To FromAnyFunc(AnyFunc f) {
    To to;
    std::memcpy(&to, &f, sizeof to);
    return to;
}

// Registers as the terminal does and reads the table as bytes: the number at
// offset 0, the function address at offset 2, rows of 2 + pointer size bytes.
bool LoadTable(Session& s, const std::string& path) {
    std::string error;
    if (!OpenModule(path, s.module, error)) {
        std::fprintf(stderr, "swingkit_host: %s\n", error.c_str());
        return false;
    }
    const AnyFunc byName = FindExport(s.module, "RegisterTdxFunc");
    if (byName == nullptr) {
        std::fprintf(stderr, "swingkit_host: %s does not export RegisterTdxFunc\n", path.c_str());
        return false;
    }
    if (HasOrdinals()) {
        Report(s, FindExportByOrdinal(s.module, 1) == byName, "ordinal 1 is RegisterTdxFunc");
    }
    const RegisterFunc registerTdxFunc = FromAnyFunc<RegisterFunc>(byName);

    const void* table = nullptr;
    const int32_t first = registerTdxFunc(&table);
    Report(s, first == 1 && table != nullptr,
           "RegisterTdxFunc with a null variable returns 1 and fills it (returned " +
               std::to_string(first) + ")");
    if (table == nullptr) return false;

    const int marker = 0;
    const void* preset = &marker;
    const int32_t second = registerTdxFunc(&preset);
    Report(s, second == 0 && preset == &marker,
           "RegisterTdxFunc with a set variable returns 0 and leaves it (returned " +
               std::to_string(second) + ")");
    const void* again = nullptr;
    Report(s, registerTdxFunc(&again) == 1 && again == table,
           "a second registration hands out the same table");

    const unsigned char* bytes = static_cast<const unsigned char*>(table);
    bool layoutOk = true;
    std::string rows;
    for (int k = 0; k < 4; ++k) {
        const unsigned char* row = bytes + static_cast<std::size_t>(k) * kRowBytes;
        const int number = static_cast<int16_t>(row[0] | (row[1] << 8));
        void* func = nullptr;
        std::memcpy(&func, row + 2, sizeof func);
        const int wantNumber = k < 3 ? k + 1 : 0;
        layoutOk = layoutOk && number == wantNumber && ((k < 3) == (func != nullptr));
        if (k < 3 && func != nullptr) {
            std::memcpy(&s.formulas[k], &func, sizeof func);
        }
        char text[64];
        std::snprintf(text, sizeof text, "%s%d -> %s", k ? ", " : "", number,
                      func ? "function" : "null");
        rows += text;
    }
    Report(s, layoutOk, "table rows of " + std::to_string(kRowBytes) + " bytes: " + rows);
    return layoutOk;
}

int RunCheck(const std::string& modulePath, const std::string& casesPath) {
    Session s;
    std::printf("module %s (%zu-bit host)\n", modulePath.c_str(), sizeof(void*) * 8);
    if (!LoadTable(s, modulePath)) {
        ++s.failures;
        std::printf("%d check(s) failed\n", s.failures);
        return 1;
    }
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::string> problems = CheckEmptyCounts(k + 1, s.formulas[k]);
        Report(s, problems.empty(),
               "formula " + std::to_string(k + 1) + " with count 0 or less touches nothing");
        for (const std::string& p : problems) std::printf("       %s\n", p.c_str());
    }
    std::vector<FormulaCase> cases;
    std::string error;
    if (!ReadCaseFile(casesPath, cases, error)) {
        std::fprintf(stderr, "swingkit_host: %s\n", error.c_str());
        return 1;
    }
    for (const FormulaCase& c : cases) {
        const std::vector<std::string> problems = CheckCase(c, s.formulas[c.formula - 1]);
        Report(s, problems.empty(), "formula " + std::to_string(c.formula) + " case " + c.name);
        for (const std::string& p : problems) std::printf("       %s (%s)\n", p.c_str(), c.where.c_str());
    }
    std::printf("%s: %d check(s) failed\n", s.failures == 0 ? "passed" : "FAILED", s.failures);
    CloseModule(s.module);
    return s.failures == 0 ? 0 : 1;
}

// Formulas 1 and 3 with counts whose working arrays cannot be allocated: the
// call must return, leave `out` alone, and let no exception out.
int RunRejectCheck(const std::string& modulePath) {
    Session s;
    if (!LoadTable(s, modulePath)) return 1;
    // 214,748,365 strokes of 20 bytes need 2^32 + 4 bytes; INT32_MAX merged
    // bars of 16 bytes need more than 2^32 too.
    const struct {
        int number;
        int32_t count;
    } calls[] = {{3, 214748365}, {3, INT32_MAX}, {1, INT32_MAX}};
    for (const auto& call : calls) {
        const std::vector<std::string> problems =
            CheckRejectedCount(call.number, s.formulas[call.number - 1], call.count);
        Report(s, problems.empty(),
               "formula " + std::to_string(call.number) + " with count " +
                   std::to_string(call.count) + " returns with out untouched");
        for (const std::string& p : problems) std::printf("       %s\n", p.c_str());
    }
    std::printf("%s: %d check(s) failed\n", s.failures == 0 ? "passed" : "FAILED", s.failures);
    return s.failures == 0 ? 0 : 1;
}

int RunRandom(const std::string& modulePath, uint64_t seed, int charts, const std::string& outPath) {
    Session s;
    if (!LoadTable(s, modulePath)) return 1;
    std::ofstream out(outPath, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "swingkit_host: %s: cannot write the output file\n", outPath.c_str());
        return 1;
    }
    WriteRandomOutputs(s.formulas, seed, charts, out);
    out.close();
    if (!out) {
        std::fprintf(stderr, "swingkit_host: %s: writing failed\n", outPath.c_str());
        return 1;
    }
    std::printf("wrote %d charts (seed %llu) to %s\n", charts,
                static_cast<unsigned long long>(seed), outPath.c_str());
    return 0;
}

void PrintVertices(const char* title, const std::vector<float>& series,
                   const std::vector<std::string>& dates, int from) {
    std::vector<int> bars;
    for (int i = from; i < static_cast<int>(series.size()); ++i) {
        if (series[static_cast<std::size_t>(i)] > 0.0f) bars.push_back(i);
    }
    std::printf("%s: %zu\n", title, bars.size());
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const float v = series[static_cast<std::size_t>(bars[k])];
        // A vertex above its neighbour vertex is a top.
        const std::size_t other = k + 1 < bars.size() ? k + 1 : (k > 0 ? k - 1 : k);
        const float w = series[static_cast<std::size_t>(bars[other])];
        const char* kind = other == k ? "" : (v > w ? "top" : "bottom");
        std::printf("  bar %4d  %s  %-6s %.2f\n", bars[k],
                    dates[static_cast<std::size_t>(bars[k])].c_str(), kind,
                    static_cast<double>(v));
    }
}

int RunChart(const std::string& modulePath, const std::string& chartPath) {
    Chart chart;
    std::vector<std::string> dates;
    std::string error;
    if (!ReadChartCsv(chartPath, chart, dates, error)) {
        std::fprintf(stderr, "swingkit_host: %s\n", error.c_str());
        return 1;
    }
    Session s;
    std::printf("module %s\n", modulePath.c_str());
    if (!LoadTable(s, modulePath)) return 1;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    std::printf("chart %s: %d bars, %s to %s\n", chartPath.c_str(), count, dates.front().c_str(),
                dates.back().c_str());
    std::vector<float> strokes(chart.high.size()), segments(chart.high.size());
    s.formulas[0](count, strokes.data(), chart.high.data(), chart.low.data(), chart.close.data());
    s.formulas[2](count, segments.data(), strokes.data(), nullptr, nullptr);
    PrintVertices("stroke vertices (formula 1)", strokes, dates, 1);
    // Formula 3 keeps each segment vertex's price exactly as the stroke vertex
    // at that bar; between them its line is interpolated.
    std::vector<float> segmentVertices(segments.size(), 0.0f);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i] > 0.0f && BitsOf(segments[i]) == BitsOf(strokes[i])) {
            segmentVertices[i] = segments[i];
        }
    }
    PrintVertices("segment vertices (formula 3)", segmentVertices, dates, 0);
    return s.failures == 0 ? 0 : 1;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: swingkit_host check MODULE CASES      registration, table, contract and cases\n"
                 "       swingkit_host reject MODULE            counts too large to allocate for\n"
                 "       swingkit_host random MODULE SEED N OUT write N seeded random charts' outputs\n"
                 "       swingkit_host chart MODULE CHART.csv   stroke and segment vertices of a chart\n");
}

bool ParseNumber(const char* text, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "check" && argc == 4) return RunCheck(argv[2], argv[3]);
    if (command == "reject" && argc == 3) return RunRejectCheck(argv[2]);
    if (command == "chart" && argc == 4) return RunChart(argv[2], argv[3]);
    if (command == "random" && argc == 6) {
        unsigned long long seed = 0, charts = 0;
        if (!ParseNumber(argv[3], seed) || !ParseNumber(argv[4], charts) || charts > 100000) {
            std::fprintf(stderr, "swingkit_host: SEED and N must be whole numbers, N at most 100000\n");
            return 2;
        }
        return RunRandom(argv[2], seed, static_cast<int>(charts), argv[5]);
    }
    Usage();
    return 2;
}

// Stand-in for the terminal: loads a built module, obtains its formula table
// through RegisterTdxFunc and calls the formulas by number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness/case_file.h"
#include "harness/float_bits.h"
#include "harness/formula_checks.h"
#include "harness/plain_comparison.h"
#include "harness/random_charts.h"
#include "harness/thread_check.h"
#include "host/module_loader.h"
#include "plugin/formula_abi.h"
#include "plugin/formula_list.h"
#include "reader/chart_reader.h"

using namespace swingkit;
using namespace swingkit::harness;
using swingkit::host::AnyFunc;
using swingkit::host::HasOrdinals;
using swingkit::host::Module;

namespace {

using RegisterFunc = int32_t(SWINGKIT_CDECL*)(const void** table);

// The rows are packed without padding: 10 bytes in a 64-bit host, 6 in a 32-bit one. A struct with
// default alignment would not match them.
constexpr std::size_t kRowBytes = 2 + sizeof(void*);
// Includes the closing row numbered 0, so loops up to kRows also visit the end row.
constexpr std::size_t kRows = std::size(kFormulaList);

// One loaded module with its functions and the tally of failed checks. The pointers in `formulas`
// lead into the module's code and are valid only while `module` stays open, that is, as long as
// the Session lives.
struct Session {
    Module module;
    const ModuleInfo* info = nullptr;
    FormulaFunc formulas[kRows] = {};  // by row of the formula list; null where the module lacks it
    int failures = 0;
};

// Prints one result line and is the usual way a failure gets into the tally that decides the exit
// code. A caller that prints details for a failed check does so after this line.
void Report(Session& s, bool ok, const std::string& what) {
    std::printf("%-4s %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++s.failures;
}

template <typename To>
To FromAnyFunc(AnyFunc f) {
    To to;
    // Copying the bytes changes the pointer type without a cast between unrelated function types;
    // `To` must have the size of AnyFunc.
    std::memcpy(&to, &f, sizeof to);
    return to;
}

// The row of formula `number` in the formula list, or -1.
int RowOf(int number) {
    // FindFormula returns a pointer into kFormulaList, so subtracting the start of the list gives
    // the row index, which also indexes Session::formulas.
    const FormulaInfo* info = FindFormula(number);
    return info == nullptr ? -1 : static_cast<int>(info - kFormulaList);
}

// Registers as the terminal does and reads the table as bytes: the number at
// offset 0, the function address at offset 2, rows of 2 + pointer size bytes,
// the formulas of the list that the module (named by its file) holds, in the
// list's order, and a row of zeros.
bool LoadTable(Session& s, const std::string& path) {
    // The file name decides which formulas are expected, so it is looked up before anything is
    // loaded.
    s.info = host::ModuleOfFile(path);
    if (s.info == nullptr) {
        std::fprintf(stderr, "swingkit_host: %s is named after no module of the formula list\n",
                     path.c_str());
        return false;
    }
    std::string error;
    if (!s.module.Open(path, error)) {
        std::fprintf(stderr, "swingkit_host: %s\n", error.c_str());
        return false;
    }
    const AnyFunc byName = s.module.FindExport("RegisterTdxFunc");
    if (byName == nullptr) {
        std::fprintf(stderr, "swingkit_host: %s does not export RegisterTdxFunc\n", path.c_str());
        return false;
    }
    if (HasOrdinals()) {
        Report(s, s.module.FindExportByOrdinal(1) == byName, "ordinal 1 is RegisterTdxFunc");
    }
    const RegisterFunc registerTdxFunc = FromAnyFunc<RegisterFunc>(byName);

    // The variable must start as null, because that is what asks the module to fill it in.
    const void* table = nullptr;
    const int32_t first = registerTdxFunc(&table);
    Report(s, first == 1 && table != nullptr,
           "RegisterTdxFunc with a null variable returns 1 and fills it (returned " +
               std::to_string(first) + ")");
    if (table == nullptr) return false;

    // The address of a local serves as a value that is not null and cannot be the table's address,
    // so any overwrite by the second call shows.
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
    // Advances only for rows the module should hold, while `k` walks the whole list. If the module
    // lacks list row 1, list row 2 is expected at table row 1, which is byte offset 10 in a 64-bit
    // host.
    std::size_t t = 0;  // row of the table
    for (std::size_t k = 0; k < kRows; ++k) {
        const bool endRow = kFormulaList[k].number == 0;
        if (!endRow && (kFormulaList[k].modules & s.info->bit) == 0) continue;
        const unsigned char* row = bytes + t++ * kRowBytes;
        // The number is stored low byte first, and the cast to int16_t restores its sign: bytes
        // 0xFF 0xFF give -1, not 65535.
        const int number = static_cast<int16_t>(row[0] | (row[1] << 8));
        void* func = nullptr;
        // The address sits 2 bytes into a packed row and may be misaligned, so it is copied rather
        // than read through a pointer.
        std::memcpy(&func, row + 2, sizeof func);
        // The last condition wants a null function in the end row and a function in each other
        // row. One mismatch keeps layoutOk false for the rest of the table, but the loop goes on
        // so that the report lists the rows.
        layoutOk = layoutOk && number == kFormulaList[k].number && (endRow == (func == nullptr));
        if (!endRow && func != nullptr) {
            std::memcpy(&s.formulas[k], &func, sizeof func);
        }
        char text[64];
        std::snprintf(text, sizeof text, "%s%d -> %s", rows.empty() ? "" : ", ", number,
                      func ? "function" : "null");
        rows += text;
    }
    Report(s, layoutOk,
           std::string(s.info->name) + ": table rows of " + std::to_string(kRowBytes) +
               " bytes: " + rows);
    // Only the layout decides the result here. A failed registration check above stays in
    // s.failures and does not stop the caller from using the formulas.
    return layoutOk;
}

int RunCheck(const std::string& modulePath, const std::string& casesPath) {
    Session s;
    std::printf("module %s (%zu-bit host)\n", modulePath.c_str(), sizeof(void*) * 8);
    if (!LoadTable(s, modulePath)) {
        // LoadTable can fail with nothing but a message on stderr, so the failure is counted here
        // to keep the printed total above zero.
        ++s.failures;
        std::printf("%d check(s) failed\n", s.failures);
        return 1;
    }
    // Formulas the module lacks are passed over; the row numbered 0 ends the list.
    for (std::size_t k = 0; kFormulaList[k].number != 0; ++k) {
        if (s.formulas[k] == nullptr) continue;
        const int number = kFormulaList[k].number;
        const std::vector<std::string> problems = CheckEmptyCounts(number, s.formulas[k]);
        Report(s, problems.empty(),
               "formula " + std::to_string(number) + " with count 0 or less touches nothing");
        for (const std::string& p : problems) std::printf("       %s\n", p.c_str());
    }
    std::vector<FormulaCase> cases;
    std::string error;
    if (!ReadCaseFile(casesPath, cases, error)) {
        std::fprintf(stderr, "swingkit_host: %s\n", error.c_str());
        return 1;
    }
    int skipped = 0;
    for (const FormulaCase& c : cases) {
        const int row = RowOf(c.formula);
        // The same case file can serve modules that hold different formulas: a case for an absent
        // one is counted as skipped, not as failed.
        if (s.formulas[row] == nullptr) {
            ++skipped;
            continue;
        }
        const std::vector<std::string> problems = CheckCase(c, kFormulaList[row], s.formulas[row]);
        Report(s, problems.empty(), "formula " + std::to_string(c.formula) + " case " + c.name);
        for (const std::string& p : problems)
            std::printf("       %s (%s)\n", p.c_str(), c.where.c_str());
    }
    if (skipped > 0)
        std::printf("     %d case(s) of formulas that %s does not hold\n", skipped, s.info->name);
    std::printf("%s: %d check(s) failed\n", s.failures == 0 ? "passed" : "FAILED", s.failures);
    return s.failures == 0 ? 0 : 1;
}

// Every formula of the module against its plain reference, linked into the
// host, on the charts and vertex series of `seeds` seeds.
int RunCompare(const std::string& modulePath, uint64_t seeds) {
    Session s;
    if (!LoadTable(s, modulePath)) return 1;
    const std::vector<NamedChart> charts = ComparisonCharts(seeds);
    const std::vector<NamedSeries> series = ComparisonSeries(charts, seeds);
    // The module's functions are passed by list row, with null where it lacks a formula.
    const std::vector<std::string> problems = CompareWithPlain(s.formulas, charts, series);
    Report(s, problems.empty(),
           "every formula gives the plain bits on " + std::to_string(charts.size()) +
               " charts and " + std::to_string(series.size()) + " vertex series");
    for (const std::string& p : problems) std::printf("       %s\n", p.c_str());
    std::printf("%s: %d check(s) failed\n", s.failures == 0 ? "passed" : "FAILED", s.failures);
    return s.failures == 0 ? 0 : 1;
}

int RunRandom(const std::string& modulePath, uint64_t seed, int charts,
              const std::string& outPath) {
    Session s;
    if (!LoadTable(s, modulePath)) return 1;
    // Binary mode keeps the stream from translating newline bytes, so the file has the same bytes
    // on each platform.
    std::ofstream out(outPath, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "swingkit_host: %s: cannot write the output file\n", outPath.c_str());
        return 1;
    }
    WriteRandomOutputs(s.formulas, seed, charts, out);
    // Closing first flushes the buffer, so a write error that appears only then, such as a full
    // disk, is still caught by the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "swingkit_host: %s: writing failed\n", outPath.c_str());
        return 1;
    }
    std::printf("wrote %d charts (seed %llu) to %s\n", charts,
                static_cast<unsigned long long>(seed), outPath.c_str());
    return 0;
}

// Every formula of the loaded table from 16 threads at once, against the
// bits of the same calls on one thread.
int RunThreads(const std::string& modulePath) {
    Session s;
    if (!LoadTable(s, modulePath)) return 1;
    // The default counts apply: 16 threads with 1000 rounds each on 64 charts, from seed 1.
    const ThreadCheckCounts counts;
    const std::vector<std::string> problems = CheckConcurrentCalls(s.formulas, counts);
    Report(s, problems.empty(),
           std::to_string(counts.threads) + " threads, " + std::to_string(counts.rounds) +
               " rounds of every formula each, on " + std::to_string(counts.charts) +
               " charts: the bits of one thread");
    for (const std::string& p : problems) std::printf("       %s\n", p.c_str());
    std::printf("%s: %d check(s) failed\n", s.failures == 0 ? "passed" : "FAILED", s.failures);
    return s.failures == 0 ? 0 : 1;
}

// Appends to `report` the number of vertices and a line for each. `dates` needs an entry for each
// bar of `series`. Bars before `from` are ignored, which lets the caller leave out bar 0 of a
// stroke series, where the first close stands instead of a vertex.
void PrintVertices(std::string& report, const char* title, const std::vector<float>& series,
                   const std::vector<std::string>& dates, int from) {
    std::vector<int> bars;
    for (int i = from; i < static_cast<int>(series.size()); ++i) {
        // Zero, negative values and NaN all fail this test, which matches the rule for vertex
        // series.
        if (series[static_cast<std::size_t>(i)] > 0.0f) bars.push_back(i);
    }
    char line[160];
    std::snprintf(line, sizeof line, "%s: %zu\n", title, bars.size());
    report += line;
    for (std::size_t k = 0; k < bars.size(); ++k) {
        // The kind is derived from prices alone. For vertices 10.5, 9.2 and 11, the first is above
        // the second and so a top, the second is below the third and so a bottom, and the last is
        // compared with the one before it and is a top.
        const float v = series[static_cast<std::size_t>(bars[k])];
        // A vertex above its neighbour vertex is a top.
        const std::size_t other = k + 1 < bars.size() ? k + 1 : (k > 0 ? k - 1 : k);
        const float w = series[static_cast<std::size_t>(bars[other])];
        // `other` equals `k` only for a lone vertex, which has no neighbour to compare with and
        // gets an empty kind.
        const char* kind = other == k ? "" : (v > w ? "top" : "bottom");
        std::snprintf(line, sizeof line, "  bar %4d  %s  %-6s %.2f\n", bars[k],
                      dates[static_cast<std::size_t>(bars[k])].c_str(), kind,
                      static_cast<double>(v));
        report += line;
    }
}

// Accepts both kinds of slash. Without the directory the report is the same wherever the chart
// file lies, so it can be compared with a stored one.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lines of `text`, without carriage returns.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline yields no extra empty line after a final newline, so texts with and without one give
    // the same lines.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Compares the report with the file `expectedPath` line by line and names
// the first lines that differ.
bool MatchesExpected(const std::string& report, const std::string& expectedPath) {
    std::ifstream file(expectedPath, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "swingkit_host: %s: cannot open the expected output\n",
                     expectedPath.c_str());
        return false;
    }
    const std::string expected((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    const std::vector<std::string> want = Lines(expected), got = Lines(report);
    int shown = 0;
    // Runs to the end of the longer text; the shorter one is filled up with a marker, so missing
    // or surplus lines count as differences.
    for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
        const std::string w = i < want.size() ? want[i] : "<end of file>";
        const std::string g = i < got.size() ? got[i] : "<end of output>";
        // `shown` grows with each difference, but only the first three are printed. With five
        // differing lines it ends at 5, three are shown and the result is false.
        if (w != g && shown++ < 3) {
            std::fprintf(stderr, "swingkit_host: %s:%zu differs\n  want: %s\n  got:  %s\n",
                         expectedPath.c_str(), i + 1, w.c_str(), g.c_str());
        }
    }
    return shown == 0;
}

int RunChart(const std::string& modulePath, const std::string& chartPath,
             const std::string& expectedPath) {
    reader::Chart chart;
    std::vector<std::string> warnings;
    std::string error;
    const bool read = reader::ReadChartFile(chartPath, {}, chart, warnings, error);
    // Warnings are printed before the result is tested, so they appear even when reading fails.
    for (const std::string& w : warnings)
        std::fprintf(stderr, "swingkit_host: warning: %s\n", w.c_str());
    if (!read) {
        std::fprintf(stderr, "swingkit_host: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> dates;
    for (const reader::BarTime& t : chart.time) dates.push_back(reader::FormatTime(t));
    Session s;
    if (!LoadTable(s, modulePath)) return 1;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    std::string report = "chart " + BaseName(chartPath) + ": " + std::to_string(count) + " bars, " +
                         dates.front() + " to " + dates.back() + "\n";
    // Both arrays need one float per bar, because formulas 1 and 3 write every bar of their
    // output.
    std::vector<float> strokes(chart.high.size()), segments(chart.high.size());
    // Formula 1 takes highs, lows and closes; the first close ends up at bar 0 of `strokes`.
    s.formulas[RowOf(kStrokeVerticesFormula)](count, strokes.data(), chart.high.data(),
                                              chart.low.data(), chart.close.data());
    // Formula 3 works on the output of formula 1, so the order of these two calls matters. It
    // never reads its last two inputs, hence the nulls.
    s.formulas[RowOf(3)](count, segments.data(), strokes.data(), nullptr, nullptr);
    // Starts at bar 1 because bar 0 holds the first close, which would otherwise be listed as a
    // vertex.
    PrintVertices(report, "stroke vertices (formula 1)", strokes, dates, 1);
    // Formula 3 keeps each segment vertex's price exactly as the stroke vertex
    // at that bar; between them its line is interpolated.
    std::vector<float> segmentVertices(segments.size(), 0.0f);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Comparing bits drops the interpolated bars: where `strokes` holds 0, a positive line
        // value cannot match.
        if (segments[i] > 0.0f && BitsOf(segments[i]) == BitsOf(strokes[i])) {
            segmentVertices[i] = segments[i];
        }
    }
    PrintVertices(report, "segment vertices (formula 3)", segmentVertices, dates, 0);
    std::fputs(report.c_str(), stdout);
    // The report is printed in any case, but a registration check that failed in LoadTable still
    // makes the run fail, before the expected output is looked at.
    if (s.failures != 0) return 1;
    if (!expectedPath.empty() && !MatchesExpected(report, expectedPath)) return 1;
    return 0;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: swingkit_host check MODULE CASES      registration, table, contract and cases\n"
        "       swingkit_host compare MODULE SEEDS     every formula against its plain reference\n"
        "       swingkit_host random MODULE SEED N OUT write N seeded random charts' outputs\n"
        "       swingkit_host threads MODULE           every formula from 16 threads at once\n"
        "       swingkit_host chart MODULE CHART [EXPECTED]\n"
        "                                              stroke and segment vertices of a chart,\n"
        "                                              compared with EXPECTED when given\n");
}

// Accepts only text that is a number to its end: "12x" stops at the x and is refused, and empty
// text leaves `end` at the start. A number too large for the type becomes the largest value, which
// the callers' limit of 100000 on SEEDS and N turns away.
bool ParseNumber(const char* text, unsigned long long& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

// Picks the command by name and exact argument count; argc includes the program name, so "check
// MODULE CASES" gives 4. Returns 2 for wrong usage, otherwise what the command returns: 0 for
// success and 1 for failure.
int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "check" && argc == 4) return RunCheck(argv[2], argv[3]);
    if (command == "compare" && argc == 4) {
        unsigned long long seeds = 0;
        if (!ParseNumber(argv[3], seeds) || seeds > 100000) {
            std::fprintf(stderr, "swingkit_host: SEEDS must be a whole number, at most 100000\n");
            return 2;
        }
        return RunCompare(argv[2], seeds);
    }
    if (command == "threads" && argc == 3) return RunThreads(argv[2]);
    if (command == "chart" && (argc == 4 || argc == 5)) {
        return RunChart(argv[2], argv[3], argc == 5 ? argv[4] : "");
    }
    if (command == "random" && argc == 6) {
        unsigned long long seed = 0, charts = 0;
        if (!ParseNumber(argv[3], seed) || !ParseNumber(argv[4], charts) || charts > 100000) {
            std::fprintf(stderr,
                         "swingkit_host: SEED and N must be whole numbers, N at most 100000\n");
            return 2;
        }
        return RunRandom(argv[2], seed, static_cast<int>(charts), argv[5]);
    }
    Usage();
    return 2;
}

// The scan of a data folder against its floor, reading the same files, in
// the same run: a generated folder of daily files (2,000 files of 4,000
// bars by default; SWINGKIT_SCAN_FILES and SWINGKIT_SCAN_BARS change it),
// written once into the temporary folder. Reported: wall time and bars per
// second of reading every file (one thread, the floor), of the scan on one
// job and of the scan on every core. The first scan is checked: every file
// read, each with strokes and segments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/scan_csv.h"
#include "day_file.h"
#include "reader/chart_reader.h"
#include "scan/scan.h"

namespace {

namespace fs = std::filesystem;
using namespace swingkit;

std::size_t FromEnvironment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10))
                            : fallback;
}

struct Folder {
    fs::path root;
    std::vector<scan::ChartFile> files;
    std::size_t bars = 0;
};

const Folder& GeneratedFolder() {
    static const Folder folder = [] {
        Folder f;
        const std::size_t count = FromEnvironment("SWINGKIT_SCAN_FILES", 2000);
        f.bars = FromEnvironment("SWINGKIT_SCAN_BARS", 4000);
        f.root = fs::temp_directory_path() /
                 ("swingkit-scan-bench-" + std::to_string(count) + "x" + std::to_string(f.bars));
        const fs::path days = f.root / "sh" / "lday";
        fs::create_directories(days);
        for (std::size_t k = 0; k < count; ++k) {
            const fs::path path = days / ("sh" + std::to_string(600000 + k) + ".day");
            if (fs::exists(path) && fs::file_size(path) == f.bars * 32) continue;
            const std::vector<unsigned char> bytes = bench::DayFile(f.bars, k + 1);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<std::string> notes;
        f.files = scan::ListChartFiles(f.root.string(), notes);
        return f;
    }();
    return folder;
}

void Require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what.c_str());
        std::abort();
    }
}

void Report(benchmark::State& state, const Folder& folder) {
    const double bars = static_cast<double>(folder.files.size() * folder.bars);
    state.counters["bars_per_second"] = benchmark::Counter(
        bars * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["files"] = static_cast<double>(folder.files.size());
}

// The floor: every file read into a chart, on one thread.
void BM_ReadFiles(benchmark::State& state) {
    const Folder& folder = GeneratedFolder();
    reader::Chart chart;
    std::vector<std::string> warnings;
    std::string error;
    for (auto _ : state) {
        for (const scan::ChartFile& file : folder.files) {
            Require(reader::ReadChartFile(file.path, {}, chart, warnings, error), error);
            benchmark::DoNotOptimize(chart.high.data());
        }
    }
    Report(state, folder);
}

void BM_Scan(benchmark::State& state) {
    const Folder& folder = GeneratedFolder();
    scan::ScanOptions options;
    options.jobs = state.range(0) > 0 ? static_cast<unsigned>(state.range(0))
                                      : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> notes;
    const std::vector<scan::ScanRow> first = scan::ScanFiles(
        folder.files, options, [](std::size_t) {}, notes);
    for (const scan::ScanRow& row : first) {
        Require(row.outcome == scan::Outcome::Read &&
                    row.bars == static_cast<int32_t>(folder.bars) && row.lastStroke &&
                    row.lastSegment,
                row.file + " scanned with strokes and segments");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan::ScanFiles(
            folder.files, options, [](std::size_t) {}, notes));
    }
    Report(state, folder);
    state.counters["jobs"] = options.jobs;
}

BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Scan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

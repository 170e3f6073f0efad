// The scan of a data folder against its floor, reading the same files, in
// the same run: a generated folder of daily files (2,000 files of 4,000
// bars by default; SWINGKIT_SCAN_FILES and SWINGKIT_SCAN_BARS change it),
// written once into the temporary folder. Reported: wall time and bars per
// second of reading every file (one thread, the floor), of the scan on one
// job and of the scan on every core. The first scan is checked: every file
// read, each with strokes and segments.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>
#include <thread>
#include <vector>

#include "cli/scan.h"
#include "reader/chart_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace swingkit;

std::size_t FromEnvironment(const char* name, std::size_t fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : fallback;
}

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

// A random walk of daily bars from 2000-01-03, weekdays only, prices in
// hundredths, as a .day file.
std::vector<unsigned char> DayFile(std::size_t bars, uint64_t seed) {
    std::vector<unsigned char> bytes;
    bytes.reserve(bars * 32);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state](uint32_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state % bound);
    };
    int year = 2000, month = 1, day = 3, weekday = 0;  // Monday
    int64_t mid = 1000 + next(5000), drift = 0;
    for (std::size_t i = 0; i < bars; ++i) {
        if (next(20) == 0) drift = static_cast<int64_t>(next(21)) - 10;
        mid += drift + static_cast<int64_t>(next(31)) - 15;
        if (mid < 300) mid = 300 + next(100);
        const uint32_t half = 1 + next(25);
        const uint32_t high = static_cast<uint32_t>(mid) + half, low = static_cast<uint32_t>(mid) - half;
        Put32(bytes, static_cast<uint32_t>(year * 10000 + month * 100 + day));
        Put32(bytes, low + next(half * 2 + 1));
        Put32(bytes, high);
        Put32(bytes, low);
        Put32(bytes, low + next(half * 2 + 1));
        const float amount = 1.0e6f;
        uint32_t amountBits;
        std::memcpy(&amountBits, &amount, 4);
        Put32(bytes, amountBits);
        Put32(bytes, 10000 + next(100000));
        Put32(bytes, 0);
        // The next weekday.
        do {
            weekday = (weekday + 1) % 7;
            static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            const int inMonth = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
            if (++day > inMonth) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        } while (weekday >= 5);
    }
    return bytes;
}

struct Folder {
    fs::path root;
    std::vector<cli::ChartFile> files;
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
            const std::vector<unsigned char> bytes = DayFile(f.bars, k + 1);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        f.files = cli::ListChartFiles(f.root.string());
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
    state.counters["bars_per_second"] =
        benchmark::Counter(bars * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["files"] = static_cast<double>(folder.files.size());
}

// The floor: every file read into a chart, on one thread.
void BM_ReadFiles(benchmark::State& state) {
    const Folder& folder = GeneratedFolder();
    reader::Chart chart;
    std::vector<std::string> warnings;
    std::string error;
    for (auto _ : state) {
        for (const cli::ChartFile& file : folder.files) {
            Require(reader::ReadChartFile(file.path, {}, chart, warnings, error), error);
            benchmark::DoNotOptimize(chart.high.data());
        }
    }
    Report(state, folder);
}

void BM_Scan(benchmark::State& state) {
    const Folder& folder = GeneratedFolder();
    cli::ScanOptions options;
    options.jobs = state.range(0) > 0 ? static_cast<unsigned>(state.range(0))
                                      : std::max(1u, std::thread::hardware_concurrency());
    const std::vector<cli::ScanRow> first = cli::ScanFiles(folder.files, options, [](std::size_t) {});
    for (const cli::ScanRow& row : first) {
        Require(row.ok && row.bars == static_cast<int32_t>(folder.bars) && row.lastStroke && row.lastSegment,
                row.file + " scanned with strokes and segments");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(cli::ScanFiles(folder.files, options, [](std::size_t) {}));
    }
    Report(state, folder);
    state.counters["jobs"] = options.jobs;
}

BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Scan)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// Reading a folder of chart files on one thread, warm cache, against the
// floor of reading the same files' bytes in the same run. Each iteration
// makes one pass of each, so machine noise touches both alike; the reported
// ratio is reader time over floor time.
//
// The folder is $SWINGKIT_BENCH_FOLDER, written for instance by
//   bench/make_bench_folder.py DIR --files 2000 --bars 4000
//
// ReadTextExports: the terminal's text exports of the daily sample, in GBK
// and in UTF-8, read from memory, in MB/s, against the floor of counting the
// same bytes' lines in the same run.
//
// BuildPeriods: weekly bars from the daily sample and 60-minute bars from the
// 5-minute sample, each against reading the same file from memory in the same
// run; the ratio is build time over read time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "reader/chart_reader.h"
#include "reader/periods.h"

namespace {

std::vector<std::string> ChartFiles(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && swingkit::reader::IsChartFileName(entry.path().string())) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Open, size, allocate, read and close: what any reader of the file does.
std::size_t ReadBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const std::unique_ptr<unsigned char[]> data(
        new unsigned char[static_cast<std::size_t>(size) + 1]);
    const std::size_t got = std::fread(data.get(), 1, static_cast<std::size_t>(size), file);
    std::fclose(file);
    benchmark::DoNotOptimize(data.get());
    return got;
}

void ReadFolder(benchmark::State& state) {
    const char* folder = std::getenv("SWINGKIT_BENCH_FOLDER");
    if (folder == nullptr) {
        state.SkipWithError("set SWINGKIT_BENCH_FOLDER to a folder of chart files");
        return;
    }
    const std::vector<std::string> files = ChartFiles(folder);
    if (files.empty()) {
        state.SkipWithError("no chart files in SWINGKIT_BENCH_FOLDER");
        return;
    }
    swingkit::reader::Chart chart;
    std::vector<std::string> warnings;
    std::string error;
    const swingkit::reader::ReadOptions options;
    auto readerPass = [&]() {
        std::size_t bars = 0;
        for (const std::string& path : files) {
            if (!swingkit::reader::ReadChartFile(path, options, chart, warnings, error)) {
                state.SkipWithError(error.c_str());
                return bars;
            }
            bars += chart.time.size();
        }
        return bars;
    };
    auto floorPass = [&]() {
        std::size_t bytes = 0;
        for (const std::string& path : files) bytes += ReadBytes(path);
        return bytes;
    };
    // Warm the cache and count.
    const std::size_t bars = readerPass();
    const std::size_t bytes = floorPass();

    using Clock = std::chrono::steady_clock;
    double readerSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(floorPass());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(readerPass());
        const auto t2 = Clock::now();
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double reader = std::chrono::duration<double>(t2 - t1).count();
        readerSeconds += reader;
        state.SetIterationTime(reader);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["bars"] = static_cast<double>(bars);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["reader_bars_per_s"] = static_cast<double>(bars) * passes / readerSeconds;
    state.counters["floor_bars_per_s"] = static_cast<double>(bars) * passes / floorSeconds;
    state.counters["reader_over_floor"] = readerSeconds / floorSeconds;
}

BENCHMARK(ReadFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    unsigned char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::fclose(file);
    return bytes;
}

// Reads a file's bytes `rounds` times into `chart`; false (the benchmark
// stopped with the reader's message) if the reader refuses them.
bool ReadRounds(benchmark::State& state, const char* name, const std::vector<unsigned char>& bytes,
                int rounds, swingkit::reader::Chart& chart) {
    std::vector<std::string> warnings;
    std::string error;
    for (int k = 0; k < rounds; ++k) {
        warnings.clear();
        if (!swingkit::reader::ReadChartBytes(name, bytes.data(), bytes.size(), {}, chart, warnings,
                                              error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        benchmark::DoNotOptimize(chart.close.data());
    }
    return true;
}

void BuildPeriods(benchmark::State& state) {
    using swingkit::reader::Period;
    struct Case {
        const char* file;
        Period period;
        const char* counter;
        std::vector<unsigned char> bytes;
        double readSeconds = 0, buildSeconds = 0;
    };
    Case cases[] = {
        {"/vipdoc/sh/lday/sh600000.day", Period::Week, "week_over_read", {}},
        {"/vipdoc/sh/fzline/sh600000.lc5", Period::Minute60, "min60_over_read", {}},
    };
    for (Case& c : cases) c.bytes = FileBytes(std::string(SWINGKIT_DATA_DIR) + c.file);
    using Clock = std::chrono::steady_clock;
    swingkit::reader::Chart chart, built;
    std::string error;
    constexpr int kRounds = 200;  // a sample is small: many rounds a pass
    for (auto _ : state) {
        for (Case& c : cases) {
            const auto t0 = Clock::now();
            if (!ReadRounds(state, c.file, c.bytes, kRounds, chart)) return;
            const auto t1 = Clock::now();
            for (int k = 0; k < kRounds; ++k) {
                if (!swingkit::reader::BuildPeriod(chart, c.period, built, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                benchmark::DoNotOptimize(built.close.data());
            }
            const auto t2 = Clock::now();
            c.readSeconds += std::chrono::duration<double>(t1 - t0).count();
            c.buildSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    for (const Case& c : cases) state.counters[c.counter] = c.buildSeconds / c.readSeconds;
}

void ReadTextExports(benchmark::State& state) {
    struct Case {
        const char* file;
        const char* counter;
        std::vector<unsigned char> bytes;
        double readSeconds = 0, floorSeconds = 0;
    };
    Case cases[] = {
        {"/export/gbk/sh600000.txt", "gbk", {}},
        {"/export/utf8/sh600000.txt", "utf8", {}},
    };
    for (Case& c : cases) c.bytes = FileBytes(std::string(SWINGKIT_DATA_DIR) + c.file);
    using Clock = std::chrono::steady_clock;
    swingkit::reader::Chart chart;
    constexpr int kRounds = 50;
    for (auto _ : state) {
        for (Case& c : cases) {
            const auto t0 = Clock::now();
            for (int k = 0; k < kRounds; ++k) {
                const unsigned char* const end = c.bytes.data() + c.bytes.size();
                std::size_t lines = 0;
                for (const unsigned char* b = c.bytes.data(); b != end; ++b) lines += *b == '\n';
                benchmark::DoNotOptimize(lines);
            }
            const auto t1 = Clock::now();
            if (!ReadRounds(state, c.file, c.bytes, kRounds, chart)) return;
            const auto t2 = Clock::now();
            c.floorSeconds += std::chrono::duration<double>(t1 - t0).count();
            c.readSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    const double passes = static_cast<double>(state.iterations()) * kRounds;
    for (const Case& c : cases) {
        const double megabytes = static_cast<double>(c.bytes.size()) * passes / 1e6;
        state.counters[std::string(c.counter) + "_MB_per_s"] = megabytes / c.readSeconds;
        state.counters[std::string(c.counter) + "_over_floor"] = c.readSeconds / c.floorSeconds;
    }
}

BENCHMARK(ReadTextExports)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(BuildPeriods)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

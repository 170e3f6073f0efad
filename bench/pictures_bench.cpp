// Drawing a chart against reading and computing it, in the same run: a
// generated .day file of 8,000 daily bars (SWINGKIT_CHART_BARS changes it)
// in the temporary folder. Each iteration makes one pass of each, so machine
// noise touches both alike: the floor reads the file and computes the
// formulas' lines; the drawing writes the picture of all its bars to a new
// file, as SVG or as the HTML page. Reported: draw_over_floor, the drawing's
// time over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "day_file.h"
#include "pictures/frame.h"
#include "pictures/page.h"
#include "pictures/svg.h"
#include "reader/chart_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace swingkit;

std::size_t Bars() {
    const char* value = std::getenv("SWINGKIT_CHART_BARS");
    return value != nullptr ? static_cast<std::size_t>(std::strtoull(value, nullptr, 10)) : 8000;
}

void Require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "benchmark check failed: %s\n", what.c_str());
        std::abort();
    }
}

void Draw(benchmark::State& state, bool page) {
    const std::size_t bars = Bars();
    const fs::path folder = fs::temp_directory_path() / "swingkit-chart-bench";
    fs::create_directories(folder);
    const std::string file = (folder / "sh600000.day").string();
    const std::string output = (folder / (page ? "chart.html" : "chart.svg")).string();
    {
        const std::vector<unsigned char> bytes = bench::DayFile(bars, 7);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    reader::Chart chart;
    pictures::ChartLines lines;
    std::vector<std::string> warnings;
    std::string error;
    auto floorPass = [&] {
        Require(reader::ReadChartFile(file, {}, chart, warnings, error), error);
        pictures::ComputeLines(chart, lines);
        warnings.clear();
    };
    const pictures::PictureOptions options;
    std::string picture;
    auto drawPass = [&] {
        picture.clear();
        if (page) {
            pictures::WriteHtml(chart, lines, options, picture);
        } else {
            pictures::WriteSvg(chart, lines, options, false, picture);
        }
        // A new file, as in a fresh folder of pictures: replacing one would
        // add ext4's flush of a truncated file on close.
        fs::remove(output);
        std::ofstream(output, std::ios::binary)
            .write(picture.data(), static_cast<std::streamsize>(picture.size()));
    };
    floorPass();
    Require(chart.high.size() == bars, "every bar read");
    drawPass();
    Require(picture.find("<polyline") != std::string::npos, "a stroke line drawn");

    using Clock = std::chrono::steady_clock;
    double floorSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        floorPass();
        const auto t1 = Clock::now();
        drawPass();
        const auto t2 = Clock::now();
        floorSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double draw = std::chrono::duration<double>(t2 - t1).count();
        drawSeconds += draw;
        state.SetIterationTime(draw);
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["bars"] = static_cast<double>(bars);
    state.counters["MB"] = static_cast<double>(picture.size()) / 1e6;
    state.counters["floor_ms"] = floorSeconds / passes * 1e3;
    state.counters["draw_over_floor"] = drawSeconds / floorSeconds;
}

void BM_DrawSvg(benchmark::State& state) { Draw(state, false); }
void BM_DrawHtml(benchmark::State& state) { Draw(state, true); }

BENCHMARK(BM_DrawSvg)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DrawHtml)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

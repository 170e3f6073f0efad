// The vertices known at each bar, the known kinds and the price bars of the
// formula core against the plain recomputation on every prefix: every bar
// of the sample charts, then seeded random charts of every shape. Built and
// run in every build, so the 32-bit and 64-bit builds check their own core.
//   known_vertices_check DATA_DIR SEEDS
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/known_comparison.h"
#include "reader/chart_reader.h"

namespace {

using namespace swingkit;

std::vector<harness::NamedChart> SampleCharts(const std::filesystem::path& data) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.is_regular_file() && reader::IsChartFileName(entry.path().filename().string())) {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    std::vector<harness::NamedChart> charts;
    for (const auto& path : paths) {
        reader::Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        if (!reader::ReadChartFile(path.string(), reader::ReadOptions{}, chart, warnings, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        charts.push_back({path.string(), harness::Chart{chart.high, chart.low, chart.close}});
    }
    return charts;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: known_vertices_check DATA_DIR SEEDS\n");
        return 2;
    }
    std::vector<harness::NamedChart> charts = SampleCharts(argv[1]);
    const std::size_t samples = charts.size();
    for (harness::NamedChart& c :
         harness::ComparisonCharts(std::strtoull(argv[2], nullptr, 10), false)) {
        charts.push_back(std::move(c));
    }
    int failed = 0;
    for (const harness::NamedChart& c : charts) {
        for (const std::string& d : harness::CompareKnownWithPlain(c.chart)) {
            std::fprintf(stderr, "%s: %s\n", c.name.c_str(), d.c_str());
            ++failed;
        }
    }
    std::printf("%zu sample charts and %zu seeded charts: %s\n", samples, charts.size() - samples,
                failed == 0 ? "the same as the prefix recomputation" : "DIFFERENT");
    return failed == 0 ? 0 : 1;
}

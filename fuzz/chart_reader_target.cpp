// Fuzz target for the chart reader: any bytes as a chart file give either a
// chart (at least one bar, every series as long as the dates, each high at
// least its low) or a message saying what is wrong; never a crash, a hang or
// a leak. The reader reads a path, so the bytes go through a file of this
// process's own in the temporary folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define SWINGKIT_GETPID _getpid
#else
#include <unistd.h>
#define SWINGKIT_GETPID getpid
#endif

#include "reader/chart_reader.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "chart reader fuzz target: %s\n", what.c_str());
    std::abort();
}

struct ChartFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("swingkit-fuzz-chart-" + std::to_string(SWINGKIT_GETPID()) + ".csv");
    ~ChartFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const ChartFile file;
    {
        std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) Fail("cannot write " + file.path.string());
    }
    swingkit::reader::Chart chart;
    std::string error;
    if (!swingkit::reader::ReadChartCsv(file.path.string(), chart, error)) {
        if (error.empty()) Fail("a chart was rejected without a message");
        return 0;
    }
    const std::size_t bars = chart.dates.size();
    if (bars == 0) Fail("a chart without bars was accepted");
    if (chart.open.size() != bars || chart.high.size() != bars || chart.low.size() != bars ||
        chart.close.size() != bars || chart.volume.size() != bars) {
        Fail("the series of a chart differ in length");
    }
    for (std::size_t i = 0; i < bars; ++i) {
        if (!(chart.high[i] >= chart.low[i])) Fail("bar " + std::to_string(i) + ": the high lies below the low");
    }
    return 0;
}

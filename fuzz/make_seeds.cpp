// Writes the seed inputs of the formula fuzz target: every hand-worked case
// of the case file, each chart file named, and seeded random charts, in the
// target's byte format. Each is checked to decode to exactly its values.
//   swingkit_fuzz_seeds CASES OUTDIR [CHART.csv...]
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/bar_bytes.h"
#include "harness/case_file.h"
#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "plugin/formula_list.h"
#include "reader/chart_reader.h"

namespace {

namespace fs = std::filesystem;
using swingkit::harness::SameBits;

constexpr int kRandomCharts = 24;

bool WriteSeed(const fs::path& folder, const std::string& name, const std::vector<float>& high,
               const std::vector<float>& low, const std::vector<float>& close) {
    const std::vector<uint8_t> bytes = swingkit::fuzz::EncodeBars(high, low, close);
    const swingkit::fuzz::FuzzBars back = swingkit::fuzz::DecodeBars(bytes.data(), bytes.size());
    if (!SameBits(back.high, high) || !SameBits(back.low, low) || !SameBits(back.close, close)) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: %s does not decode to its own values\n", name.c_str());
        return false;
    }
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: cannot write %s\n", (folder / name).string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: swingkit_fuzz_seeds CASES OUTDIR [CHART.csv...]\n");
        return 2;
    }
    std::vector<swingkit::harness::FormulaCase> cases;
    std::string error;
    if (!swingkit::harness::ReadCaseFile(argv[1], cases, error)) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: %s\n", error.c_str());
        return 1;
    }
    const fs::path folder(argv[2]);
    std::error_code made;
    fs::create_directories(folder, made);
    bool ok = true;
    int written = 0;
    for (const swingkit::harness::FormulaCase& c : cases) {
        const swingkit::FormulaInfo* info = swingkit::FindFormula(c.formula);
        std::vector<float> high = c.inA, low = c.hasB ? c.inB : c.inA;
        std::vector<float> close = c.hasC ? c.inC : std::vector<float>(c.inA.size(), 0.0f);
        if (info != nullptr && info->input == swingkit::FormulaInput::VertexSeries) {
            // The vertex formulas read the close series as their vertex series.
            close = c.inA;
        }
        low.resize(high.size(), 0.0f);
        close.resize(high.size(), 0.0f);
        ok = WriteSeed(folder, "case-" + c.name, high, low, close) && ok;
        ++written;
    }
    for (int k = 3; k < argc; ++k) {
        swingkit::reader::Chart chart;
        if (!swingkit::reader::ReadChartCsv(argv[k], chart, error)) {
            std::fprintf(stderr, "swingkit_fuzz_seeds: %s\n", error.c_str());
            return 1;
        }
        ok = WriteSeed(folder, "chart-" + fs::path(argv[k]).stem().string(), chart.high, chart.low, chart.close) && ok;
        ++written;
    }
    for (int k = 0; k < kRandomCharts; ++k) {
        const swingkit::harness::Chart chart = swingkit::harness::MakeRandomChart(static_cast<uint64_t>(k) + 1);
        ok = WriteSeed(folder, "random-" + std::to_string(k + 1), chart.high, chart.low, chart.close) && ok;
        ++written;
    }
    std::printf("wrote %d seeds to %s\n", written, folder.string().c_str());
    return ok ? 0 : 1;
}

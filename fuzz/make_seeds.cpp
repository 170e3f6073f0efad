// Writes the seed inputs of the fuzz targets. For the formula target: every
// hand-worked case of the case file, the bars of every chart file under
// DATA, and seeded random charts, in the target's byte format, each checked
// to decode to exactly its values. For the chart reader target: every chart
// file under DATA, behind the byte that names its format.
//   swingkit_fuzz_seeds CASES FORMULA_OUTDIR READER_OUTDIR DATA
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/bar_bytes.h"
#include "fuzz/reader_bytes.h"
#include "harness/case_file.h"
#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "plugin/formula_list.h"
#include "reader/chart_reader.h"

namespace {

namespace fs = std::filesystem;
using swingkit::harness::SameBits;

constexpr int kRandomCharts = 24;

// Encodes the bars and decodes them again before the file is opened, so a failed check writes
// nothing for that name. The comparison is by bits: a NaN payload or the sign of a zero has to
// survive the round trip too.
bool WriteSeed(const fs::path& folder, const std::string& name, const std::vector<float>& high,
               const std::vector<float>& low, const std::vector<float>& close) {
    const std::vector<uint8_t> bytes = swingkit::fuzz::EncodeBars(high, low, close);
    const swingkit::fuzz::FuzzBars back = swingkit::fuzz::DecodeBars(bytes.data(), bytes.size());
    if (!SameBits(back.high, high) || !SameBits(back.low, low) || !SameBits(back.close, close)) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: %s does not decode to its own values\n",
                     name.c_str());
        return false;
    }
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open already leaves the stream in a failed state and turns the write into a no-op,
    // so this one test reports both.
    if (!out) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: cannot write %s\n",
                     (folder / name).string().c_str());
        return false;
    }
    return true;
}

// The chart files under `folder`, in path order.
std::vector<fs::path> ChartFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() &&
            swingkit::reader::IsChartFileName(entry.path().filename().string())) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes the order of the seeds, and of the
    // messages about them, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Copies the file unparsed behind its selector, which must come first because DecodeReaderInput
// takes data[0] as the choice of name and the rest as content. For example, notes.txt counts as
// .csv, whose entry in the name list has index 10, so its seed is the byte 10 followed by the
// file's own bytes.
bool WriteReaderSeed(const fs::path& folder, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes(
        1, static_cast<char>(swingkit::fuzz::ReaderSelectorFor(file.filename().string())));
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::ofstream out(folder / file.filename(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // An input that could not be opened has failbit set without eofbit and ends here. An empty
    // file passes and gives a seed of the selector alone.
    if (!in.eof() && !in) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: cannot read %s\n", file.string().c_str());
        return false;
    }
    if (!out) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: cannot write %s\n",
                     (folder / file.filename()).string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: swingkit_fuzz_seeds CASES FORMULA_OUTDIR READER_OUTDIR DATA\n");
        return 2;
    }
    std::vector<swingkit::harness::FormulaCase> cases;
    std::string error;
    if (!swingkit::harness::ReadCaseFile(argv[1], cases, error)) {
        std::fprintf(stderr, "swingkit_fuzz_seeds: %s\n", error.c_str());
        return 1;
    }
    const fs::path folder(argv[2]), readerFolder(argv[3]);
    // The overloads with an error code report a failure through it instead of throwing. A folder
    // that could not be made then shows up as failed writes into it, and one that already exists
    // is no error.
    std::error_code made;
    fs::create_directories(folder, made);
    fs::create_directories(readerFolder, made);
    bool ok = true;
    int written = 0;
    for (const swingkit::harness::FormulaCase& c : cases) {
        const swingkit::FormulaInfo* info = swingkit::FindFormula(c.formula);
        // A case without inB gets its inA as the low series, so each of its bars has an equal high
        // and low. A missing inC becomes zeros.
        std::vector<float> high = c.inA, low = c.hasB ? c.inB : c.inA;
        std::vector<float> close = c.hasC ? c.inC : std::vector<float>(c.inA.size(), 0.0f);
        if (info != nullptr && info->input == swingkit::FormulaInput::VertexSeries) {
            // The vertex formulas read the close series as their vertex series.
            close = c.inA;
        }
        // Holds both series to the bar count of the high series. ReadCaseFile has already refused
        // a given inB or inC of another length.
        low.resize(high.size(), 0.0f);
        close.resize(high.size(), 0.0f);
        // The write stands to the left of && so that it still runs after an earlier failure: one
        // bad seed does not stop the others, but the program then returns 1.
        ok = WriteSeed(folder, "case-" + c.name, high, low, close) && ok;
        ++written;
    }
    for (const fs::path& file : ChartFiles(argv[4])) {
        swingkit::reader::Chart chart;
        std::vector<std::string> warnings;
        // Unlike a failed write, a chart that cannot be read ends the run at once; seeds written
        // before it stay on disk.
        if (!swingkit::reader::ReadChartFile(file.string(), {}, chart, warnings, error)) {
            std::fprintf(stderr, "swingkit_fuzz_seeds: %s\n", error.c_str());
            return 1;
        }
        ok = WriteSeed(folder, "chart-" + file.filename().string(), chart.high, chart.low,
                       chart.close) &&
             ok;
        ok = WriteReaderSeed(readerFolder, file) && ok;
        written += 2;
    }
    for (int k = 0; k < kRandomCharts; ++k) {
        // Seeds run from 1 to 24, and the file name carries the same number, so random-7 can be
        // made again with MakeRandomChart(7).
        const swingkit::harness::Chart chart =
            swingkit::harness::MakeRandomChart(static_cast<uint64_t>(k) + 1);
        ok = WriteSeed(folder, "random-" + std::to_string(k + 1), chart.high, chart.low,
                       chart.close) &&
             ok;
        ++written;
    }
    std::printf("wrote %d seeds to %s\n", written, folder.string().c_str());
    return ok ? 0 : 1;
}

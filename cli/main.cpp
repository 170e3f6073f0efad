// swingkit: strokes and segments of the terminal's chart files, computed by
// the same formula code as the plug-in module.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/progress.h"
#include "cli/scan.h"
#include "cli/vertices.h"
#include "reader/chart_reader.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace swingkit;
using namespace swingkit::cli;
namespace fs = std::filesystem;

void Error(const std::string& message) { std::fprintf(stderr, "swingkit: %s\n", message.c_str()); }

void Warn(const std::string& message) {
    std::fprintf(stderr, "swingkit: warning: %s\n", message.c_str());
}

// Where a command writes: a file, or stdout for "-" or no -o. Output is
// written as bytes, so every platform prints the same.
class Output {
public:
    explicit Output(const std::string& path) : path_(path) {
        if (path.empty() || path == "-") {
#if defined(_WIN32)
            _setmode(_fileno(stdout), _O_BINARY);
#endif
            return;
        }
        file_ = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    }
    bool Opened() const { return !file_ || file_->is_open(); }
    std::ostream& Stream() { return file_ ? static_cast<std::ostream&>(*file_) : std::cout; }
    // Flushes and reports a failed write.
    bool Finish() {
        Stream().flush();
        if (file_) file_->close();
        if (!Stream() || (file_ && file_->fail())) {
            Error((file_ ? path_ : std::string("stdout")) + ": writing failed");
            return false;
        }
        return true;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::unique_ptr<std::ofstream> file_;
};

struct VerticesArgs {
    std::string file;
    std::string level = "all";
    std::string format = "csv";
    std::string output;
    int priceScale = 0;
};

int RunVertices(const VerticesArgs& args) {
    reader::Chart chart;
    std::vector<std::string> warnings;
    std::string error;
    reader::ReadOptions options;
    options.priceScale = args.priceScale;
    const bool read = reader::ReadChartFile(args.file, options, chart, warnings, error);
    for (const std::string& w : warnings) Warn(w);
    if (!read) {
        Error(error);
        return 1;
    }
    std::vector<VertexRow> rows;
    if (!FindVertices(chart, rows)) {
        Error(args.file + ": not enough memory for the formulas over " + std::to_string(chart.high.size()) +
              " bars");
        return 1;
    }
    Output out(args.output);
    if (!out.Opened()) {
        Error(args.output + ": cannot open for writing");
        return 1;
    }
    const LevelFilter filter = args.level == "strokes"    ? LevelFilter::Strokes
                               : args.level == "segments" ? LevelFilter::Segments
                                                          : LevelFilter::All;
    if (args.format == "json") {
        WriteVerticesJson(out.Stream(), args.file, chart, rows, filter);
    } else {
        WriteVerticesCsv(out.Stream(), chart, rows, filter);
    }
    return out.Finish() ? 0 : 1;
}

struct ScanArgs {
    std::string folder;
    std::string output;
    unsigned jobs = 0;
    int priceScale = 0;
};

// True when `file` is the file at `output` (which may not exist yet).
bool SameFile(const std::string& file, const std::string& output) {
    std::error_code ec;
    return !output.empty() && output != "-" && fs::equivalent(file, output, ec);
}

int RunScan(const ScanArgs& args) {
    std::vector<ChartFile> files = ListChartFiles(args.folder);
    // A scan written into the folder it scans is not one of its charts.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const ChartFile& f) { return SameFile(f.path, args.output); }),
                files.end());
    Output out(args.output);
    if (!out.Opened()) {
        Error(args.output + ": cannot open for writing");
        return 1;
    }
    ScanOptions options;
    options.jobs = args.jobs > 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());
    options.read.priceScale = args.priceScale;
    std::vector<ScanRow> rows;
    {
        ProgressBar bar("scanning " + args.folder, files.size());
        rows = ScanFiles(files, options, [&](std::size_t done) { bar.Update(done); });
    }
    std::size_t failed = 0;
    for (const ScanRow& r : rows) {
        for (const std::string& w : r.warnings) Warn(w);
        if (!r.ok) {
            Error(r.error);
            ++failed;
        }
    }
    WriteScanCsv(out.Stream(), rows);
    const bool written = out.Finish();
    std::fprintf(stderr, "swingkit: scanned %zu chart files under %s: %zu read, %zu failed\n", files.size(),
                 args.folder.c_str(), files.size() - failed, failed);
    return written && failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Strokes and segments of chart files, with the bits of the terminal's formulas."};
    app.require_subcommand(1);
    // Options start with - on every platform, so a path such as /data/vipdoc
    // is never taken for a Windows-style /option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "swingkit 0.1.0");

    VerticesArgs vertices;
    CLI::App* verticesCommand =
        app.add_subcommand("vertices", "Print the stroke and segment vertices of one chart file.");
    verticesCommand->add_option("FILE", vertices.file, "A .day, .lc1, .lc5, .1, .5 or .csv chart file")
        ->required();
    verticesCommand->add_option("--level", vertices.level, "Which vertices to print")
        ->check(CLI::IsMember({"strokes", "segments", "all"}))
        ->capture_default_str();
    verticesCommand->add_option("--format", vertices.format, "Output format")
        ->check(CLI::IsMember({"csv", "json"}))
        ->capture_default_str();
    verticesCommand->add_option("-o,--output", vertices.output, "Output file; - or none for stdout");
    verticesCommand->add_option("--price-scale", vertices.priceScale,
                                "Divide .day prices by this (100 or 1000) instead of the market's scale")
        ->check(CLI::PositiveNumber);

    ScanArgs scan;
    CLI::App* scanCommand = app.add_subcommand(
        "scan", "Read every chart file under a folder and write one summary row per file.");
    scanCommand->add_option("DIR", scan.folder, "A data folder, such as the terminal's vipdoc")
        ->required()
        ->check(CLI::ExistingDirectory);
    scanCommand->add_option("-o,--output", scan.output, "Output CSV file; - or none for stdout");
    scanCommand->add_option("--jobs", scan.jobs, "Files read at once (default: all cores)")
        ->check(CLI::PositiveNumber);
    scanCommand->add_option("--price-scale", scan.priceScale,
                            "Divide .day prices by this (100 or 1000) instead of the market's scale")
        ->check(CLI::PositiveNumber);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*verticesCommand) return RunVertices(vertices);
    if (*scanCommand) return RunScan(scan);
    return 2;
}

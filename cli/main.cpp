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

#include "chart/theme.h"

#include "cli/charts.h"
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

// Reads a chart file for a command; false after naming the fault on stderr.
bool ReadChart(const std::string& file, int priceScale, reader::Chart& chart) {
    std::vector<std::string> warnings;
    std::string error;
    reader::ReadOptions options;
    options.priceScale = priceScale;
    const bool read = reader::ReadChartFile(file, options, chart, warnings, error);
    for (const std::string& w : warnings) Warn(w);
    if (!read) Error(error);
    return read;
}

int RunVertices(const VerticesArgs& args) {
    reader::Chart chart;
    if (!ReadChart(args.file, args.priceScale, chart)) return 1;
    std::vector<VertexRow> rows;
    FindVertices(chart, rows);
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

struct ChartArgs {
    std::string file;
    std::string output;
    int32_t last = 0;
    int32_t first = -1;
    bool log = false;
    int width = 1200;
    int height = 700;
    std::string theme = "dark";
    int priceScale = 0;
};

int RunChart(const ChartArgs& args) {
    // The picture's type comes from the output's name: SVG on stdout.
    PictureFormat format = PictureFormat::Svg;
    if (!args.output.empty() && args.output != "-" && !PictureFormatOf(args.output, format)) {
        Error(args.output + ": unknown picture type: the output's name must end in .svg or .html");
        return 1;
    }
    reader::Chart chart;
    if (!ReadChart(args.file, args.priceScale, chart)) return 1;
    chart::PictureOptions options;
    options.width = args.width;
    options.height = args.height;
    options.last = args.last;
    options.first = args.first;
    options.priceScale = args.priceScale;
    options.log = args.log;
    options.theme = chart::FindTheme(args.theme);
    std::string picture, error;
    if (!DrawChart(args.file, chart, options, format, picture, error)) {
        Error(error);
        return 1;
    }
    Output out(args.output);
    if (!out.Opened()) {
        Error(args.output + ": cannot open for writing");
        return 1;
    }
    out.Stream().write(picture.data(), static_cast<std::streamsize>(picture.size()));
    return out.Finish() ? 0 : 1;
}

struct ScanArgs {
    std::string folder;
    std::string output;
    unsigned jobs = 0;
    int priceScale = 0;
    std::string charts;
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
    options.chartsFolder = args.charts;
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
    app.set_version_flag("--version", "swingkit " SWINGKIT_VERSION);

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

    scanCommand->add_option("--charts", scan.charts, "Also write the picture of every chart into this folder")
        ->check(!CLI::ExistingFile);

    ChartArgs chartArgs;
    CLI::App* chartCommand = app.add_subcommand(
        "chart", "Draw one chart file with its stroke and segment lines, as SVG or as an interactive page.");
    chartCommand->add_option("FILE", chartArgs.file, "A .day, .lc1, .lc5, .1, .5 or .csv chart file")->required();
    chartCommand->add_option("-o,--output", chartArgs.output,
                             "OUT.svg for a picture, OUT.html for a page that zooms and pans; - or none for SVG "
                             "on stdout");
    chartCommand
        ->add_option("--last", chartArgs.last,
                     "Draw only the last N bars (the lines are still computed on the whole chart)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
                    value.find_first_not_of('0') == std::string::npos) {
                    return "must be a number of bars, at least 1 (got '" + value + "')";
                }
                return "";
            },
            "N>=1"));
    chartCommand
        ->add_option("--first", chartArgs.first,
                     "Draw from bar N (0 is the chart's first bar): all bars from there, or --last N of them")
        ->check(CLI::NonNegativeNumber);
    chartCommand->add_flag("--log", chartArgs.log,
                           "A logarithmic price axis (where the window's prices are all above 0)");
    chartCommand->add_option("--width", chartArgs.width, "Picture width in pixels")
        ->check(CLI::Range(chart::kMinWidth, chart::kMaxWidth))
        ->capture_default_str();
    chartCommand->add_option("--height", chartArgs.height, "Picture height in pixels")
        ->check(CLI::Range(chart::kMinHeight, chart::kMaxHeight))
        ->capture_default_str();
    chartCommand->add_option("--theme", chartArgs.theme, "Colours")
        ->check(CLI::IsMember({"dark", "light"}))
        ->capture_default_str();
    chartCommand->add_option("--price-scale", chartArgs.priceScale,
                             "Divide .day prices by this (100 or 1000) instead of the market's scale")
        ->check(CLI::PositiveNumber);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*verticesCommand) return RunVertices(vertices);
    if (*scanCommand) return RunScan(scan);
    if (*chartCommand) return RunChart(chartArgs);
    return 2;
}

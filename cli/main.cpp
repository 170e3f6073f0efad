// swingkit: strokes and segments of the terminal's chart files, computed by
// the same formula code as the plug-in module.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "chart/theme.h"

#include "cli/charts.h"
#include "cli/console.h"
#include "cli/progress.h"
#include "cli/scan.h"
#include "cli/vertices.h"
#include "reader/chart_reader.h"
#include "reader/utf8.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using namespace swingkit;
using namespace swingkit::cli;
namespace fs = std::filesystem;

void Error(const std::string& message) { PrintError("swingkit: " + message + "\n"); }

void Warn(const std::string& message) { PrintError("swingkit: warning: " + message + "\n"); }

// Where a command writes: a file, or stdout for "-" or no -o. Output is
// written as bytes, so every platform prints the same; a Windows console
// is given the text whole when the command ends, to be shown wide.
class Output {
public:
    explicit Output(const std::string& path) : path_(path) {
        if (path.empty() || path == "-") {
#if defined(_WIN32)
            _setmode(_fileno(stdout), _O_BINARY);
#endif
            if (StdoutIsConsole()) console_ = std::make_unique<std::ostringstream>();
            return;
        }
        file_ = std::make_unique<std::ofstream>(reader::PathFromUtf8(path),
                                                std::ios::binary | std::ios::trunc);
    }
    bool Opened() const { return !file_ || file_->is_open(); }
    std::ostream& Stream() {
        if (file_) return *file_;
        if (console_) return *console_;
        return std::cout;
    }
    // Flushes and reports a failed write.
    bool Finish() {
        if (console_) {
            PrintOut(console_->str());
            console_->str("");
        }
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
    std::unique_ptr<std::ostringstream> console_;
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
    return !output.empty() && output != "-" &&
           fs::equivalent(reader::PathFromUtf8(file), reader::PathFromUtf8(output), ec);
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
    PrintError("swingkit: scanned " + std::to_string(files.size()) + " chart files under " +
               args.folder + ": " + std::to_string(files.size() - failed) + " read, " +
               std::to_string(failed) + " failed\n");
    return written && failed == 0 ? 0 : 1;
}

// CLI11's own path checks take the name in the ANSI code page on Windows:
// these take it as UTF-8, like every path of the tool.
CLI::Validator ExistingFolder() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            const fs::path path = reader::PathFromUtf8(value);
            if (fs::is_directory(path, ec)) return "";
            return (fs::exists(path, ec) ? "not a folder: " : "no such folder: ") + value;
        },
        "DIR");
}

CLI::Validator NotAFile() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            const fs::path path = reader::PathFromUtf8(value);
            const bool file = fs::exists(path, ec) && !fs::is_directory(path, ec);
            return file ? "a file, not a folder: " + value : "";
        },
        "DIR");
}

// What a double-click shows: the tool runs from a command prompt.
const char kDoubleClickHelp[] =
    "swingkit 是命令行工具：请在命令提示符（cmd）或 PowerShell 中运行它，双击无法使用。\n"
    "它读取行情软件的数据文件（vipdoc 文件夹下的 .day、.lc1、.lc5 以及 CSV），\n"
    "用与 swingkit.dll 相同的公式代码算出笔和线段的顶点，并可画出图表。\n"
    "\n"
    "打开方法：在本文件夹窗口的地址栏输入 cmd 后回车，再输入命令，例如：\n"
    "  swingkit vertices D:\\行情\\vipdoc\\sh\\lday\\sh600000.day\n"
    "  swingkit scan D:\\行情\\vipdoc -o 扫描.csv\n"
    "  swingkit chart D:\\行情\\vipdoc\\sh\\lday\\sh600000.day -o 图表.html\n"
    "每个命令的说明：swingkit 命令 --help。安装公式插件请看 README-zh.txt。\n"
    "\n"
    "swingkit is a command-line tool: run it from a command prompt (cmd) or PowerShell;\n"
    "a double-click cannot use it. It reads the terminal's chart files (.day, .lc1, .lc5\n"
    "under the vipdoc folder, and CSV), computes their stroke and segment vertices with\n"
    "the formula code of swingkit.dll, and draws charts.\n"
    "\n"
    "To open a command prompt here, type cmd in this folder's address bar and press\n"
    "Enter; then type a command as in the examples above. Each command's options:\n"
    "swingkit COMMAND --help. To install the formula module, read README-en.txt.\n"
    "\n";

int Run(const std::vector<std::string>& arguments) {
    CLI::App app{"Strokes and segments of chart files, with the bits of the terminal's formulas.",
                 "swingkit"};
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
        ->check(ExistingFolder());
    scanCommand->add_option("-o,--output", scan.output, "Output CSV file; - or none for stdout");
    scanCommand->add_option("--jobs", scan.jobs, "Files read at once (default: all cores)")
        ->check(CLI::PositiveNumber);
    scanCommand->add_option("--price-scale", scan.priceScale,
                            "Divide .day prices by this (100 or 1000) instead of the market's scale")
        ->check(CLI::PositiveNumber);

    scanCommand->add_option("--charts", scan.charts, "Also write the picture of every chart into this folder")
        ->check(NotAFile());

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

    if (arguments.size() == 1 && InOwnConsole()) {
        PrintOut(kDoubleClickHelp + app.help() +
                 "\n按任意键关闭窗口。Press any key to close this window.\n");
        WaitForKey();
        return 0;
    }
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        std::ostringstream out, err;
        const int status = app.exit(e, out, err);
        PrintOut(out.str());
        PrintError(err.str());
        return status;
    }
    if (*verticesCommand) return RunVertices(vertices);
    if (*scanCommand) return RunScan(scan);
    if (*chartCommand) return RunChart(chartArgs);
    return 2;
}

}  // namespace

// The arguments as UTF-8: on Windows from the wide command line, which holds
// any name, where main's would be in the ANSI code page.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(reader::Utf8FromUtf16(argv[i]));
    return Run(arguments);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc)); }
#endif

// swingkit: strokes and segments of the terminal's chart files, computed by
// the same formula code as the plug-in module.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "chart/report.h"
#include "chart/theme.h"

#include "cli/charts.h"
#include "cli/console.h"
#include "cli/events.h"
#include "cli/files.h"
#include "cli/names.h"
#include "cli/progress.h"
#include "cli/scan_csv.h"
#include "cli/vertices.h"
#include "reader/ascii.h"
#include "reader/chart_reader.h"
#include "reader/periods.h"
#include "reader/price_scale.h"
#include "reader/utf8.h"

namespace {

using namespace swingkit;
using namespace swingkit::cli;
namespace fs = std::filesystem;

// Messages go to stderr, which keeps them out of a table or picture written to stdout.
void Error(const std::string& message) { PrintError("swingkit: " + message + "\n"); }

void Warn(const std::string& message) { PrintError("swingkit: warning: " + message + "\n"); }

void Note(const std::string& message) { PrintError("swingkit: note: " + message + "\n"); }

// Writes a command's output whole (WriteOutput); false after naming the
// fault and its reason on stderr.
bool Write(const std::string& output, const std::string& text) {
    std::string error;
    if (WriteOutput(output, text, error)) return true;
    Error(error);
    return false;
}

bool IsFileOutput(const std::string& output) { return !output.empty() && output != "-"; }

// True, after saying so, when `output` is the file `input` by identity
// (however either is spelled): writing it would destroy the input.
bool OutputIsInput(const std::string& output, const std::string& input) {
    // The stdout forms are ruled out first, since - would otherwise be looked up as a file's name.
    if (!IsFileOutput(output) || !SameFile(output, input)) return false;
    Error(output + ": is the input file " + input + "; writing the output there would destroy it");
    return true;
}

// --price-scale and --price-scale-for, the same for every command: the
// scales of the reader's options.
void AddPriceScaleOptions(CLI::App& command, reader::ReadOptions& options) {
    // The parser writes into `options` and the callback below keeps a reference to it, so the
    // struct has to outlive the parsing, as Run's locals do.
    command
        .add_option("--price-scale", options.unknownCodeScale,
                    "Divide .day prices by this (100 or 1000) where the market table does not know "
                    "the code")
        ->check(CLI::Range(1, static_cast<int>(reader::kMaxPriceScale)));
    command
        .add_option_function<std::vector<std::string>>(
            "--price-scale-for",
            [&options](const std::vector<std::string>& given) {
                for (const std::string& g : given) {
                    const std::size_t equals = g.find('=');
                    // The check below has already passed the word, so there is an equals sign with
                    // digits after it and stoi neither throws nor overflows. sh204001=100 is cut
                    // into the code sh204001 and the number 100.
                    options.symbolScales.emplace_back(reader::LowerAscii(g.substr(0, equals)),
                                                      std::stoi(g.substr(equals + 1)));
                }
            },
            "Divide the integer prices of the files of symbol CODE (sh204001) by N, whatever the "
            "table says; "
            "repeatable")
        ->type_name("CODE=N")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                const std::size_t equals = value.find('=');
                const std::string scale =
                    equals == std::string::npos ? "" : value.substr(equals + 1);
                // The order matters: length and digits are tested before stoi, which then sees at
                // most 9999999 and cannot overflow. A word without an equals sign leaves `scale`
                // empty and is refused here, as is =100, which has no code.
                if (equals == 0 || scale.empty() || scale.size() > 7 ||
                    scale.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(scale) < 1 || std::stoi(scale) > reader::kMaxPriceScale) {
                    return "must be CODE=N with N from 1 to " +
                           std::to_string(reader::kMaxPriceScale) + " (got '" + value + "')";
                }
                return "";
            },
            "CODE=N"));
}

// --period, the same for every command: the bars are built into this period
// as the reader reads them (ReadOptions::period).
void AddPeriodOption(CLI::App& command, reader::ReadOptions& options) {
    std::string words;
    for (const reader::Period p : reader::kBuildablePeriods) {
        words += (words.empty() ? "" : "|") + std::string(reader::PeriodName(p));
    }
    // `words` is copied into the check because that runs while parsing, after this function has
    // returned. The same string serves as the type's name in the help and, with its bars turned
    // into commas, as the list in the error.
    command
        .add_option_function<std::string>(
            "--period",
            [&options](const std::string& given) {
                reader::Period period;
                // The check has already refused words that ParsePeriod does not know; without the
                // option, options.period keeps its initial value.
                if (reader::ParsePeriod(given, period)) options.period = period;
            },
            "Build the file's bars into bars of this period first (week from daily bars, 60min "
            "from 5min ones, ...)")
        ->type_name(words)
        ->check(CLI::Validator(
            [words](std::string& value) -> std::string {
                reader::Period period;
                if (reader::ParsePeriod(value, period)) return "";
                std::string list;
                for (const char c : words) list += c == '|' ? std::string(", ") : std::string(1, c);
                return "must be one of " + list + " (got '" + value + "')";
            },
            words));
}

// The options every command takes to read its files.
void AddReadOptions(CLI::App& command, reader::ReadOptions& options) {
    AddPeriodOption(command, options);
    AddPriceScaleOptions(command, options);
}

constexpr unsigned kMaxJobs = 512;

// The exit status for arguments the commands do not take (README: exit statuses).
constexpr int kBadArguments = 2;

// An option's words bound to an enum: the word given becomes its value, and
// any other word gets an error that lists the words.
template <typename Enum>
CLI::Validator Words(const std::vector<std::pair<std::string, Enum>>& words) {
    std::string list;
    for (const auto& w : words) list += (list.empty() ? "" : ", ") + w.first;
    return CLI::Validator(
        [words, list](std::string& value) -> std::string {
            for (const auto& w : words) {
                if (value == w.first) {
                    // The word is replaced by the enum's number in text, which CLI11 then converts
                    // to the enum: json becomes 1, VertexFormat::Json. This needs ->transform,
                    // since ->check does not hand back a changed value.
                    value = std::to_string(static_cast<int>(w.second));
                    return "";
                }
            }
            return "must be one of " + list + " (got '" + value + "')";
        },
        "{" + list + "}");
}

enum class VertexFormat { Csv, Json };

// The name of a page: .html or .htm.
CLI::Validator PageName() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            PictureFormat format;
            // `format` has no value until PictureFormatOf returns true, so that call has to stay
            // on the left of the &&.
            return PictureFormatOf(value, format) && format == PictureFormat::Html
                       ? ""
                       : "must be a page's name, ending in .html (got '" + value + "')";
        },
        "OUT.html");
}

// The arguments of `vertices` and `events`.
struct VerticesArgs {
    std::string file;
    LevelFilter level = LevelFilter::All;
    VertexFormat format = VertexFormat::Csv;
    // Empty until -o is given; empty and - both mean stdout.
    std::string output;
    reader::ReadOptions read;
};

// Reads a chart file for a command; false after naming the fault on stderr.
bool ReadChart(const std::string& file, const reader::ReadOptions& options, reader::Chart& chart) {
    std::vector<std::string> warnings;
    std::string error;
    try {
        const bool read = reader::ReadChartFile(file, options, chart, warnings, error);
        // Warnings are printed even when the read fails, and ahead of the error, since they may
        // help to explain it.
        for (const std::string& w : warnings) Warn(w);
        if (!read) Error(error);
        // The symbol is put through ValidUtf8 once here, before a command writes it into its
        // output.
        chart.symbol = reader::ValidUtf8(chart.symbol);
        return read;
    } catch (const std::bad_alloc&) {
        // Caught here rather than in Main so that the message can name the file.
        Error("not enough memory for " + file);
        return false;
    }
}

int RunVertices(const VerticesArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    std::vector<VertexRow> rows;
    // The rows are found for the whole chart and args.level takes effect in the writers; in
    // RunEvents it is FindEvents that gets the level.
    FindVertices(chart, rows);
    // The text is built in memory first because Write takes a finished output; a failure before
    // that point leaves an existing file untouched.
    std::ostringstream text;
    if (args.format == VertexFormat::Json) {
        WriteVerticesJson(text, reader::ValidUtf8(args.file), chart, rows, args.level);
    } else {
        WriteVerticesCsv(text, chart, rows, args.level);
    }
    return Write(args.output, text.str()) ? 0 : 1;
}

int RunEvents(const VerticesArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    const std::vector<VertexEvent> events = FindEvents(chart, args.level);
    std::ostringstream text;
    if (args.format == VertexFormat::Json) {
        WriteEventsJson(text, reader::ValidUtf8(args.file), chart, events);
    } else {
        WriteEventsCsv(text, chart, events);
    }
    return Write(args.output, text.str()) ? 0 : 1;
}

// The options of `vertices` and `events`.
void AddListingOptions(CLI::App& command, VerticesArgs& args, const char* levels) {
    command.add_option("FILE", args.file, "A .day, .lc1, .lc5, .1, .5 or .csv chart file")
        ->required();
    // default_str sets only the text the help shows. The value in force without the option is the
    // initializer in VerticesArgs, so the two have to be changed together; the same holds for
    // --format.
    command.add_option("--level", args.level, levels)
        ->transform(Words<LevelFilter>({{"strokes", LevelFilter::Strokes},
                                        {"segments", LevelFilter::Segments},
                                        {"all", LevelFilter::All}}))
        ->default_str("all");
    command.add_option("--format", args.format, "Output format")
        ->transform(Words<VertexFormat>({{"csv", VertexFormat::Csv}, {"json", VertexFormat::Json}}))
        ->default_str("csv");
    command.add_option("-o,--output", args.output, "Output file; - or none for stdout");
    AddReadOptions(command, args.read);
}

struct ChartArgs {
    std::string file;
    std::string output;
    // 0 means that --last was not given; the option itself takes only 1 and up.
    int32_t last = 0;
    // -1 means that --first was not given, since 0 is a valid bar.
    int32_t first = -1;
    bool log = false;
    int width = 1200;
    int height = 700;
    std::string theme = "dark";
    reader::ReadOptions read;
};

int RunChart(const ChartArgs& args) {
    // The picture's type comes from the output's name: SVG on stdout.
    PictureFormat format = PictureFormat::Svg;
    // Tested before the chart is read, so a wrong name fails without any work. For stdout the call
    // is skipped and `format` stays Svg.
    if (!args.output.empty() && args.output != "-" && !PictureFormatOf(args.output, format)) {
        Error(args.output + ": unknown picture type: the output's name must end in .svg or .html");
        return 1;
    }
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    chart::PictureOptions options;
    options.width = args.width;
    options.height = args.height;
    options.last = args.last;
    options.first = args.first;
    // The prices' decimals follow a scale given for this chart.
    for (const auto& [symbol, scale] : args.read.symbolScales) {
        // The loop does not stop at a match, so of several scales given for one symbol the last
        // sets the decimals.
        if (reader::EqualsIgnoringCase(chart.symbol, symbol)) options.priceScale = scale;
    }
    // --price-scale is the last resort: it counts only when no scale was given for this symbol and
    // PriceScaleOf returns 0 for it, just as the option promises to apply only to codes the table
    // does not know.
    if (options.priceScale == 0 && reader::PriceScaleOf(chart.symbol) == 0) {
        options.priceScale = args.read.unknownCodeScale;
    }
    options.log = args.log;
    options.theme = chart::FindTheme(args.theme);
    std::string picture, error;
    if (!DrawChart(args.file, chart, options, format, picture, error)) {
        Error(error);
        return 1;
    }
    return Write(args.output, picture) ? 0 : 1;
}

struct ScanArgs {
    std::string folder;
    std::string output;
    // 0 means that --jobs was not given, and RunScan then takes the number of cores.
    unsigned jobs = 0;
    reader::ReadOptions read;
    // Empty means that no folder of pictures was asked for; `report` works the same way for the
    // page.
    std::string charts;
    bool strict = false;
    std::string report;
    int32_t last = 250;
    std::string theme = "dark";
};

// Lists the files, takes an earlier output table out of the list, scans the rest, and prints what
// the scan had to say before writing the table and the optional report. The status is 0 only when
// the outputs were written and no file failed; skipped files do not change it.
int RunScan(const ScanArgs& args) {
    std::vector<std::string> notes;
    std::vector<scan::ChartFile> files = scan::ListChartFiles(args.folder, notes);
    if (IsFileOutput(args.output)) {
        FileId output;
        // An output that does not exist yet has no identity and cannot be one of the listed files,
        // so the search is left out.
        if (IdOf(args.output, output)) {
            for (auto f = files.begin(); f != files.end(); ++f) {
                FileId id;
                if (!f->problem.empty() || !IdOf(f->path, id) || !(id == output)) continue;
                // An earlier table of this scan is replaced; a chart is not.
                if (!scan::IsTableNotChart(f->path)) {
                    Error(args.output + ": is the chart file " + f->path +
                          " of the scan; writing the output there would destroy it");
                    return 1;
                }
                // Erasing invalidates the loop's iterators, so the loop must end right here.
                files.erase(f);
                break;
            }
        }
    }
    scan::ScanOptions options;
    // hardware_concurrency may return 0 when the number is not known; the scan then runs with one
    // job.
    options.jobs = args.jobs > 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());
    options.read = args.read;
    chart::PictureOptions picture;
    picture.last = args.last;
    picture.theme = chart::FindTheme(args.theme);
    // One callback serves both the picture folder and the report's pages; with neither asked for,
    // eachChart keeps its initial value.
    if (!args.charts.empty() || !args.report.empty()) {
        options.eachChart = ScanPictures(args.charts, args.report, picture);
    }
    std::vector<scan::ScanRow> rows;
    {
        // The block ends the bar's life as soon as the scan is done, before the notes, warnings
        // and errors below are printed.
        ProgressBar bar("scanning " + args.folder, files.size());
        rows = scan::ScanFiles(
            files, options, [&](std::size_t done) { bar.Update(done); }, notes);
    }
    for (const std::string& n : notes) Note(n);
    std::size_t skipped = 0, failed = 0;
    for (const scan::ScanRow& r : rows) {
        for (const std::string& w : r.warnings) Warn(w);
        // Under --strict a skipped file falls through to the next branch and counts as failed. Of
        // 10 rows with 2 skipped and 1 failed, the last line reports 7 read and the status is 1;
        // with --strict it reports 7 read, 0 skipped and 3 failed.
        if (r.outcome == scan::Outcome::Skipped && !args.strict) {
            Note(r.message + "; skipped");
            ++skipped;
        } else if (r.outcome != scan::Outcome::Read) {
            Error(r.message);
            ++failed;
        }
    }
    std::ostringstream table;
    WriteScanCsv(table, rows);
    // A table that could not be written does not stop the report; the failure is remembered for
    // the exit status.
    bool written = Write(args.output, table.str());
    if (!args.report.empty()) {
        chart::ReportHeading heading;
        heading.folder = reader::ValidUtf8(args.folder);
        heading.files = rows.size();
        heading.skipped = skipped;
        heading.failed = failed;
        heading.pageWidth = picture.width;
        heading.pageHeight = picture.height;
        std::string page;
        // The theme is dereferenced without a test, which relies on the --theme option letting
        // only dark and light through to FindTheme.
        chart::WriteReport(ReportRows(rows, args.report), heading, *picture.theme, page);
        std::string error;
        if (!WriteTextFile(args.report, page, error)) {
            Error(error);
            written = false;
        }
    }
    // Goes to stderr like the other messages, so that a table on stdout holds nothing but its
    // rows.
    PrintError("swingkit: scanned " + std::to_string(rows.size()) + " chart files under " +
               args.folder + ": " + std::to_string(rows.size() - skipped - failed) + " read, " +
               std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed\n");
    return written && failed == 0 ? 0 : 1;
}

// A name that starts with - and is no option of the command is most likely a
// file: says how to give it, where the parser would only say that FILE is
// missing. Returns false when there is no such argument.
bool ExplainDashedName(const CLI::App& app, const std::vector<std::string>& arguments) {
    const CLI::App* command = nullptr;
    // Starts at 1 to pass over the program's name. Words up to the command's name are skipped,
    // because only the command tells which options are known.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (command == nullptr) {
            try {
                // get_subcommand throws for a word that is no command; the empty handler just
                // moves on to the next word.
                command = app.get_subcommand(word);
            } catch (const CLI::OptionNotFound&) {
            }
            continue;
        }
        if (word == "--") return false;
        // A lone - is a value that means stdout, not a misspelt option.
        if (word.size() < 2 || word[0] != '-') continue;
        // An option may carry its value after an equals sign: --format=json is looked up as
        // --format.
        const std::string name = word.substr(0, word.find('='));
        if (command->get_option_no_throw(name) != nullptr ||
            app.get_option_no_throw(name) != nullptr || name == "-h" || name == "--help") {
            continue;
        }
        Error(word + ": no such option; a file whose name starts with - is given after -- (-- " +
              word + ") or as ./" + word);
        return true;
    }
    return false;
}

// CLI11's own path checks take the name in the ANSI code page on Windows:
// these take it as UTF-8, like every path of the tool.
CLI::Validator ExistingFolder() {
    // As a CLI11 check, the function accepts by returning an empty string, and other text becomes
    // the error. OpenablePath's form is used for the test only; the option keeps the path as it
    // was typed.
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            const fs::path path = reader::PathFromUtf8(OpenablePath(value));
            // The overloads with an error code do not throw on a system error; a path that cannot
            // be examined is refused as not existing.
            if (fs::is_directory(path, ec)) return "";
            return (fs::exists(path, ec) ? "not a folder: " : "no such folder: ") + value;
        },
        "DIR");
}

CLI::Validator NotAFile() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            const fs::path path = reader::PathFromUtf8(OpenablePath(value));
            // A path that does not exist yet passes, so --charts can name a new folder.
            const bool file = fs::exists(path, ec) && !fs::is_directory(path, ec);
            return file ? "a file, not a folder: " + value : "";
        },
        "DIR");
}

CLI::Validator NotAFolder() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            // An existing file passes as well as a new name, so an earlier report can be written
            // again; only a folder is refused.
            const bool folder = fs::is_directory(reader::PathFromUtf8(OpenablePath(value)), ec);
            return folder ? "a folder, not a file: " + value : "";
        },
        "FILE");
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

// Declares the commands, parses the arguments and runs the command that was named. The argument
// structs are locals of this function because the options write into them during the parse, and
// they must live until the command has run.
int Run(const std::vector<std::string>& arguments) {
    CLI::App app{"Strokes and segments of chart files, with the bits of the terminal's formulas.",
                 "swingkit"};
    // Exactly one command is required; a line without one ends as a parse error below.
    app.require_subcommand(1);
    // Options start with - on every platform, so a path such as /data/vipdoc
    // is never taken for a Windows-style /option.
    app.allow_windows_style_options(false);
    // The compiler joins the two strings, so SWINGKIT_VERSION has to be a string literal.
    app.set_version_flag("--version", "swingkit " SWINGKIT_VERSION);

    VerticesArgs vertices;
    CLI::App* verticesCommand =
        app.add_subcommand("vertices", "Print the stroke and segment vertices of one chart file.");
    AddListingOptions(*verticesCommand, vertices, "Which vertices to print");

    VerticesArgs events;
    CLI::App* eventsCommand = app.add_subcommand(
        "events",
        "Print how the stroke and segment vertices of one chart file changed from bar to bar: "
        "for each bar, the vertices removed and added as the chart cut after it shows them.");
    AddListingOptions(*eventsCommand, events, "Which vertices' changes to print");

    ScanArgs scan;
    CLI::App* scanCommand = app.add_subcommand(
        "scan", "Read every chart file under a folder and write one summary row per file.");
    scanCommand->add_option("DIR", scan.folder, "A data folder, such as the terminal's vipdoc")
        ->required()
        ->check(ExistingFolder());
    scanCommand->add_option("-o,--output", scan.output, "Output CSV file; - or none for stdout");
    // The range is tested only on a value that is given, so the initial 0 can still mean "not
    // given" although the option starts at 1.
    scanCommand->add_option("--jobs", scan.jobs, "Files read at once (default: all cores)")
        ->check(CLI::Range(1u, kMaxJobs));
    AddReadOptions(*scanCommand, scan.read);

    scanCommand->add_flag(
        "--strict", scan.strict,
        "Fail the files that are skipped otherwise (tables, codes without a known "
        "price scale, bars --period cannot be built from)");
    scanCommand
        ->add_option("--charts", scan.charts,
                     "Also write the picture of every chart into this folder")
        ->check(NotAFile());
    // The & makes a validator that passes only when both do: the name must be a page's, and the
    // path must not be an existing folder.
    scanCommand
        ->add_option("--report", scan.report,
                     "Also write a page of the scan's rows here, sorted and filtered in the "
                     "browser, each chart's page beside it in OUT_files/")
        ->check(PageName() & NotAFolder());
    // capture_default_str takes the help's default from the variable's present value, 250, so
    // changing the initializer in ScanArgs changes both.
    scanCommand->add_option("--last", scan.last, "The pictures and pages open on the last N bars")
        ->check(CLI::Range(1, INT32_MAX))
        ->capture_default_str();
    scanCommand->add_option("--theme", scan.theme, "Colours of the pictures and the report")
        ->check(CLI::IsMember({"dark", "light"}))
        ->capture_default_str();

    ChartArgs chartArgs;
    CLI::App* chartCommand = app.add_subcommand(
        "chart",
        "Draw one chart file with its stroke and segment lines, as SVG or as an interactive page.");
    chartCommand
        ->add_option("FILE", chartArgs.file, "A .day, .lc1, .lc5, .1, .5 or .csv chart file")
        ->required();
    chartCommand->add_option(
        "-o,--output", chartArgs.output,
        "OUT.svg for a picture, OUT.html for a page that zooms and pans; - or none for SVG "
        "on stdout");
    // No default is shown here, because 0, the value without the option, stands for "not given"
    // and not for a count.
    chartCommand
        ->add_option("--last", chartArgs.last,
                     "Draw only the last N bars (the lines are still computed on the whole chart)")
        ->check(CLI::Range(1, INT32_MAX));
    chartCommand
        ->add_option("--first", chartArgs.first,
                     "Draw from bar N (0 is the chart's first bar): all bars from there, or --last "
                     "N of them")
        ->check(CLI::Range(0, INT32_MAX));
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
    AddReadOptions(*chartCommand, chartArgs.read);

    // The program's name alone, in a window of its own, is treated as a double-click. In a shared
    // console the same call goes on to the parser, which reports the missing command.
    if (arguments.size() == 1 && InOwnConsole()) {
        PrintOut(kDoubleClickHelp + app.help() +
                 "\n按任意键关闭窗口。Press any key to close this window.\n");
        // The window closes together with the program, so without the wait the text could not be
        // read.
        WaitForKey();
        return 0;
    }
    std::vector<const char*> argv;
    // The pointers refer to the strings in `arguments`, which stays unchanged and alive throughout
    // the parse.
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with status 0; bad arguments with 2.
        if (e.get_exit_code() != 0 && ExplainDashedName(app, arguments)) return kBadArguments;
        // app.exit would otherwise write to the standard streams itself; collected in strings, its
        // text goes through PrintOut and PrintError, which also show it properly on a Windows
        // console.
        std::ostringstream out, err;
        const int status = app.exit(e, out, err);
        PrintOut(out.str());
        PrintError(err.str());
        // CLI11 has a code of its own for each kind of error; the tool's callers see the one value
        // 2 for them.
        return status == 0 ? 0 : kBadArguments;
    }
    // A CLI::App tests true when it was named on the parsed command line.
    if (*verticesCommand) return RunVertices(vertices);
    if (*eventsCommand) return RunEvents(events);
    if (*scanCommand) return RunScan(scan);
    if (*chartCommand) return RunChart(chartArgs);
    // The parse has already demanded a command, so one of the tests above holds; this line gives
    // the function a result on the remaining path.
    return kBadArguments;
}

// Nothing is thrown out of the entry point: a failure ends the run with its
// reason.
int Main(const std::vector<std::string>& arguments) {
    // Comes before Run, so that the handlers are in place when the first temporary file is made.
    RemoveTemporaryFilesOnSignal();
    try {
        // The handlers below go from the special to the general: bad_alloc is itself a
        // std::exception, and the first one that matches is used.
        return Run(arguments);
    } catch (const std::bad_alloc&) {
        Error("not enough memory");
    } catch (const std::exception& e) {
        Error(e.what());
    } catch (...) {
        Error("stopped by an unknown failure");
    }
    // Reached only after one of the handlers; a run that ends normally returns its own status
    // above.
    return 1;
}

}  // namespace

// The arguments as UTF-8: on Windows from the wide command line, which holds
// any name, where main's would be in the ANSI code page.
#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    // The program's name stays at index 0, where Run and ExplainDashedName expect it.
    for (int i = 0; i < argc; ++i) arguments.push_back(reader::Utf8FromUtf16(argv[i]));
    return Main(arguments);
}
#else
// The bytes are taken as they come, with no conversion to UTF-8.
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv, argv + argc)); }
#endif

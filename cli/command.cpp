#include "cli/command.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>

#include "cli/console.h"
#include "cli/files.h"
#include "reader/ascii.h"
#include "reader/names.h"
#include "reader/periods.h"
#include "reader/price_scale.h"
#include "reader/utf8.h"

namespace swingkit::cli {

namespace fs = std::filesystem;

void Error(const std::string& message) { PrintError(MessageLine(MessageKind::Error, message)); }

void Warn(const std::string& message) { PrintError(MessageLine(MessageKind::Warning, message)); }

void Note(const std::string& message) { PrintError(MessageLine(MessageKind::Note, message)); }

bool Write(const fs::path& output, const std::string& text) {
    std::string error;
    if (WriteOutput(output, text, error)) return true;
    Error(error);
    return false;
}

void AddBomOptions(CLI::App& command, Bom& bom) {
    command.add_flag_callback(
        "--bom", [&bom] { bom = Bom::On; },
        InLanguage("Begin the CSV with a UTF-8 byte order mark, which a spreadsheet on a Chinese "
                   "Windows needs to read its names (default: on Windows to a file)",
                   "CSV 以 UTF-8 字节顺序标记（BOM）开头，中文 Windows 上的电子表格要靠它读对名称"
                   "（默认：Windows 上写入文件时加）"));
    command.add_flag_callback(
        "--no-bom", [&bom] { bom = Bom::Off; },
        InLanguage("No byte order mark, whatever the output", "无论输出到哪里都不加字节顺序标记"));
}

bool WriteCsv(const fs::path& output, const std::string& text, Bom bom) {
#if defined(_WIN32)
    constexpr bool kByDefault = true;
#else
    constexpr bool kByDefault = false;
#endif
    // A console shows text, not bytes: it gets none.
    const bool mark = bom == Bom::On ? IsFileOutput(output) || !StdoutIsConsole()
                                     : bom == Bom::Default && kByDefault && GoesToFile(output);
    return Write(output, mark ? "\xEF\xBB\xBF" + text : text);
}

bool OutputIsInput(const fs::path& output, const fs::path& input) {
    if (!IsFileOutput(output) || !SameFile(output, input)) return false;
    Error(PathText(output) + ": is the input file " + PathText(input) +
          "; writing the output there would destroy it");
    return true;
}

namespace {

// --price-scale and --price-scale-for: the scales of the reader's options.
void AddPriceScaleOptions(CLI::App& command, reader::ReadOptions& options) {
    command
        .add_option("--price-scale", options.unknownCodeScale,
                    InLanguage("Divide .day prices by this (100 or 1000) where the market table "
                               "does not know the code",
                               "市场表不认识的代码，其 .day 价格除以这个数（100 或 1000）"))
        ->check(CLI::Range(1, static_cast<int>(reader::kMaxPriceScale)));
    command
        .add_option_function<std::vector<std::string>>(
            "--price-scale-for",
            [&options](const std::vector<std::string>& given) {
                for (const std::string& g : given) {
                    const std::size_t equals = g.find('=');
                    options.symbolScales.emplace_back(reader::LowerAscii(g.substr(0, equals)),
                                                      std::stoi(g.substr(equals + 1)));
                }
            },
            InLanguage(
                "Divide the integer prices of the files of symbol CODE (sh204001) by N, "
                "whatever the table says; repeatable",
                "代码 CODE（如 sh204001）的文件，其整数价格除以 N，不管市场表怎么说；可重复"))
        ->type_name("CODE=N")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                const std::size_t equals = value.find('=');
                const std::string scale =
                    equals == std::string::npos ? "" : value.substr(equals + 1);
                if (equals == 0 || scale.empty() || scale.size() > 7 ||
                    scale.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(scale) < 1 || std::stoi(scale) > reader::kMaxPriceScale) {
                    return "must be CODE=N with N from 1 to " +
                           std::to_string(reader::kMaxPriceScale) + " (got '" + value + "')";
                }
                return "";
            },
            ""));
}

// --period: the bars are built into this period as the reader reads them
// (ReadOptions::period).
void AddPeriodOption(CLI::App& command, reader::ReadOptions& options) {
    std::string words;
    for (const reader::Period p : reader::kBuildablePeriods) {
        words += (words.empty() ? "" : "|") + std::string(reader::PeriodName(p));
    }
    command
        .add_option_function<std::string>(
            "--period",
            [&options](const std::string& given) {
                reader::Period period;
                if (reader::ParsePeriod(given, period)) options.period = period;
            },
            InLanguage("Build the file's bars into bars of this period first (week from daily "
                       "bars, 60min from 5min ones, ...)",
                       "先把文件的 K 线合成这个周期（由日线合成 week，由 5min 合成 60min 等）"))
        ->type_name(words)
        ->check(CLI::Validator(
            [words](std::string& value) -> std::string {
                reader::Period period;
                if (reader::ParsePeriod(value, period)) return "";
                std::string list;
                for (const char c : words) list += c == '|' ? std::string(", ") : std::string(1, c);
                return "must be one of " + list + " (got '" + value + "')";
            },
            ""));
}

// A names list that cannot be read ends the run with status 1, as a file
// that cannot be read does (Main says why).
struct NamesListFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --names: the list is read once, as the arguments are parsed, and every
// chart the command reads takes its names from it (ReadOptions::names).
void AddNamesOption(CLI::App& command, reader::ReadOptions& options) {
    command
        .add_option_function<std::string>(
            "--names",
            [&options](const std::string& file) {
                auto list = std::make_shared<reader::NameList>();
                std::vector<std::string> warnings;
                std::string error;
                const bool read =
                    reader::ReadNameList(reader::PathFromUtf8(file), *list, warnings, error);
                for (const std::string& w : warnings) Warn(w);
                if (!read) throw NamesListFailed(error);
                options.names = std::move(list);
            },
            InLanguage("Take the security's name, where a chart file names none, from this list "
                       "of codes and names (the terminal's exported code table, or a CSV with code "
                       "and name columns)",
                       "图表文件没有写名称时，从这个代码和名称的列表里取（行情软件导出的代码表，"
                       "或有代码列和名称列的 CSV）"))
        ->type_name("FILE");
}

}  // namespace

void AddReadOptions(CLI::App& command, reader::ReadOptions& options) {
    AddPeriodOption(command, options);
    AddPriceScaleOptions(command, options);
    AddNamesOption(command, options);
}

bool ReadChart(const fs::path& file, const reader::ReadOptions& options, reader::Chart& chart) {
    std::vector<std::string> warnings;
    std::string error;
    try {
        const bool read = reader::ReadChartFile(file, options, chart, warnings, error);
        for (const std::string& w : warnings) Warn(w);
        if (!read) Error(error);
        chart.symbol = reader::ValidUtf8(chart.symbol);
        return read;
    } catch (const std::bad_alloc&) {
        Error("not enough memory for " + PathText(file));
        return false;
    }
}

void AddListingOptions(CLI::App& command, ListingArgs& args, const char* levels) {
    AddPathOption(command, "FILE", args.file,
                  InLanguage("A .day, .lc1, .lc5, .1, .5 or .csv chart file",
                             "图表文件：.day、.lc1、.lc5、.1、.5 或 .csv"))
        ->required();
    command.add_option("--level", args.level, levels)
        ->transform(Words<LevelFilter>({{"strokes", LevelFilter::Strokes},
                                        {"segments", LevelFilter::Segments},
                                        {"all", LevelFilter::All}}))
        ->default_str("all");
    command.add_option("--format", args.format, InLanguage("Output format", "输出格式"))
        ->transform(
            Words<ListingFormat>({{"csv", ListingFormat::Csv}, {"json", ListingFormat::Json}}))
        ->default_str("csv");
    AddPathOption(
        command, "-o,--output", args.output,
        InLanguage("Output file; - or none for stdout", "输出文件；- 或不写则输出到标准输出"));
    AddBomOptions(command, args.bom);
    AddReadOptions(command, args.read);
}

bool WriteListing(const ListingArgs& args, const std::string& text) {
    return args.format == ListingFormat::Csv ? WriteCsv(args.output, text, args.bom)
                                             : Write(args.output, text);
}

CLI::Validator OneOf(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& w : words) list += (list.empty() ? "" : ", ") + w;
    return CLI::Validator(
        [words, list](std::string& value) -> std::string {
            for (const std::string& w : words) {
                if (value == w) return "";
            }
            return "must be one of " + list + " (got '" + value + "')";
        },
        "{" + list + "}");
}

CLI::Option* AddPathOption(CLI::App& command, const std::string& name, fs::path& path,
                           const std::string& description, PathCheck check) {
    // The parser names an option by its long name and an argument by its own.
    const std::size_t comma = name.rfind(',');
    const std::string shown = comma == std::string::npos ? name : name.substr(comma + 1);
    return command.add_option_function<std::string>(
        name,
        [&path, check, shown](const std::string& value) {
            path = reader::PathFromUtf8(value);
            if (check == nullptr) return;
            const std::string fault = check(path);
            if (!fault.empty()) throw CLI::ValidationError(shown, fault);
        },
        description);
}

std::string ExistingFolder(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(OpenablePath(path), ec)) return "";
    return (fs::exists(OpenablePath(path), ec) ? "not a folder: " : "no such folder: ") +
           PathText(path);
}

std::string NotAFile(const fs::path& path) {
    std::error_code ec;
    const fs::path openable = OpenablePath(path);
    const bool file = fs::exists(openable, ec) && !fs::is_directory(openable, ec);
    return file ? "a file, not a folder: " + PathText(path) : "";
}

std::string NotAFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(OpenablePath(path), ec) ? "a folder, not a file: " + PathText(path)
                                                    : "";
}

}  // namespace swingkit::cli

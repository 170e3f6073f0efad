/*
 * Gives the commands their common parts: prefixed messages on stderr, writing and guarding
 * outputs, reading a chart, and the options and validators of the command line. The options keep
 * references to the caller's structs, so these must outlive the parsing. A validator runs before
 * its option's callback, which is why the callbacks convert values without testing them again.
 * Write and ReadChart return false after printing the fault, so a command only has to turn that
 * into its exit status.
 */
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

// The prefix and the line end are added here, so callers pass the bare message.
void Error(const std::string& message) { PrintError("swingkit: " + message + "\n"); }

void Warn(const std::string& message) { PrintError("swingkit: warning: " + message + "\n"); }

void Note(const std::string& message) { PrintError("swingkit: note: " + message + "\n"); }

bool Write(const std::string& output, const std::string& text) {
    std::string error;
    if (WriteOutput(output, text, error)) return true;
    Error(error);
    return false;
}

// An empty name and "-" both mean stdout; a file really named - has to be given as ./-.
bool IsFileOutput(const std::string& output) { return !output.empty() && output != "-"; }

// True means stop, the reverse of Write and ReadChart. Call it before anything is written. Stdout
// is ruled out first, so "-" is not compared as if it were a path.
bool OutputIsInput(const std::string& output, const std::string& input) {
    if (!IsFileOutput(output) || !SameFile(output, input)) return false;
    Error(output + ": is the input file " + input + "; writing the output there would destroy it");
    return true;
}

namespace {

// --price-scale and --price-scale-for: the scales of the reader's options.
void AddPriceScaleOptions(CLI::App& command, reader::ReadOptions& options) {
    command
        .add_option("--price-scale", options.unknownCodeScale,
                    "Divide .day prices by this (100 or 1000) where the market table does not know "
                    "the code")
        ->check(CLI::Range(1, static_cast<int>(reader::kMaxPriceScale)));
    command
        .add_option_function<std::vector<std::string>>(
            "--price-scale-for",
            [&options](const std::vector<std::string>& given) {
                // The callback gets the values of every use of the option together and appends
                // them in the order given. Duplicates are kept, so the order decides for code that
                // takes the last match.
                for (const std::string& g : given) {
                    const std::size_t equals = g.find('=');
                    // The validator below has made sure of the = and the digits, so neither the
                    // split nor stoi can fail. SH204001=100 is stored as sh204001 with 100.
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
                // Without an = the scale stays empty and is refused below together with "CODE=".
                const std::size_t equals = value.find('=');
                const std::string scale =
                    equals == std::string::npos ? "" : value.substr(equals + 1);
                // The order of these tests matters: stoi throws on text without digits and on
                // numbers too large for an int, so it runs only after the text is known to be one
                // to seven digits, at most 9999999. "=100" fails for its missing code,
                // "sh204001=-5" for its minus sign.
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
    // The names are joined with | for the help, and the validator makes its error list from the
    // same string, so both follow kBuildablePeriods.
    std::string words;
    for (const reader::Period p : reader::kBuildablePeriods) {
        words += (words.empty() ? "" : "|") + std::string(reader::PeriodName(p));
    }
    command
        .add_option_function<std::string>(
            "--period",
            [&options](const std::string& given) {
                reader::Period period;
                // The validator has already accepted this word by the same ParsePeriod, so the
                // test only keeps an unset period from being stored.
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
                // Turns the help's form into a readable list: "a|b" becomes "a, b". The validator
                // holds its own copy of the words, because it is called after this function has
                // returned.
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
                // Held by a shared pointer, so copies of the read options refer to one list
                // instead of each carrying the names.
                auto list = std::make_shared<reader::NameList>();
                std::vector<std::string> warnings;
                std::string error;
                const bool read = reader::ReadNameList(file, *list, warnings, error);
                // Warnings are printed before a failure is thrown, so those found up to the fault
                // are not lost.
                for (const std::string& w : warnings) Warn(w);
                // The exception leaves the parser at once, and options.names is assigned only
                // after a successful read.
                if (!read) throw NamesListFailed(error);
                options.names = std::move(list);
            },
            "Take the security's name, where a chart file names none, from this list of codes "
            "and names (the terminal's exported code table, or a CSV with code and name columns)")
        ->type_name("FILE");
}

}  // namespace

void AddReadOptions(CLI::App& command, reader::ReadOptions& options) {
    AddPeriodOption(command, options);
    AddPriceScaleOptions(command, options);
    AddNamesOption(command, options);
}

// Prints the reader's warnings first and its error after them. The chart is meant for use only
// when this returns true.
bool ReadChart(const std::string& file, const reader::ReadOptions& options, reader::Chart& chart) {
    std::vector<std::string> warnings;
    std::string error;
    // Only a lack of memory is turned into a message and false here; other exceptions go on to the
    // caller.
    try {
        const bool read = reader::ReadChartFile(file, options, chart, warnings, error);
        for (const std::string& w : warnings) Warn(w);
        if (!read) Error(error);
        // Done once here for every command, as the JSON listings carry the symbol and JSON text
        // has to be valid UTF-8.
        chart.symbol = reader::ValidUtf8(chart.symbol);
        return read;
    } catch (const std::bad_alloc&) {
        Error("not enough memory for " + file);
        return false;
    }
}

void AddListingOptions(CLI::App& command, ListingArgs& args, const char* levels) {
    command.add_option("FILE", args.file, "A .day, .lc1, .lc5, .1, .5 or .csv chart file")
        ->required();
    // This has to be transform and not check, since Words replaces the word by its enum's number
    // and check would discard that. default_str changes only the help; the real default is the
    // initial value in ListingArgs, and the two must agree.
    command.add_option("--level", args.level, levels)
        ->transform(Words<LevelFilter>({{"strokes", LevelFilter::Strokes},
                                        {"segments", LevelFilter::Segments},
                                        {"all", LevelFilter::All}}))
        ->default_str("all");
    // Here csv becomes "0" and json "1", which the parser then converts to ListingFormat.
    // Reordering the enum needs no change here, as Words takes the number from the enum itself.
    command.add_option("--format", args.format, "Output format")
        ->transform(
            Words<ListingFormat>({{"csv", ListingFormat::Csv}, {"json", ListingFormat::Json}}))
        ->default_str("csv");
    command.add_option("-o,--output", args.output, "Output file; - or none for stdout");
    AddReadOptions(command, args.read);
}

// An empty string accepts the value, and other text is the error shown. The error_code overloads
// make a failed query count as "no" instead of throwing out of the parser.
CLI::Validator ExistingFolder() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            const fs::path path = reader::PathFromUtf8(OpenablePath(value));
            if (fs::is_directory(path, ec)) return "";
            // The second query only picks the wording, to tell a file given by mistake from a path
            // that does not exist.
            return (fs::exists(path, ec) ? "not a folder: " : "no such folder: ") + value;
        },
        "");
}

CLI::Validator NotAFile() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            const fs::path path = reader::PathFromUtf8(OpenablePath(value));
            // A path that does not exist yet passes, so a folder still to be made can be named.
            const bool file = fs::exists(path, ec) && !fs::is_directory(path, ec);
            return file ? "a file, not a folder: " + value : "";
        },
        "");
}

CLI::Validator NotAFolder() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code ec;
            // Only an existing folder is refused; a missing path passes, as an output file need
            // not exist beforehand.
            const bool folder = fs::is_directory(reader::PathFromUtf8(OpenablePath(value)), ec);
            return folder ? "a folder, not a file: " + value : "";
        },
        "");
}

}  // namespace swingkit::cli

// What the tool's commands share: messages on stderr, outputs written whole,
// the options every command reads its files with, and the command type that
// main.cpp's list of commands holds.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/files.h"
#include "cli/messages.h"
#include "cli/vertices.h"
#include "reader/chart.h"
#include "reader/chart_reader.h"

namespace swingkit::cli {

// The exit status for arguments the commands do not take (docs/tool.md: exit status).
inline constexpr int kBadArguments = 2;

// A command of the tool: the subcommand its options were added to, and what
// runs it once the arguments are parsed (its exit status).
struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

// Adds one command to the tool's app.
using AddCommand = Command (*)(CLI::App& app);

Command AddVerticesCommand(CLI::App& app);
Command AddEventsCommand(CLI::App& app);
Command AddScanCommand(CLI::App& app);
Command AddChartCommand(CLI::App& app);
Command AddZonesCommand(CLI::App& app);

// "swingkit: MESSAGE", "swingkit: warning: ..." and "swingkit: note: ..." on
// stderr, in the tool's language (cli/messages.h), control characters in
// names escaped.
void Error(const std::string& message);
void Warn(const std::string& message);
void Note(const std::string& message);

// Writes a command's output whole (WriteOutput); false after naming the
// fault and its reason on stderr.
bool Write(const std::filesystem::path& output, const std::string& text);

// Whether a CSV begins with a UTF-8 byte order mark: by default when the
// Windows tool writes it to a file (so that a spreadsheet on a Chinese
// Windows reads its names), never on Linux, a console or a pipe; --bom and
// --no-bom choose.
enum class Bom { Default, On, Off };
void AddBomOptions(CLI::App& command, Bom& bom);

// Writes a CSV output as Write does, with the byte order mark `bom` asks for.
bool WriteCsv(const std::filesystem::path& output, const std::string& text, Bom bom);

// True, after saying so, when `output` is the file `input` by identity
// (however either is spelled): writing it would destroy the input.
bool OutputIsInput(const std::filesystem::path& output, const std::filesystem::path& input);

// --period, --price-scale, --price-scale-for and --names: the options every
// command reads its files with.
void AddReadOptions(CLI::App& command, reader::ReadOptions& options);

// Reads a chart file for a command; false after naming the fault on stderr.
bool ReadChart(const std::filesystem::path& file, const reader::ReadOptions& options,
               reader::Chart& chart);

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
                    value = std::to_string(static_cast<int>(w.second));
                    return "";
                }
            }
            return "must be one of " + list + " (got '" + value + "')";
        },
        "{" + list + "}");
}

// An option's words as they are: any other word gets an error that lists them.
CLI::Validator OneOf(const std::vector<std::string>& words);

// A check of a path argument: "" when it may be used, else what is wrong.
using PathCheck = std::string (*)(const std::filesystem::path& path);

// Adds an option (or a positional argument, a name without dashes) whose
// value is a path: made once from the argument (wide on Windows, where the
// arguments come from the wide command line, bytes elsewhere), then checked
// by `check` when given, whose fault is an error of the arguments.
CLI::Option* AddPathOption(CLI::App& command, const std::string& name, std::filesystem::path& path,
                           const std::string& description, PathCheck check = nullptr);

// The checks of paths that name folders and files.
std::string ExistingFolder(const std::filesystem::path& path);  // a folder that exists
std::string NotAFile(const std::filesystem::path& path);        // no file: a folder or nothing yet
std::string NotAFolder(const std::filesystem::path& path);      // no folder: a file or nothing yet

// What the commands that list one chart's findings take (vertices, events,
// zones): FILE, --level, --format, -o, --bom and the read options.
enum class ListingFormat { Csv, Json };
struct ListingArgs {
    std::filesystem::path file;
    LevelFilter level = LevelFilter::All;
    ListingFormat format = ListingFormat::Csv;
    std::filesystem::path output;
    reader::ReadOptions read;
    Bom bom = Bom::Default;
};
void AddListingOptions(CLI::App& command, ListingArgs& args, const char* levels);

// Writes a listing's output: CSV with the byte order mark its options ask
// for, JSON as it is.
bool WriteListing(const ListingArgs& args, const std::string& text);

}  // namespace swingkit::cli

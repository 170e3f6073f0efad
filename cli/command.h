// What the tool's commands share: messages on stderr, outputs written whole,
// the options every command reads its files with, and the command type that
// main.cpp's list of commands holds.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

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

// "swingkit: MESSAGE", "swingkit: warning: ..." and "swingkit: note: ..." on stderr.
void Error(const std::string& message);
void Warn(const std::string& message);
void Note(const std::string& message);

// Writes a command's output whole (WriteOutput); false after naming the
// fault and its reason on stderr.
bool Write(const std::string& output, const std::string& text);

// True for an output that names a file (not empty, not "-").
bool IsFileOutput(const std::string& output);

// True, after saying so, when `output` is the file `input` by identity
// (however either is spelled): writing it would destroy the input.
bool OutputIsInput(const std::string& output, const std::string& input);

// --period, --price-scale, --price-scale-for and --names: the options every
// command reads its files with.
void AddReadOptions(CLI::App& command, reader::ReadOptions& options);

// Reads a chart file for a command; false after naming the fault on stderr.
bool ReadChart(const std::string& file, const reader::ReadOptions& options, reader::Chart& chart);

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

// What the commands that list one chart's findings take (vertices, events,
// zones):
// FILE, --level, --format, -o and the read options.
enum class ListingFormat { Csv, Json };
struct ListingArgs {
    std::string file;
    LevelFilter level = LevelFilter::All;
    ListingFormat format = ListingFormat::Csv;
    std::string output;
    reader::ReadOptions read;
};
void AddListingOptions(CLI::App& command, ListingArgs& args, const char* levels);

// CLI11's own path checks take the name in the ANSI code page on Windows:
// these take it as UTF-8, like every path of the tool.
CLI::Validator ExistingFolder();  // a folder that exists
CLI::Validator NotAFile();        // no file, a folder or nothing yet
CLI::Validator NotAFolder();      // no folder, a file or nothing yet

}  // namespace swingkit::cli

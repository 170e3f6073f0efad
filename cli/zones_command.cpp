// swingkit zones: the stroke and segment zones of one chart file.
#include <memory>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/zones.h"

namespace swingkit::cli {

namespace {

// Turns one chart file into a zone listing in a fixed order: refuse a clashing output, read, find
// zones, format in memory, write. The result is 0 on success and 1 when a check, the read or the
// write fails.
int RunZones(const ListingArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    const std::vector<Zone> zones = FindZones(chart, args.level);
    std::ostringstream text;
    if (args.format == ListingFormat::Json) {
        WriteZonesJson(text, ValidPathText(args.file), chart, zones);
    } else {
        WriteZonesCsv(text, chart, zones);
    }
    // The text is complete before this call, so an earlier failure returns without reaching the
    // output.
    return WriteListing(args, text.str()) ? 0 : 1;
}

}  // namespace

Command AddZonesCommand(CLI::App& app) {
    // Shared ownership, because the callback returned below runs after this function's locals are
    // gone; its captured copy keeps the options alive.
    auto args = std::make_shared<ListingArgs>();
    CLI::App* command = app.add_subcommand(
        "zones",
        InLanguage("Print the stroke and segment zones of one chart file: the price ranges that "
                   "three consecutive moves share, from the bar where they open to the last of "
                   "their own moves, and how each was left (up, down, or still open).",
                   "列出一个图表文件的笔中枢和线段中枢：连续三段走势共有的价格区间，从它开始的 "
                   "K 线到它最后一段走势的终点，以及它是怎样结束的（向上、向下或仍未结束）。"));
    AddListingOptions(*command, *args, InLanguage("Which zones to print", "列出哪一级的中枢"));
    return {command, [args] { return RunZones(*args); }};
}

}  // namespace swingkit::cli

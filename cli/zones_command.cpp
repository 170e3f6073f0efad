// swingkit zones: the stroke and segment zones of one chart file.
#include <memory>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/zones.h"
#include "reader/utf8.h"

namespace swingkit::cli {

namespace {

int RunZones(const ListingArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    const std::vector<Zone> zones = FindZones(chart, args.level);
    std::ostringstream text;
    if (args.format == ListingFormat::Json) {
        WriteZonesJson(text, reader::ValidUtf8(args.file), chart, zones);
    } else {
        WriteZonesCsv(text, chart, zones);
    }
    return Write(args.output, text.str()) ? 0 : 1;
}

}  // namespace

Command AddZonesCommand(CLI::App& app) {
    auto args = std::make_shared<ListingArgs>();
    CLI::App* command = app.add_subcommand(
        "zones",
        "Print the stroke and segment zones of one chart file: the price ranges that three "
        "consecutive moves share, from the bar where they open to the last of their own moves, "
        "and how each was left (up, down, or still open).");
    AddListingOptions(*command, *args, "Which zones to print");
    return {command, [args] { return RunZones(*args); }};
}

}  // namespace swingkit::cli

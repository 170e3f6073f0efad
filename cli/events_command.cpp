// swingkit events: how the vertices of one chart file changed from bar to bar.
#include <memory>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/events.h"
#include "reader/utf8.h"

namespace swingkit::cli {

namespace {

int RunEvents(const ListingArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    const std::vector<VertexEvent> events = FindEvents(chart, args.level);
    std::ostringstream text;
    if (args.format == ListingFormat::Json) {
        WriteEventsJson(text, reader::ValidUtf8(args.file), chart, events);
    } else {
        WriteEventsCsv(text, chart, events);
    }
    return Write(args.output, text.str()) ? 0 : 1;
}

}  // namespace

Command AddEventsCommand(CLI::App& app) {
    auto args = std::make_shared<ListingArgs>();
    CLI::App* command = app.add_subcommand(
        "events",
        "Print how the stroke and segment vertices of one chart file changed from bar to bar: "
        "for each bar, the vertices removed and added as the chart cut after it shows them.");
    AddListingOptions(*command, *args, "Which vertices' changes to print");
    return {command, [args] { return RunEvents(*args); }};
}

}  // namespace swingkit::cli

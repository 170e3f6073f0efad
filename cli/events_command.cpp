// swingkit events: how the vertices of one chart file changed from bar to bar.
#include <memory>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/events.h"

namespace swingkit::cli {

namespace {

// The output is compared with the input before the chart is read, and each failing step has
// printed its reason by the time 1 is returned.
int RunEvents(const ListingArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    const std::vector<VertexEvent> events = FindEvents(chart, args.level);
    // The listing is composed in memory, so WriteListing receives it whole in one call.
    std::ostringstream text;
    if (args.format == ListingFormat::Json) {
        // JSON names the file, so its path is first made valid UTF-8; the CSV has no column for
        // it.
        WriteEventsJson(text, ValidPathText(args.file), chart, events);
    } else {
        WriteEventsCsv(text, chart, events);
    }
    return WriteListing(args, text.str()) ? 0 : 1;
}

}  // namespace

Command AddEventsCommand(CLI::App& app) {
    // Shared with the returned lambda, as parsing fills the fields after this function has ended.
    auto args = std::make_shared<ListingArgs>();
    CLI::App* command = app.add_subcommand(
        "events",
        InLanguage("Print how the stroke and segment vertices of one chart file changed from bar "
                   "to bar: for each bar, the vertices removed and added as the chart cut after "
                   "it shows them.",
                   "列出一个图表文件的笔顶点和线段顶点逐根 K 线的变化：对每根 K "
                   "线，按截至该根的图表，列出去掉和新增的顶点。"));
    AddListingOptions(*command, *args,
                      InLanguage("Which vertices' changes to print", "列出哪一级顶点的变化"));
    return {command, [args] { return RunEvents(*args); }};
}

}  // namespace swingkit::cli

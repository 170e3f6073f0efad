// swingkit vertices: the stroke and segment vertices of one chart file.
#include <memory>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/vertices.h"
#include "reader/utf8.h"

namespace swingkit::cli {

namespace {

int RunVertices(const ListingArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    std::vector<VertexRow> rows;
    FindVertices(chart, rows);
    std::ostringstream text;
    if (args.format == ListingFormat::Json) {
        WriteVerticesJson(text, reader::ValidUtf8(args.file), chart, rows, args.level);
    } else {
        WriteVerticesCsv(text, chart, rows, args.level);
    }
    return Write(args.output, text.str()) ? 0 : 1;
}

}  // namespace

Command AddVerticesCommand(CLI::App& app) {
    auto args = std::make_shared<ListingArgs>();
    CLI::App* command =
        app.add_subcommand("vertices", "Print the stroke and segment vertices of one chart file.");
    AddListingOptions(*command, *args, "Which vertices to print");
    return {command, [args] { return RunVertices(*args); }};
}

}  // namespace swingkit::cli

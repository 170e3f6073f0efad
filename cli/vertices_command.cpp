// swingkit vertices: the stroke and segment vertices of one chart file.
#include <memory>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "cli/vertices.h"

namespace swingkit::cli {

namespace {

// Each check or read that fails returns 1 before anything is written, so the output is then left
// alone. The comparison of output and input comes first, ahead of the work of reading the chart.
int RunVertices(const ListingArgs& args) {
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    std::vector<VertexRow> rows;
    FindVertices(chart, rows);
    std::ostringstream text;
    if (args.format == ListingFormat::Json) {
        WriteVerticesJson(text, ValidPathText(args.file), chart, rows, args.level);
    } else {
        WriteVerticesCsv(text, chart, rows, args.level);
    }
    return WriteListing(args, text.str()) ? 0 : 1;
}

}  // namespace

Command AddVerticesCommand(CLI::App& app) {
    // Shared with the returned lambda, because the options are parsed into it only after this
    // function has returned.
    auto args = std::make_shared<ListingArgs>();
    CLI::App* command = app.add_subcommand(
        "vertices", InLanguage("Print the stroke and segment vertices of one chart file.",
                               "列出一个图表文件的笔顶点和线段顶点。"));
    AddListingOptions(*command, *args, InLanguage("Which vertices to print", "列出哪一级的顶点"));
    return {command, [args] { return RunVertices(*args); }};
}

}  // namespace swingkit::cli

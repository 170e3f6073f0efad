// swingkit chart: one chart file drawn with its lines, as SVG or as a page.
#include <cstdint>
#include <memory>
#include <string>

#include "cli/command.h"
#include "cli/pictures.h"
#include "pictures/theme.h"
#include "reader/ascii.h"
#include "reader/price_scale.h"

namespace swingkit::cli {

namespace {

struct ChartArgs {
    std::string file;
    std::string output;
    int32_t last = 0;
    int32_t first = -1;
    bool log = false;
    int width = 1200;
    int height = 700;
    std::string theme = "dark";
    reader::ReadOptions read;
};

int RunChart(const ChartArgs& args) {
    // The picture's type comes from the output's name: SVG on stdout.
    PictureFormat format = PictureFormat::Svg;
    if (!args.output.empty() && args.output != "-" && !PictureFormatOf(args.output, format)) {
        Error(args.output + ": unknown picture type: the output's name must end in .svg or .html");
        return 1;
    }
    if (OutputIsInput(args.output, args.file)) return 1;
    reader::Chart chart;
    if (!ReadChart(args.file, args.read, chart)) return 1;
    pictures::PictureOptions options;
    options.width = args.width;
    options.height = args.height;
    options.last = args.last;
    options.first = args.first;
    // The prices' decimals follow a scale given for this chart.
    for (const auto& [symbol, scale] : args.read.symbolScales) {
        if (reader::EqualsIgnoringCase(chart.symbol, symbol)) options.priceScale = scale;
    }
    if (options.priceScale == 0 && reader::PriceScaleOf(chart.symbol) == 0) {
        options.priceScale = args.read.unknownCodeScale;
    }
    options.log = args.log;
    options.theme = pictures::FindTheme(args.theme);
    std::string picture, error;
    if (!DrawChart(args.file, chart, options, format, picture, error)) {
        Error(error);
        return 1;
    }
    return Write(args.output, picture) ? 0 : 1;
}

}  // namespace

Command AddChartCommand(CLI::App& app) {
    auto args = std::make_shared<ChartArgs>();
    CLI::App* command = app.add_subcommand(
        "chart",
        "Draw one chart file with its stroke and segment lines, as SVG or as an interactive page.");
    command->add_option("FILE", args->file, "A .day, .lc1, .lc5, .1, .5 or .csv chart file")
        ->required();
    command->add_option(
        "-o,--output", args->output,
        "OUT.svg for a picture, OUT.html for a page that zooms and pans; - or none for SVG "
        "on stdout");
    command
        ->add_option("--last", args->last,
                     "Draw only the last N bars (the lines are still computed on the whole chart)")
        ->check(CLI::Range(1, INT32_MAX));
    command
        ->add_option("--first", args->first,
                     "Draw from bar N (0 is the chart's first bar): all bars from there, or --last "
                     "N of them")
        ->check(CLI::Range(0, INT32_MAX));
    command->add_flag("--log", args->log,
                      "A logarithmic price axis (where the window's prices are all above 0)");
    command->add_option("--width", args->width, "Picture width in pixels")
        ->check(CLI::Range(pictures::kMinWidth, pictures::kMaxWidth))
        ->capture_default_str();
    command->add_option("--height", args->height, "Picture height in pixels")
        ->check(CLI::Range(pictures::kMinHeight, pictures::kMaxHeight))
        ->capture_default_str();
    command->add_option("--theme", args->theme, "Colours")
        ->check(CLI::IsMember({"dark", "light"}))
        ->capture_default_str();
    AddReadOptions(*command, args->read);
    return {command, [args] { return RunChart(*args); }};
}

}  // namespace swingkit::cli

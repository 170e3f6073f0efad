// swingkit chart: one chart file drawn with its lines, as SVG or as a page.
#include <cstdint>
#include <filesystem>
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
    std::filesystem::path file;
    std::filesystem::path output;
    // 0 stands for "not given". The check on --last starts at 1, so a user cannot enter it.
    int32_t last = 0;
    // -1 stands for "not given", as 0 is a real choice here: the chart's first bar.
    int32_t first = -1;
    bool log = false;
    int width = 1200;
    int height = 700;
    std::string theme = "dark";
    reader::ReadOptions read;
};

// Tests the output's name and identity before the chart is read, so a bad -o fails early, and
// writes only once the picture is complete. Returns the exit status, 0 or 1.
int RunChart(const ChartArgs& args) {
    // The picture's type comes from the output's name: SVG on stdout.
    PictureFormat format = PictureFormat::Svg;
    // Stdout has no name to judge by, so it skips this test and keeps SVG.
    if (IsFileOutput(args.output) && !PictureFormatOf(args.output, format)) {
        Error(PathText(args.output) +
              ": unknown picture type: the output's name must end in .svg or .html");
        return 1;
    }
    // OutputIsInput, ReadChart and Write print their own faults, so only the status is left to
    // return.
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
        // The loop does not stop at a match, so the last scale given for a symbol wins:
        // sh204001=100 followed by SH204001=1000 gives 1000.
        if (reader::EqualsIgnoringCase(chart.symbol, symbol)) options.priceScale = scale;
    }
    // --price-scale is the weakest source. It counts only when no --price-scale-for matched and
    // the market table does not know the symbol; for a symbol the table knows, priceScale stays 0
    // here.
    if (options.priceScale == 0 && reader::PriceScaleOf(chart.symbol) == 0) {
        options.priceScale = args.read.unknownCodeScale;
    }
    options.log = args.log;
    // The check on --theme lets through only dark and light, so a new theme has to be added to
    // that list as well.
    options.theme = pictures::FindTheme(args.theme);
    std::string picture, error;
    if (!DrawChart(PathText(args.file), chart, options, format, picture, error)) {
        Error(error);
        return 1;
    }
    return Write(args.output, picture) ? 0 : 1;
}

}  // namespace

Command AddChartCommand(CLI::App& app) {
    // The options write into these fields during parsing, after this function has returned. The
    // lambda returned at the end shares ownership and reads them only when run; a copy of the
    // struct taken here would hold just the defaults.
    auto args = std::make_shared<ChartArgs>();
    CLI::App* command = app.add_subcommand(
        "chart", InLanguage("Draw one chart file with its stroke and segment lines, as SVG or as "
                            "an interactive page.",
                            "画出一个图表文件及其笔和线段，输出 SVG 图片或可交互的网页。"));
    AddPathOption(*command, "FILE", args->file,
                  InLanguage("A .day, .lc1, .lc5, .1, .5 or .csv chart file",
                             "图表文件：.day、.lc1、.lc5、.1、.5 或 .csv"))
        ->required();
    AddPathOption(*command, "-o,--output", args->output,
                  InLanguage("OUT.svg for a picture, OUT.html for a page that zooms and pans; - or "
                             "none for SVG on stdout",
                             "OUT.svg 为图片，OUT.html 为可缩放、可拖动的网页；- 或不写则 SVG "
                             "输出到标准输出"));
    command
        ->add_option("--last", args->last,
                     InLanguage("Draw only the last N bars (the lines are still computed on the "
                                "whole chart)",
                                "只画最后 N 根 K 线（笔和线段仍按整个图表计算）"))
        ->check(CLI::Range(1, INT32_MAX));
    command
        ->add_option(
            "--first", args->first,
            InLanguage("Draw from bar N (0 is the chart's first bar): all bars from "
                       "there, or --last N of them",
                       "从第 N 根 K 线画起（0 是第一根）：画到最后，或只画 --last 指定的根数"))
        ->check(CLI::Range(0, INT32_MAX));
    command->add_flag("--log", args->log,
                      InLanguage("A logarithmic price axis (where the window's prices are all "
                                 "above 0)",
                                 "对数价格坐标（窗口内价格都大于 0 时）"));
    // capture_default_str puts the field's present value into the help, so the default size is set
    // in ChartArgs alone.
    command
        ->add_option("--width", args->width,
                     InLanguage("Picture width in pixels", "图片宽度（像素）"))
        ->check(CLI::Range(pictures::kMinWidth, pictures::kMaxWidth))
        ->capture_default_str();
    command
        ->add_option("--height", args->height,
                     InLanguage("Picture height in pixels", "图片高度（像素）"))
        ->check(CLI::Range(pictures::kMinHeight, pictures::kMaxHeight))
        ->capture_default_str();
    command->add_option("--theme", args->theme, InLanguage("Colours", "配色"))
        ->check(OneOf({"dark", "light"}))
        ->capture_default_str();
    AddReadOptions(*command, args->read);
    return {command, [args] { return RunChart(*args); }};
}

}  // namespace swingkit::cli

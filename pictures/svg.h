// A chart as an SVG picture: candles by trading-day index with a volume
// pane below, the stroke line and the thicker segment line from the
// formulas' own output, every vertex marked (tops above the bar, bottoms
// below), a date axis, a price axis, a title and a legend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/frame.h"
#include "pictures/theme.h"
#include "reader/chart.h"

namespace swingkit::pictures {

inline constexpr int kMinWidth = 320, kMaxWidth = 20000;
inline constexpr int kMinHeight = 240, kMaxHeight = 20000;

struct PictureOptions {
    int width = 1200;    // kMinWidth .. kMaxWidth
    int height = 700;    // kMinHeight .. kMaxHeight
    int32_t last = 0;    // draw only the last `last` bars; 0 for all
    int32_t first = -1;  // >= 0: draw `last` bars (0 for all) from bar `first` instead
    int32_t priceScale =
        0;  // its prices' scale when given for the chart; 0: the market table's, else hundredths
    bool log = false;  // a logarithmic price axis
    const Theme* theme = &DarkTheme();
};

// The decimals of the chart's prices: 2 for hundredths (shares), 3 for
// thousandths (funds and bonds), by the options or else the market table.
int PriceDecimals(const reader::Chart& chart, const PictureOptions& options);

// The bars `options` selects in a chart of `bars` bars (first < bars).
Window PictureWindow(int32_t bars, const PictureOptions& options);

// The frame of the bars `options` selects.
Frame PictureFrame(const reader::Chart& chart, const ChartLines& lines,
                   const PictureOptions& options);

// "sh600000 · day · 2025-01-02 – 2025-12-31 · 320 bars" for the window, and
// its parts, the symbol first; a text export's name follows the symbol and
// its adjustment the period ("sh600000 示例银行 · day, forward-adjusted · ...").
std::string PictureTitle(const reader::Chart& chart, Window window);
std::vector<std::string> TitleParts(const reader::Chart& chart, Window window);
// The title's first two parts: the symbol with the name, the period with the
// adjustment.
std::string TitleSymbol(const reader::Chart& chart);
std::string TitlePeriod(const reader::Chart& chart);

// The title as it fits `room` pixels: without its last parts while it does
// not, and the symbol alone cut with an ellipsis if need be.
std::string FitTitle(const reader::Chart& chart, Window window, double room, const Theme& theme);

// Appends the picture of a chart with at least one bar and its lines (from
// ComputeLines) to `out`: a standalone document with its XML declaration,
// or, with `inline` true, an <svg> element for an HTML page.
void WriteSvg(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
              bool inline_, std::string& out);

}  // namespace swingkit::pictures

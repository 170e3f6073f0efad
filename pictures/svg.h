// A chart as an SVG picture: candles by trading-day index with a volume
// pane below, the stroke line and the thicker segment line from the
// formulas' own output, every vertex marked (tops above the bar, bottoms
// below), a date axis, a price axis, a title and a legend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/frame.h"
#include "pictures/text.h"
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
// `total` is the whole chart's bar count, when `chart` holds only some of
// its bars.
std::string PictureTitle(const reader::Chart& chart, Window window);
std::vector<std::string> TitleParts(const reader::Chart& chart, Window window, int32_t total);
// The title's first two parts: the symbol with the name, the period with the
// adjustment.
std::string TitleSymbol(const reader::Chart& chart);
std::string TitlePeriod(const reader::Chart& chart);

// The title as it fits `room` pixels: without its last parts while it does
// not, and the symbol alone cut with an ellipsis if need be (by whole
// characters, a base with its combining marks).
std::string FitTitle(const reader::Chart& chart, Window window, int32_t total, double room,
                     const Theme& theme);

// What a picture is drawn from: bars of a chart with their lines and time
// tick ranks (TimeTickRanks of the whole chart, from the same first bar),
// and the whole chart's bar count. The SVG writer draws from the whole
// chart; the page's script, through the same code compiled for the browser
// (page_drawing.cpp), from the bars the page holds.
struct PictureBars {
    const reader::Chart& chart;
    const ChartLines& lines;
    const std::vector<uint8_t>& ranks;
    int32_t total;
    int decimals;
};

// The parts of a picture that change with its window, each the content of
// the element of its id: a path's data, or a group's children. The page
// redraws them all for each window it shows. A line's group holds its
// polylines and, dashed, its unfinished part; in a dense frame each with
// the theme's thinner width, so that the candles show beside the lines. A
// level's zones' group holds the fills of their boxes, their borders and,
// dashed, the right edges of open zones (see DrawZones).
enum class Part : uint8_t {
    Title,
    Grid,
    AxisLabels,
    VolumeUp,
    VolumeDown,
    VolumeFlat,
    UpWicks,
    UpBodies,
    DownWicks,
    DownBodies,
    FlatBars,
    StrokeLine,
    SegmentLine,
    StrokeTops,
    StrokeBottoms,
    SegmentTops,
    SegmentBottoms,
    StrokeZones,
    SegmentZones,
};
struct PartElement {
    const char* id;  // null in the row that ends the table
    bool path;       // a path's data, or else a group's content
};
// By Part, ended by a zero row.
extern const PartElement kParts[];
inline constexpr std::size_t kPartCount = 19;

struct PictureParts {
    PathText part[kPartCount];
    PathText& operator[](Part p) { return part[static_cast<std::size_t>(p)]; }
    const PathText& operator[](Part p) const { return part[static_cast<std::size_t>(p)]; }
};

// The zones of `level` as boxes in the price pane, clipped to the
// window: from the centre of a zone's first bar to that of its last (an
// open zone's: the chart's last bar), between its bottom and its top; a box
// narrower than the theme's zoneMinWidth is left out.
// Appends to `out` a path of the boxes' fills, one of their borders, and
// one of the dashed right edges of open zones, each only when it has
// something; a border is drawn only where the box has its own edge, not
// where the window or the pane cuts it.
void DrawZones(const ChartLines& lines, VertexLevel level, const Frame& f, const Theme& theme,
               PathText& out);

// The parts of `f`'s window, drawn from `bars`.
void DrawParts(const PictureBars& bars, const Frame& f, const Theme& theme, PictureParts& parts);

// Appends the picture of a chart with at least one bar and its lines (from
// ComputeLines) to `out`: a standalone document with its XML declaration,
// or, with `inline` true, an <svg> element for an HTML page.
void WriteSvg(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
              bool inline_, std::string& out);

}  // namespace swingkit::pictures

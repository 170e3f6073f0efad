// A chart's lines as the formulas compute them on every bar, and where a
// window of its bars goes in a picture: the panes and the mapping of bars,
// prices and volumes to pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include <swingkit/swingkit.h>

#include "pictures/theme.h"
#include "reader/chart.h"

namespace swingkit::pictures {

// The part of a line after its last vertex, which the next bars can still
// change: from that vertex straight to the last bar's high when the line
// goes up from it (from a bottom), or to its low when it goes down (from a
// top). None while the line has no vertex or its last one is at the last bar.
struct Provisional {
    int32_t from = 0, to = 0;  // bars; to > from when there is one
    float fromPrice = 0, toPrice = 0;
    bool Exists() const { return to > from; }
};

// The formulas' outputs over the whole chart, bit for bit what the module
// gives the terminal for the same bars, the unfinished part of each line,
// and the zones of both levels.
struct ChartLines {
    std::vector<float> strokeVertices;  // formula 1
    std::vector<VertexKind> strokeKinds;
    std::vector<float> strokeLine;  // formula 2 over formula 1; 0 where it draws nothing
    std::vector<float> segmentVertices;
    std::vector<VertexKind> segmentKinds;
    std::vector<float> segmentLine;  // formula 3; 0 outside its first and last vertex
    Provisional strokeProvisional, segmentProvisional;
    // VertexZones over strokeVertices, both levels, strokes first, and the
    // chart's last bar, where an open zone's box ends.
    std::vector<Zone> zones;
    int32_t lastBar = -1;
};

// The bar where a zone's box ends: its last bar, or an open zone's the chart's last.
inline int32_t ZoneBoxEnd(const Zone& zone, const ChartLines& lines) {
    return zone.exit == ZoneExit::Open ? lines.lastBar : zone.lastBar;
}

// The lines of `chart` into `lines`.
void ComputeLines(const reader::Chart& chart, ChartLines& lines);

// Bars first .. first + count - 1 of a chart.
struct Window {
    int32_t first = 0;
    int32_t count = 0;
    int32_t Last() const { return first + count - 1; }
};

// The last `last` bars of a chart of `bars` bars; all of them when `last` is
// 0 or at least `bars`.
Window LastBars(int32_t bars, int32_t last);

// Bars `first` .. `first + count - 1` of a chart of `bars` bars, cut at its
// last bar; `count` 0 for all bars from `first`. `first` < `bars`.
Window BarsFrom(int32_t bars, int32_t first, int32_t count);

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double Right() const { return x + width; }
    double Bottom() const { return y + height; }
};

struct Frame {
    Rect price;   // candles, lines and markers
    Rect volume;  // volume bars
    // Above the panes: the title from the left, the legend from `legendRight`
    // leftwards, on one line or, when they do not fit side by side, on two;
    // the title shortened to `titleRoom` pixels.
    double titleY = 0, legendY = 0, legendRight = 0, titleRoom = 0;
    int legendItems = 0;  // of kLegend, from the right
    Window window;
    double slot = 0;  // pixels per bar
    double side = 0;  // room left of the first slot and right of the last, for half a marker
    // Prices low .. high map onto priceBottom .. priceTop, inside the price
    // pane by the room a vertex marker needs.
    double low = 0, high = 0;
    // A logarithmic price axis maps Ln(price) instead, from Ln(low) to Ln(high).
    bool log = false;
    double lnLow = 0, lnHigh = 0;
    double room = 0;  // priceTop below the pane's top, priceBottom above its bottom
    double priceTop = 0, priceBottom = 0;
    double volumeMax = 0;

    // The centre of a bar's slot.
    double X(int32_t bar) const {
        return price.x + side + (static_cast<double>(bar - window.first) + 0.5) * slot;
    }
    double Y(double price) const;
    double VolumeY(double volume) const;
    // The price at a height inside the price pane, as Y maps it (for the
    // page's crosshair).
    double PriceAt(double y) const;

    // Bars narrower than a pixel are drawn by pixel column (see Columns), the
    // lines thinned to the points a column shows (see LinePoints).
    bool Dense() const { return slot < 1.0; }
    // Vertices are marked only while bars are wide enough to tell the
    // markers apart (the theme's markerMinSlot); the lines stay.
    bool marked = true;
    // The pixel column of a bar's centre, from 0 at the first slot's left edge.
    int32_t Column(int32_t bar) const {
        return static_cast<int32_t>((static_cast<double>(bar - window.first) + 0.5) *
                                    slot);  // >= 0: the floor
    }
    // On a pixel's centre, so that a one-pixel line there is drawn crisp and in
    // its full colour rather than as two pixels of half of it.
    double ColumnX(int32_t column) const { return std::floor(price.x + side + column) + 0.5; }
};

// The bars of one pixel column drawn as one bar: the first open, the highest
// high, the lowest low, the last close and the largest volume.
struct Column {
    int32_t column;
    float open, high, low, close;
    double volume;
};

// The columns of a dense frame's window, left to right, each holding the
// bars whose centres fall in it.
std::vector<Column> Columns(const reader::Chart& chart, const Frame& frame);

// The frame of `window` in a picture of width × height pixels: the price
// range covers the window's highs and lows and the lines' values in it; the
// room right of the panes fits the widest price label (with `decimals`) and
// volume label the chart can have, and the heading fits the widest title.
// With `log`, the price axis is logarithmic when the window's prices are all
// above 0 (else linear). LayOutPanes and then FitWindow.
Frame MakeFrame(const reader::Chart& chart, const ChartLines& lines, Window window, double width,
                double height, const Theme& theme, int decimals, bool log);

// What of the frame depends on the whole chart and not on the window: the
// panes, the room beside the first and last slot and above and below the
// prices.
Frame LayOutPanes(const reader::Chart& chart, double width, double height, const Theme& theme,
                  int decimals);

// The rest of the frame for `window` of the bars of `chart`: the slot, the
// price range of its bars and lines, the volume scale and the axis. `chart`
// may hold only some bars of the picture's chart: the window is among them.
void FitWindow(const reader::Chart& chart, const ChartLines& lines, Window window,
               const Theme& theme, bool log, Frame& f);

// The slot and the price axis of `window` for a price range already found
// (low < high); logarithmic with `log` when low > 0.
void SetWindow(Window window, double low, double high, bool log, const Theme& theme, Frame& f);

// ln x for finite x > 0 (NaN for any other), from exact halvings and doublings and a series in
// plain double operations, so that every build and the page's script, which repeats them, give the
// same bits (std::log's last bit varies by library).
double Ln(double x);

// The legend's items from the right edge leftwards, each a swatch and its
// words in Chinese and English, ended by a zero row. A picture too narrow
// for them all drops them from the left (the last rows first).
enum class Swatch { SegmentLine, StrokeLine, SegmentZone, StrokeZone, Unfinished, DownBar, UpBar };
struct LegendItem {
    Swatch swatch;
    const char* words;  // null in the row that ends the table
};
extern const LegendItem kLegend[];

// The width of the legend's first `items` items: their swatches and words
// and the gaps between them.
double LegendWidth(const Theme& theme, int items);
inline constexpr double kLegendSwatch = 18, kLegendGap = 14;

// The bars at which a line's polyline has a point inside the frame's
// window, one list per stretch of bars where `line` is above 0: its first
// and last bar in the window and every bar between where the line turns (a
// vertex in `kinds`, or where the line starts or ends). Between two points
// the formula's output is the straight line joining them. In a dense frame
// the points of each pixel column are thinned to its first, highest, lowest
// and last, which cover the same pixels.
// The unfinished part of the line through `vertices` of `kinds`, over a
// chart with `high` and `low`.
Provisional UnfinishedPart(const std::vector<float>& vertices, const std::vector<VertexKind>& kinds,
                           const std::vector<float>& high, const std::vector<float>& low);

// Where the unfinished part crosses the frame's window: its bars from `a`
// to `b` (a < b) and its prices there, on the straight line; false when
// no stretch of it lies inside.
bool ProvisionalInWindow(const Provisional& part, const Frame& f, int32_t& a, double& priceA,
                         int32_t& b, double& priceB);

std::vector<std::vector<int32_t>> LinePoints(const std::vector<float>& line,
                                             const std::vector<VertexKind>& kinds,
                                             const Frame& frame);

}  // namespace swingkit::pictures

// A chart as an SVG picture: candles by trading-day index with a volume
// pane below, the stroke line and the thicker segment line from the
// formulas' own output, every vertex marked (tops above the bar, bottoms
// below), a date axis, a price axis, a title and a legend.
#pragma once

#include <cstdint>
#include <string>

#include "chart/frame.h"
#include "chart/theme.h"
#include "reader/chart.h"

namespace swingkit::chart {

inline constexpr int kMinWidth = 320, kMaxWidth = 20000;
inline constexpr int kMinHeight = 240, kMaxHeight = 20000;

struct PictureOptions {
    int width = 1200;   // kMinWidth .. kMaxWidth
    int height = 700;   // kMinHeight .. kMaxHeight
    int32_t last = 0;   // draw only the last `last` bars; 0 for all
    int32_t first = -1; // >= 0: draw `last` bars (0 for all) from bar `first` instead
    const Theme* theme = &DarkTheme();
};

// The bars `options` selects in a chart of `bars` bars (first < bars).
Window PictureWindow(int32_t bars, const PictureOptions& options);

// The frame of the bars `options` selects.
Frame PictureFrame(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options);

// "sh600000 · day · 2025-01-02 – 2025-12-31 · 320 bars" for the window.
std::string PictureTitle(const reader::Chart& chart, Window window);

// A whole volume of 0 or more in its decimal digits, exactly, however large.
std::string VolumeDigits(double volume);

// A volume in three significant digits with K, M, B or T: 2240588 as "2.24M";
// from its digits, so exact for any volume.
std::string ShortVolume(double volume);

// Appends the picture of a chart with at least one bar and its lines (from
// ComputeLines) to `out`: a standalone document with its XML declaration,
// or, with `inline` true, an <svg> element for an HTML page.
void WriteSvg(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options, bool inline_,
              std::string& out);

}  // namespace swingkit::chart

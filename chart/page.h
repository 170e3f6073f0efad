// A chart as one self-contained HTML page: the same SVG picture, the chart's
// bars and lines as data, and a small script that zooms (mouse wheel), pans
// (drag) and shows a crosshair tooltip. Nothing is loaded from elsewhere.
//
// Opened with the fragment #selftest, the page zooms with a synthetic wheel
// event, hovers a vertex and times its redraws, and writes the results as
// JSON into the element #selftest.
#pragma once

#include <string>

#include "chart/frame.h"
#include "chart/svg.h"
#include "reader/chart.h"

namespace swingkit::chart {

// Appends the page of a chart with at least one bar to `out`. The page opens
// on the bars `options` selects and holds the whole chart.
void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
               std::string& out);

}  // namespace swingkit::chart

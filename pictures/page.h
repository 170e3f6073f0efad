// A chart as one self-contained HTML page: the same SVG picture, the bars
// and lines of a few screens around it as data, and a small script that
// zooms (mouse wheel), pans (drag) and shows a crosshair tooltip. Wider views,
// out to the whole chart, are held as the writer's SVG of them with their
// pixel columns, so the page's size depends on the picture's, not the
// chart's. Nothing is loaded from elsewhere, unless PageOptions name a
// shared script and style.
#pragma once

#include <string>

#include "pictures/frame.h"
#include "pictures/svg.h"
#include "reader/chart.h"

namespace swingkit::pictures {

// How a page is written, beside the picture's options.
struct PageOptions {
    // When not empty, the page loads its script and its style from these
    // paths (URLs from the page) instead of holding them, so that many pages
    // share one copy of each: PageScript and PageStyle are the files' text
    // (the theme's variables stay in each page's head).
    std::string script, style;
    // Only the bars of the opening window as data, no wider views, and the
    // picture drawn by the script as the page opens rather than written
    // into it: a page of a few tens of KB whatever the chart's length, for
    // previews such as the scan's report. The page zooms and pans within the
    // opening window.
    bool openingOnly = false;
};

// Appends the page of a chart with at least one bar to `out`. The page opens
// on the bars `options` selects, the last 250 when it selects all of them
// by default (no `last`, no `first`).
void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
               std::string& out);
void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
               const PageOptions& page, std::string& out);

// The page's script: page.js with the page's drawing (page_drawing.cpp as
// WebAssembly) in front of it, the same for every page.
const std::string& PageScript();

// The page's style rules, over the theme's variables that each page's head
// sets (style.h), the same for every page and theme.
const std::string& PageStyle();

}  // namespace swingkit::pictures

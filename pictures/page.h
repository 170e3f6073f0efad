// A chart as one self-contained HTML page: the same SVG picture, the bars
// and lines of a few screens around it as data, and a small script that
// zooms (mouse wheel), pans (drag) and shows a crosshair tooltip. Wider views,
// out to the whole chart, are held as the writer's SVG of them with their
// pixel columns, so the page's size depends on the picture's, not the
// chart's. Nothing is loaded from elsewhere.
#pragma once

#include <string>

#include "pictures/frame.h"
#include "pictures/svg.h"
#include "reader/chart.h"

namespace swingkit::pictures {

// Appends the page of a chart with at least one bar to `out`. The page opens
// on the bars `options` selects, the last 250 when it selects all of them
// by default (no `last`, no `first`).
// Where a page finds its script and its style rules: empty for in the page
// itself (the default: one self-contained file), or a URL each, relative to
// the page, for pages that share them (the theme's variables stay in each
// page).
struct PageFiles {
    std::string script;  // of PageScript()
    std::string style;   // of PageStyle()
};

void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
               std::string& out, const PageFiles& files = {});

// The page's script: page.js with the page's drawing (page_drawing.cpp as
// WebAssembly) in front of it, the same for every page.
const std::string& PageScript();

// The page's style rules, over the theme's variables (style.h), the same
// for every page.
const std::string& PageStyle();

}  // namespace swingkit::pictures

/*
 * Builds a dark and a light theme from two parts, the colours that differ and a layout they share,
 * and finds them by name. Each is made at the first call of its function and lives until the
 * program ends, so the references and pointers handed out stay usable and are not the caller's to
 * delete.
 */
#include "chart/theme.h"

namespace swingkit::chart {
namespace {

// Both themes pass through here, so a size changed here changes in both.
Theme WithLayout(Theme theme) {
    theme.barLine = 1.0;
    theme.bodyFraction = 0.7;
    theme.strokeLineWidth = 1.5;
    theme.segmentLineWidth = 3.0;
    theme.strokeMarker = 6.0;
    theme.segmentMarker = 9.0;
    theme.markerGap = 3.0;
    theme.gridWidth = 1.0;
    theme.marginLeft = 10.0;
    theme.marginRight = 64.0;
    theme.marginTop = 44.0;
    theme.marginBottom = 26.0;
    theme.paneGap = 10.0;
    theme.volumeFraction = 0.2;
    theme.minTimeTickSpacing = 90.0;
    theme.minPriceTickSpacing = 44.0;
    theme.fontFamily = "DejaVu Sans, Verdana, Arial, sans-serif";
    theme.fontSize = 11.0;
    theme.titleFontSize = 14.0;
    return theme;
}

// Twelve strings of one type stand in a row, so two swapped arguments still compile; check a call
// against this order.
Theme Colours(const char* name, const char* background, const char* text, const char* axis, const char* grid,
              const char* up, const char* down, const char* flat, const char* strokeLine,
              const char* segmentLine, const char* crosshair, const char* tooltipBackground) {
    Theme t{};
    t.name = name;
    t.background = background;
    t.text = text;
    t.axis = axis;
    t.grid = grid;
    t.up = up;
    t.down = down;
    t.flat = flat;
    t.strokeLine = strokeLine;
    t.segmentLine = segmentLine;
    t.crosshair = crosshair;
    t.tooltipBackground = tooltipBackground;
    return t;
}

}  // namespace

const Theme& DarkTheme() {
    // Rising bars are red and falling ones green, as is usual on Chinese charts; the light theme
    // does the same.
    static const Theme theme = WithLayout(Colours("dark", "#000000", "#c8c8c8", "#b40000", "#2a2a2a", "#ff3c3c",
                                                  "#00c850", "#c8c8c8", "#ffff00", "#ff00ff", "#9a9a9a",
                                                  "#1c1c1c"));
    return theme;
}

const Theme& LightTheme() {
    static const Theme theme = WithLayout(Colours("light", "#ffffff", "#202020", "#808080", "#e6e6e6", "#e00000",
                                                  "#008c3c", "#505050", "#d08c00", "#b000b0", "#707070",
                                                  "#f4f4f4"));
    return theme;
}

// The match is exact: "Dark" gives null, which the caller has to handle.
const Theme* FindTheme(const std::string& name) {
    if (name == "dark") return &DarkTheme();
    if (name == "light") return &LightTheme();
    return nullptr;
}

}  // namespace swingkit::chart

#include "pictures/theme.h"

namespace swingkit::pictures {
namespace {

// The widths and layout both themes share.
Theme WithLayout(const char* name, const Palette& colour) {
    Theme theme{};
    theme.name = name;
    theme.colour = colour;
    theme.barLine = 1.0;
    theme.bodyFraction = 0.7;
    theme.strokeLineWidth = 1.5;
    theme.segmentLineWidth = 3.0;
    theme.denseStrokeLineWidth = 0.8;
    theme.denseSegmentLineWidth = 1.5;
    theme.strokeMarker = 6.0;
    theme.segmentMarker = 9.0;
    theme.markerGap = 3.0;
    // A third of a stroke marker: the markers of vertices three bars apart,
    // about the closest strokes come, stay apart.
    theme.markerMinSlot = 2.0;
    theme.gridWidth = 1.0;
    theme.provisionalDash = "6 4";
    theme.strokeZoneFill = "0.12";
    theme.strokeZoneEdge = "0.6";
    theme.strokeZoneWidth = 1.0;
    theme.segmentZoneFill = "0.16";
    theme.segmentZoneEdge = "0.9";
    theme.segmentZoneWidth = 1.5;
    theme.zoneMinWidth = 1.0;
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
    theme.charWidth = 0.65;
    return theme;
}

}  // namespace

const Theme& DarkTheme() {
    // background, text, axis, grid, up, down, flat, stroke line, segment line, crosshair, tooltip
    static const Theme theme =
        WithLayout("dark", Palette{"#000000", "#c8c8c8", "#b40000", "#2a2a2a", "#ff3c3c", "#00c850",
                                   "#c8c8c8", "#ffff00", "#ff00ff", "#9a9a9a", "#1c1c1c"});
    return theme;
}

const Theme& LightTheme() {
    static const Theme theme = WithLayout(
        "light", Palette{"#ffffff", "#202020", "#808080", "#e6e6e6", "#e00000", "#008c3c",
                         "#505050", "#d08c00", "#b000b0", "#707070", "#f4f4f4"});
    return theme;
}

const Theme* FindTheme(const std::string& name) {
    if (name == "dark") return &DarkTheme();
    if (name == "light") return &LightTheme();
    return nullptr;
}

}  // namespace swingkit::pictures

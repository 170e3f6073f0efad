// Colours, widths and layout of a chart picture, in one record: the SVG
// writer and the page's script take every one of them from here.
#pragma once

#include <string>

namespace swingkit::pictures {

// Colours, as CSS colours.
struct Palette {
    const char* background;
    const char* text;
    const char* axis;  // pane frames
    const char* grid;  // tick lines inside the panes
    const char* up;    // close above open: red, hollow
    const char* down;  // close below open: green, solid
    const char* flat;  // close equal to open: a short line
    const char* strokeLine;
    const char* segmentLine;
    const char* crosshair;
    const char* tooltipBackground;
};

struct Theme {
    const char* name;
    Palette colour;

    // Widths in pixels.
    double barLine;       // wicks, hollow bodies and flat bars
    double bodyFraction;  // body width as a fraction of a bar's slot
    double strokeLineWidth;
    double segmentLineWidth;  // thicker than the stroke line
    // Where bars are narrower than a pixel, thinner, so that the candles show
    // beside the lines (drawn behind the candles, the stroke line, which
    // follows them closely, would vanish instead).
    double denseStrokeLineWidth;
    double denseSegmentLineWidth;
    double strokeMarker;   // height of a stroke vertex's triangle
    double segmentMarker;  // height of a segment vertex's triangle
    double markerGap;      // between a bar's extreme and its marker's tip
    double markerMinSlot;  // bars narrower than this get no vertex markers
    double gridWidth;
    const char* provisionalDash;  // the dashes of the lines' unfinished parts, as stroke-dasharray
    // The zones' boxes, in the colour of their level's line: a translucent
    // fill (its opacity, as fill-opacity) and a border (its opacity, as
    // stroke-opacity, and its width), the segment zones' stronger than the
    // stroke zones'. An open zone's right edge is dashed as the lines'
    // unfinished parts are.
    const char *strokeZoneFill, *strokeZoneEdge;
    const char *segmentZoneFill, *segmentZoneEdge;
    double strokeZoneWidth, segmentZoneWidth;
    // A box narrower than this is not drawn (nor named by the page's
    // tooltip): where bars are far denser than pixels, the zones too narrow
    // to see would only blur the picture and swell it with the chart's length.
    double zoneMinWidth;

    // Layout in pixels: margins around the two panes, the price pane above
    // and the volume pane below.
    double marginLeft;
    double marginRight;   // the price labels
    double marginTop;     // title and legend
    double marginBottom;  // the time labels
    double paneGap;
    double volumeFraction;  // of the height of both panes
    double minTimeTickSpacing;
    double minPriceTickSpacing;
    const char* fontFamily;
    double fontSize;
    double titleFontSize;
    double charWidth;  // a character's advance in the font, in ems, at most: for laying out text
};

// The terminal's colours: black background, yellow stroke line, magenta segment line.
const Theme& DarkTheme();
// The same on white, for printing and light pages.
const Theme& LightTheme();

// The theme named `name` ("dark" or "light"), or null.
const Theme* FindTheme(const std::string& name);

}  // namespace swingkit::pictures

/*
 * Turns a chart and its strokes, segments and zones into one SVG picture. WriteSvg gets a Frame
 * from PictureFrame, which fixes the window, the scales and the room for the heading, and hands it
 * to DrawParts, which fills one text buffer per Part. WriteSvg then writes the buffers out inside
 * elements that carry the colours and widths. The order of filling the buffers does not matter,
 * but the order of writing them decides what covers what. Buffers of path data gather many bars
 * into one element, which keeps the picture small.
 */
#include "pictures/svg.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "pictures/text.h"
#include "pictures/ticks.h"
#include "reader/price_scale.h"

namespace swingkit::pictures {
namespace {

// Coordinates are absolute and each call starts a new subpath, so the shapes of many bars can
// follow one another in one path's data.
void MoveTo(PathText& d, double x, double y) {
    d.Char('M');
    d.Tenths(x);
    d.Char(' ');
    d.Tenths(y);
}

// Relies on the x of the point before it, so a MoveTo or a HorizontalTo must come first.
void VerticalTo(PathText& d, double y) {
    d.Char('V');
    d.Tenths(y);
}

void HorizontalTo(PathText& d, double x) {
    d.Char('H');
    d.Tenths(x);
}

// A vertical line from y0 down to y1, nothing when it has no length.
void VerticalLine(PathText& d, double x, double y0, double y1) {
    if (y1 <= y0) return;
    MoveTo(d, x, y0);
    VerticalTo(d, y1);
}

// Starts at the top left corner and goes clockwise; the closing Z draws the left side and joins
// the corner, so the border has no notch there.
void Box(PathText& d, double left, double top, double right, double bottom) {
    MoveTo(d, left, top);
    HorizontalTo(d, right);
    VerticalTo(d, bottom);
    HorizontalTo(d, left);
    d.Char('Z');
}

// The rest of a marker's triangle after the move to its tip, the same for
// every marker of a kind: "l-3 -6h6Z" for a top of size 6.
std::string MarkerSides(bool top, double size) {
    // The commands are relative, so one string serves every tip. SVG's y grows downwards, so a
    // top's base lies at -size, above its tip, while a bottom of size 6 gives "l-3 6h6Z", with the
    // base below.
    std::string sides = "l";
    AppendTenths(sides, -size / 2);
    sides.push_back(' ');
    AppendTenths(sides, top ? -size : size);
    sides.push_back('h');
    AppendTenths(sides, size);
    sides.push_back('Z');
    return sides;
}

// The value is escaped and the name is not, so names must be plain literals. The leading space
// lets calls follow a tag name or one another directly.
void Attribute(std::string& out, const char* name, const char* value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendXml(out, value);
    out += '"';
}

void NumberAttribute(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendTenths(out, value);
    out += '"';
}

// <path id=... d=.../> with a fill and a stroke ("none" for either).
void PathElement(std::string& out, const char* id, const PathText& d, const char* fill,
                 const char* stroke, double width) {
    // The element is written even when `d` is empty, which draws nothing but keeps the id present
    // in every picture.
    out += "<path";
    Attribute(out, "id", id);
    Attribute(out, "fill", fill);
    Attribute(out, "stroke", stroke);
    NumberAttribute(out, "stroke-width", width);
    out += " d=\"";
    out += d.View();
    out += "\"/>\n";
}

void Text(std::string& out, double x, double y, const char* anchor, const std::string& text) {
    out += "<text";
    NumberAttribute(out, "x", x);
    NumberAttribute(out, "y", y);
    if (anchor != nullptr) Attribute(out, "text-anchor", anchor);
    out += '>';
    AppendXml(out, text);
    out += "</text>\n";
}

void Text(PathText& out, double x, double y, const char* anchor, const std::string& text) {
    // Goes through a string so that labels bound for a part's buffer are formatted and escaped by
    // the overload above.
    std::string element;
    Text(element, x, y, anchor, text);
    out.Append(element);
}

}  // namespace

namespace {

// Bars narrower than a pixel: one line per pixel column from its highest
// high to its lowest low (at least a pixel long), in the colour of its move
// from the first open to the last close, and one volume line.
void DenseBars(const reader::Chart& chart, const Frame& f, PictureParts& parts) {
    PathText toBottom;  // every volume line ends at the pane's bottom
    // This command is the same for every column, so its number is formatted once here and its text
    // is appended for each.
    VerticalTo(toBottom, f.volume.Bottom());
    for (const Column& c : Columns(chart, f)) {
        const double x = f.ColumnX(c.column);
        // A lower price has a larger y, so taking the larger of the two keeps the line at least a
        // pixel long: a high and low both at y 100 are drawn from 100 to 101.
        const double yHigh = f.Y(c.high), yLow = std::max(f.Y(c.low), yHigh + 1.0);
        const bool up = c.close > c.open, down = c.close < c.open;
        // A column that closes where it opened, or whose prices do not compare, counts as flat.
        PathText& line = parts[up ? Part::UpWicks : down ? Part::DownWicks : Part::FlatBars];
        MoveTo(line, x, yHigh);
        VerticalTo(line, yLow);
        const double vTop = f.VolumeY(c.volume);
        // A column whose volume has no height above the pane's bottom adds no line.
        if (vTop < f.volume.Bottom()) {
            PathText& bar = parts[up ? Part::VolumeUp : down ? Part::VolumeDown : Part::VolumeFlat];
            MoveTo(bar, x, vTop);
            bar.Append(toBottom.View());
        }
    }
}

// Each bar goes to the buffers of its direction, since a path has a single colour. Half a body is
// the theme's share of the slot or half a pixel, whichever is more: with a slot of 1.2 and a share
// of 0.7, the share gives 0.42, so 0.5 is used and the body is 1 pixel wide.
void DrawBars(const reader::Chart& chart, const Frame& f, const Theme& theme, PictureParts& parts) {
    if (f.Dense()) {
        DenseBars(chart, f, parts);
        return;
    }
    // At least a pixel wide, but never wider than the slot.
    const double half = std::max(f.slot * theme.bodyFraction / 2, std::min(0.5, f.slot / 2));
    for (int32_t b = f.window.first; b <= f.window.Last(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        const double x = f.X(b);
        const double yHigh = f.Y(chart.high[i]), yLow = f.Y(chart.low[i]);
        const double yOpen = f.Y(chart.open[i]), yClose = f.Y(chart.close[i]);
        const double vTop = f.VolumeY(chart.volume[i]), vBottom = f.volume.Bottom();
        if (chart.close[i] > chart.open[i]) {
            Box(parts[Part::UpBodies], x - half, yClose, x + half, yOpen);
            // An up body is filled with the background, so its wick is two pieces that stop at the
            // body. A down body has a solid fill and is painted after its wick, so there one line
            // from high to low is enough. VerticalLine drops a piece without length, as when the
            // close is the high.
            VerticalLine(parts[Part::UpWicks], x, yHigh, yClose);
            VerticalLine(parts[Part::UpWicks], x, yOpen, yLow);
            if (vTop < vBottom) Box(parts[Part::VolumeUp], x - half, vTop, x + half, vBottom);
        } else if (chart.close[i] < chart.open[i]) {
            Box(parts[Part::DownBodies], x - half, yOpen, x + half, yClose);
            VerticalLine(parts[Part::DownWicks], x, yHigh, yLow);
            if (vTop < vBottom) Box(parts[Part::VolumeDown], x - half, vTop, x + half, vBottom);
        } else {
            PathText& flat = parts[Part::FlatBars];
            // A body would have no height here, so a horizontal stroke at the close stands for it,
            // crossed by the line from high to low.
            MoveTo(flat, x - half, yClose);
            HorizontalTo(flat, x + half);
            VerticalLine(flat, x, yHigh, yLow);
            if (vTop < vBottom) Box(parts[Part::VolumeFlat], x - half, vTop, x + half, vBottom);
        }
    }
}

// A line's polylines, one per stretch of points, then its unfinished part
// as far as it crosses the window, dashed; in a dense frame all of them
// `denseWidth` wide.
void DrawLine(const std::vector<float>& line, const std::vector<VertexKind>& kinds,
              const Provisional& unfinished, const Frame& f, double denseWidth, const char* dash,
              PathText& out) {
    std::string width;  // the attribute of a dense frame's lines, else none
    // An attribute on the polyline overrides the width that it would inherit from the group
    // LineGroup writes, so other frames leave it out and take the group's.
    if (f.Dense()) NumberAttribute(width, "stroke-width", denseWidth);
    for (const std::vector<int32_t>& run : LinePoints(line, kinds, f)) {
        if (run.size() < 2) continue;  // one point draws no line
        out.Append("<polyline");
        out.Append(width);
        out.Append(" points=\"");
        // A run holds bar numbers, not prices: each gives the x by itself and the y through
        // `line`.
        for (std::size_t k = 0; k < run.size(); ++k) {
            if (k > 0) out.Char(' ');
            out.Tenths(f.X(run[k]));
            out.Char(',');
            out.Tenths(f.Y(line[static_cast<std::size_t>(run[k])]));
        }
        out.Append("\"/>\n");
    }
    int32_t a = 0, b = 0;
    double priceA = 0, priceB = 0;
    // The ends and their prices are filled in by this call and used only when it returns true. The
    // dashed part comes last because of this return, so anything added after it would be lost for
    // a line without one.
    if (!ProvisionalInWindow(unfinished, f, a, priceA, b, priceB)) return;
    std::string open = "<polyline class=\"unfinished\"";
    Attribute(open, "stroke-dasharray", dash);
    out.Append(open);
    out.Append(width);
    out.Append(" points=\"");
    out.Tenths(f.X(a));
    out.Char(',');
    out.Tenths(f.Y(priceA));
    out.Char(' ');
    out.Tenths(f.X(b));
    out.Char(',');
    out.Tenths(f.Y(priceB));
    out.Append("\"/>\n");
}

// `y` inside top .. bottom; top for NaN.
double InPane(double y, double top, double bottom) {
    // Every comparison with NaN is false, so the test is negated: written as `y < top` it would
    // let NaN through to the next line, which would return the bottom.
    if (!(y >= top)) return top;
    return y <= bottom ? y : bottom;
}

// A triangle per vertex with its tip `gap` away from the vertex, pointing
// at it: above a top, below a bottom.
void DrawMarkers(const std::vector<float>& vertices, const std::vector<VertexKind>& kinds,
                 const Frame& f, double size, double gap, PathText& tops, PathText& bottoms) {
    // An unmarked frame gets a window of no bars, so the loop does not run and both buffers stay
    // empty.
    const Window shown = f.marked ? f.window : Window{f.window.first, 0};
    const std::string topSides = MarkerSides(true, size), bottomSides = MarkerSides(false, size);
    for (int32_t b = shown.first; b <= shown.Last(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        if (kinds[i] == VertexKind::None) continue;
        const bool top = kinds[i] == VertexKind::Top;
        const double y = f.Y(vertices[i]);
        // For a top at y 100 with a gap of 4 and a size of 6, the tip is at 96 and the base at 90;
        // a bottom at 100 has them at 104 and 110. The move must come before the sides, which are
        // relative to it.
        MoveTo(top ? tops : bottoms, f.X(b), top ? y - gap : y + gap);
        (top ? tops : bottoms).Append(top ? topSides : bottomSides);
    }
}

}  // namespace

// Appends whole elements, not path data: at most one path each for the fills, the solid edges and
// the dashed edges of a level. With all the fills in one path, zones that overlap are not tinted
// twice where they do. Colours and widths are left to the group that ZoneGroup writes around them.
void DrawZones(const ChartLines& lines, VertexLevel level, const Frame& f, const Theme& theme,
               PathText& out) {
    PathText fills, edges, open;
    const int32_t first = f.window.first, last = f.window.Last();
    const double paneTop = f.price.y, paneBottom = f.price.Bottom();
    for (const Zone& zone : lines.zones) {
        if (zone.level != level) continue;
        const int32_t end = ZoneBoxEnd(zone, lines);
        // Cuts the box to the window. With a window of bars 100 to 199, a zone over 90 to 120 is
        // drawn from 100 to 120, and one that ends at 100 gives a == b and is skipped.
        const int32_t a = std::max(zone.firstBar, first), b = std::min(end, last);
        if (a >= b) continue;  // outside the window, or only its edge in it
        const double yTop = f.Y(zone.top), yBottom = f.Y(zone.bottom);
        // Both edges of a zone wholly above or below the pane are moved to the same border, so
        // they come out equal and the next test drops the zone.
        const double y0 = InPane(yTop, paneTop, paneBottom),
                     y1 = InPane(yBottom, paneTop, paneBottom);
        if (!(y1 > y0)) continue;  // above or below the pane
        const double x0 = f.X(a), x1 = f.X(b);
        // A box too narrow to read is dropped whole, since nothing of it has been added to any
        // buffer yet.
        if (x1 - x0 < theme.zoneMinWidth) continue;
        Box(fills, x0, y0, x1, y1);
        // The edges clockwise from the top one, each from a corner to the next.
        const bool isOpen = zone.exit == ZoneExit::Open, rightEdge = end <= last;
        // In the order top, right, bottom, left. A side cut off by the window or the pane gets no
        // line, so that the zone is seen to go on beyond it. The right side of an open zone is
        // left out too, because it is drawn dashed further down.
        const bool has[4] = {yTop >= paneTop, rightEdge && !isOpen, yBottom <= paneBottom,
                             zone.firstBar >= first};
        // Edge k runs from corner k to corner (k + 1) % 4, starting at the top left, so the even
        // edges are horizontal and the odd ones vertical.
        const double cornerX[4] = {x0, x1, x1, x0}, cornerY[4] = {y0, y0, y1, y1};
        // A full border needs its own case: each edge then has one before it, so the loop below
        // would find no place to start and would draw nothing.
        if (has[0] && has[1] && has[2] && has[3]) {
            Box(edges, x0, y0, x1, y1);
        } else {
            for (int k = 0; k < 4; ++k) {
                // (k + 3) % 4 is the edge before k. With only the right edge missing, k = 0 is
                // passed over because the left edge leads into it, and k = 2 starts a run of
                // bottom, left and top: from (x1, y1) to x0, up to y0, and back to x1. With both
                // the left and right edges missing there are two runs.
                if (!has[k] || has[(k + 3) % 4]) continue;  // not where a run of edges starts
                MoveTo(edges, cornerX[k], cornerY[k]);
                for (int j = k; j < k + 4 && has[j % 4]; ++j) {
                    if (j % 2 == 0) HorizontalTo(edges, cornerX[(j + 1) % 4]);
                    else VerticalTo(edges, cornerY[(j + 1) % 4]);
                }
            }
        }
        // The dashed side is drawn only where the zone's end lies in the window; otherwise the box
        // just stops at the last bar without a line.
        if (isOpen && rightEdge) {
            MoveTo(open, x1, y0);
            VerticalTo(open, y1);
        }
    }
    const bool segment = level == VertexLevel::Segment;
    if (!fills.View().empty()) {
        // The group sets both a fill and a stroke, so each of the three paths turns off the one it
        // does not want. The fill's opacity is set here, while the edges' comes from the group.
        std::string element = "<path stroke=\"none\"";
        Attribute(element, "fill-opacity", segment ? theme.segmentZoneFill : theme.strokeZoneFill);
        element += " d=\"";
        out.Append(element);
        out.Append(fills.View());
        out.Append("\"/>\n");
    }
    if (!edges.View().empty()) {
        out.Append("<path fill=\"none\" d=\"");
        out.Append(edges.View());
        out.Append("\"/>\n");
    }
    if (!open.View().empty()) {
        std::string element = "<path fill=\"none\"";
        Attribute(element, "stroke-dasharray", theme.provisionalDash);
        element += " d=\"";
        out.Append(element);
        out.Append(open.View());
        out.Append("\"/>\n");
    }
}

namespace {

void DrawAxes(const PictureBars& bars, const Frame& f, const Theme& theme, PictureParts& parts) {
    const double fontSize = theme.fontSize;
    PathText& grid = parts[Part::Grid];
    PathText& labels = parts[Part::AxisLabels];
    // The number of labels that fit at the theme's spacing, but at least 2: 300 pixels at 40 apart
    // allow 7.
    const int maxPriceTicks =
        std::max(2, static_cast<int>((f.priceBottom - f.priceTop) / theme.minPriceTickSpacing));
    // On a log scale the least spacing is passed as a distance in natural logarithms, the same
    // share of the range as the pixels are of the height: 40 pixels of 400 over a range of 0.7
    // make 0.07.
    const std::vector<PriceTick> ticks =
        f.log ? LogPriceTicks(
                    f.low, f.high, maxPriceTicks, bars.decimals,
                    theme.minPriceTickSpacing / (f.priceBottom - f.priceTop) * (f.lnHigh - f.lnLow))
              : PriceTicks(f.low, f.high, maxPriceTicks, bars.decimals);
    for (const PriceTick& tick : ticks) {
        const double y = f.Y(tick.value);
        MoveTo(grid, f.price.x, y);
        HorizontalTo(grid, f.price.Right());
        // SVG places text by its baseline, so about a third of the font size is added to centre
        // the label on its grid line.
        Text(labels, f.price.Right() + 6, y + fontSize * 0.35, nullptr, tick.label);
    }
    const int maxTimeTicks =
        std::max(1, static_cast<int>(f.price.width / theme.minTimeTickSpacing));
    // The lowest rank to label is chosen for the window as a whole, so that its labels stay within
    // the number that fits the width.
    const uint8_t rank = ChooseTimeTickRank(bars.ranks, f.window, maxTimeTicks);
    for (int32_t b = f.window.first; b <= f.window.Last(); ++b) {
        const uint8_t r = bars.ranks[static_cast<std::size_t>(b)];
        // Rank 0 is tested by itself, so that bars without a rank stay unlabelled whatever rank
        // was chosen.
        if (r == 0 || r < rank) continue;
        const double x = f.X(b);
        // Two pieces, one per pane, so that the line does not cross the space between the panes.
        MoveTo(grid, x, f.price.y);
        VerticalTo(grid, f.price.Bottom());
        MoveTo(grid, x, f.volume.y);
        VerticalTo(grid, f.volume.Bottom());
        // Labels near an edge of the panes are kept inside the picture.
        const char* anchor = x < f.price.x + 30         ? "start"
                             : x > f.price.Right() - 30 ? "end"
                                                        : "middle";
        Text(labels, x, f.volume.Bottom() + fontSize + 6, anchor, TimeTickLabel(bars.chart, b, r));
    }
    // The largest volume is set one font size below the pane's top, which keeps its text inside
    // the pane.
    Text(labels, f.volume.Right() + 6, f.volume.y + fontSize, nullptr, ShortVolume(f.volumeMax));
    Text(labels, f.volume.Right() + 6, f.volume.Bottom(), nullptr, "VOL");
}

// The title on the left, the legend on the right, above the price pane.
void WriteLegend(const Frame& f, const Theme& theme, std::string& out) {
    out += "<g id=\"legend\"";
    Attribute(out, "fill", theme.colour.text);
    out += ">\n";
    // Items from the right edge leftwards: a swatch, then its words.
    const double y = f.legendY;
    double right = f.legendRight;
    const Palette& c = theme.colour;
    // The first item ends up rightmost. LayOutHeading may have lowered the count, and the items
    // then left out are the last of the table, so its order is also an order of importance.
    for (int k = 0; k < f.legendItems && kLegend[k].words != nullptr; ++k) {
        const LegendItem& item = kLegend[k];
        const double wordWidth = TextWidth(item.words, theme.fontSize, theme.charWidth);
        // The 6 pixels are the 4 between swatch and words and 2 to spare at the right.
        // LayOutHeading reserves the room through LegendWidth, so a change here must agree with
        // it.
        const double left = right - wordWidth - kLegendSwatch - 6;
        PathText d;
        switch (item.swatch) {
            case Swatch::UpBar:
            case Swatch::DownBar: {
                Box(d, left + 5, y - 5, left + 13, y + 5);
                const bool up = item.swatch == Swatch::UpBar;
                // Filled like the candles in the plot: an up bar is hollow and a down bar solid.
                PathElement(out, up ? "legend-up" : "legend-down", d, up ? c.background : c.down,
                            up ? c.up : c.down, theme.barLine);
                break;
            }
            case Swatch::Unfinished:
                MoveTo(d, left, y);
                HorizontalTo(d, left + kLegendSwatch);
                // Written out because PathElement has no dash; the zone swatches below are too,
                // for their opacities.
                out += "<path id=\"legend-unfinished\" fill=\"none\"";
                Attribute(out, "stroke", c.text);
                NumberAttribute(out, "stroke-width", theme.strokeLineWidth);
                Attribute(out, "stroke-dasharray", theme.provisionalDash);
                out += " d=\"";
                out += d.View();
                out += "\"/>\n";
                break;
            case Swatch::SegmentZone:
            case Swatch::StrokeZone: {
                Box(d, left + 2, y - 5, left + kLegendSwatch - 2, y + 5);
                const bool segment = item.swatch == Swatch::SegmentZone;
                const char* colour = segment ? c.segmentLine : c.strokeLine;
                out += "<path";
                Attribute(out, "id", segment ? "legend-segment-zone" : "legend-stroke-zone");
                Attribute(out, "fill", colour);
                Attribute(out, "fill-opacity",
                          segment ? theme.segmentZoneFill : theme.strokeZoneFill);
                Attribute(out, "stroke", colour);
                Attribute(out, "stroke-opacity",
                          segment ? theme.segmentZoneEdge : theme.strokeZoneEdge);
                NumberAttribute(out, "stroke-width",
                                segment ? theme.segmentZoneWidth : theme.strokeZoneWidth);
                out += " d=\"";
                out += d.View();
                out += "\"/>\n";
                break;
            }
            case Swatch::SegmentLine:
            case Swatch::StrokeLine: {
                MoveTo(d, left, y);
                HorizontalTo(d, left + kLegendSwatch);
                const bool segment = item.swatch == Swatch::SegmentLine;
                PathElement(out, segment ? "legend-segment" : "legend-stroke", d, "none",
                            segment ? c.segmentLine : c.strokeLine,
                            segment ? theme.segmentLineWidth : theme.strokeLineWidth);
                break;
            }
        }
        Text(out, left + kLegendSwatch + 4, y + theme.fontSize * 0.35, nullptr, item.words);
        // The next item ends a gap to the left of this one's swatch.
        right = left - kLegendGap;
    }
    out += "</g>\n";
}

// Where the heading goes: title and legend on one line when the widest title
// the chart can have fits beside the legend, else the title above and the
// legend below it, as far right as the price pane or the picture allows.
void LayOutHeading(const reader::Chart& chart, double width, const Theme& theme, Frame& f) {
    const auto bars = static_cast<int32_t>(chart.high.size());
    // A window of all the bars has no " of 500" in its title, so it is added here to cover the
    // longer form that a part of the chart gets. Measuring this rather than the window's own title
    // keeps the choice between one line and two from depending on that title.
    const double widest =
        TextWidth(PictureTitle(chart, Window{0, bars}) + " of " + std::to_string(bars),
                  theme.titleFontSize, theme.charWidth);
    int items = 0;
    while (kLegend[items].words != nullptr) ++items;
    const double gap = 20;
    double legend = LegendWidth(theme, items);
    f.legendItems = items;
    // With a price pane of 1200, a legend of 500 and a title of 600, the sum is 1120, so one line
    // is enough and the title gets 680.
    if (widest + gap + legend <= f.price.width) {
        f.titleY = f.legendY = theme.marginTop / 2;
        f.legendRight = f.price.Right();
        f.titleRoom = f.price.width - legend - gap;
        return;
    }
    // A line of its own, with the items that fit the picture.
    while (items > 1 && legend > width - 4 - f.price.x) legend = LegendWidth(theme, --items);
    // The loop above drops items from the end but keeps one even if it is too wide, so the count
    // is stored again here for WriteLegend.
    f.legendItems = items;
    f.titleY = theme.marginTop * 0.36;
    f.legendY = theme.marginTop * 0.78;
    // Ends at the pane's right edge unless the legend is wider than the pane; then it starts at
    // the pane's left and runs past it. With a pane from 10 to 310, a legend of 340 and a picture
    // of 400, it ends at 350. It stops 4 pixels short of the picture's edge at the latest.
    f.legendRight = std::min(width - 4, std::max(f.price.Right(), f.price.x + legend));
    f.titleRoom = width - 4 - f.price.x;
}

}  // namespace

// A scale given in the options wins over the symbol's, and 100 stands in when neither is positive.
// The loop counts divisions by ten: 1000 gives 3 decimals, 1 gives none, and 250, not a power of
// ten, gives 2.
int PriceDecimals(const reader::Chart& chart, const PictureOptions& options) {
    int32_t scale =
        options.priceScale > 0 ? options.priceScale : reader::PriceScaleOf(chart.symbol);
    if (scale <= 0) scale = 100;
    int decimals = 0;
    for (; scale >= 10; scale /= 10) ++decimals;
    return decimals;
}

// Bar 0 is a valid start, so only a negative `first` means that none was chosen, and the window is
// then taken from the chart's end.
Window PictureWindow(int32_t bars, const PictureOptions& options) {
    return options.first >= 0 ? BarsFrom(bars, options.first, options.last)
                              : LastBars(bars, options.last);
}

// LayOutHeading comes second because it reads the price pane that MakeFrame has set. The theme
// pointer in the options must not be null.
Frame PictureFrame(const reader::Chart& chart, const ChartLines& lines,
                   const PictureOptions& options) {
    const Window window = PictureWindow(static_cast<int32_t>(chart.high.size()), options);
    Frame f = MakeFrame(chart, lines, window, options.width, options.height, *options.theme,
                        PriceDecimals(chart, options), options.log);
    LayOutHeading(chart, options.width, *options.theme, f);
    return f;
}

std::string FitTitle(const reader::Chart& chart, Window window, int32_t total, double room,
                     const Theme& theme) {
    auto fits = [&](const std::string& text) {
        return TextWidth(text, theme.titleFontSize, theme.charWidth) <= room;
    };
    std::vector<std::string> parts = TitleParts(chart, window, total);
    // Parts are dropped from the end until the title fits: first the count of bars, then the
    // times, then the period. The order in TitleParts is therefore also the order of what is kept
    // longest.
    for (; !parts.empty(); parts.pop_back()) {
        std::string title = parts[0];
        for (std::size_t k = 1; k < parts.size(); ++k) title += " \u00b7 " + parts[k];
        if (fits(title)) return title;
    }
    // The symbol alone, cut by whole characters to fit with an ellipsis.
    std::string symbol = TitleSymbol(chart);
    while (!symbol.empty() && !fits(symbol + "\u2026")) DropLastCharacter(symbol);
    // If even one character is too wide, the ellipsis alone is returned whether or not it fits, so
    // the title is never empty.
    return symbol + "\u2026";
}

std::string TitleSymbol(const reader::Chart& chart) {
    return chart.name.empty() ? chart.symbol : chart.symbol + " " + chart.name;
}

namespace {

// The period as the terminal names it.
const char* ChinesePeriod(reader::Period period) {
    using P = reader::Period;
    switch (period) {
        case P::Day: return "\u65e5\u7ebf";       // 日线
        case P::Week: return "\u5468\u7ebf";      // 周线
        case P::Month: return "\u6708\u7ebf";     // 月线
        case P::Quarter: return "\u5b63\u7ebf";   // 季线
        case P::Year: return "\u5e74\u7ebf";      // 年线
        case P::Minute1: return "1\u5206\u949f";  // 1分钟
        case P::Minute5: return "5\u5206\u949f";
        case P::Minute15: return "15\u5206\u949f";
        case P::Minute30: return "30\u5206\u949f";
        case P::Minute60: return "60\u5206\u949f";
        // Falls to the plain word for minutes below, which has no number because this period does
        // not say how many. Without a default in the switch, a compiler can warn of a period that
        // was added but not named here.
        case P::Minute: break;
    }
    return "\u5206\u949f";  // 分钟
}

}  // namespace

std::string TitlePeriod(const reader::Chart& chart) {
    std::string period =
        std::string(ChinesePeriod(chart.period)) + " " + reader::PeriodName(chart.period);
    // Unstated and None differ: a chart that does not say how it was adjusted gets no remark,
    // while one known to be unadjusted says so.
    switch (chart.adjustment) {
        case reader::Adjustment::Unstated: break;
        case reader::Adjustment::None:
            period += ", \u4e0d\u590d\u6743 unadjusted";
            break;  // 不复权
        case reader::Adjustment::Forward:
            period += ", \u524d\u590d\u6743 forward-adjusted";  // 前复权
            break;
        case reader::Adjustment::Backward:
            period += ", \u540e\u590d\u6743 backward-adjusted";  // 后复权
            break;
    }
    return period;
}

std::vector<std::string> TitleParts(const reader::Chart& chart, Window window, int32_t total) {
    std::vector<std::string> parts = {TitleSymbol(chart), TitlePeriod(chart)};
    // An empty window has no first or last bar to read a time from, so this part is left out and
    // the count follows the period.
    if (window.count > 0) {
        parts.push_back(reader::FormatTime(chart.time[static_cast<std::size_t>(window.first)]) +
                        " \u2013 " +
                        reader::FormatTime(chart.time[static_cast<std::size_t>(window.Last())]));
    }
    parts.push_back(std::to_string(window.count) + (window.count == 1 ? " bar" : " bars"));
    // A window of 120 bars in a chart of 500 reads "120 bars of 500"; with the whole chart shown,
    // the total would only repeat the count.
    if (window.count < total) parts.back() += " of " + std::to_string(total);
    return parts;
}

// The full title, never shortened. It serves as the picture's <title> and for measuring the
// heading, while the title drawn in the picture comes from FitTitle.
std::string PictureTitle(const reader::Chart& chart, Window window) {
    const std::vector<std::string> parts =
        TitleParts(chart, window, static_cast<int32_t>(chart.high.size()));
    std::string title = parts[0];
    for (std::size_t k = 1; k < parts.size(); ++k) title += " \u00b7 " + parts[k];
    return title;
}

// clang-format off
const PartElement kParts[] = {
    {"title", false},
    {"grid", true},
    {"axis-labels", false},
    {"volume-up", true},
    {"volume-down", true},
    {"volume-flat", true},
    {"up-wicks", true},
    {"up-bodies", true},
    {"down-wicks", true},
    {"down-bodies", true},
    {"flat-bars", true},
    {"stroke-line", false},
    {"segment-line", false},
    {"stroke-tops", true},
    {"stroke-bottoms", true},
    {"segment-tops", true},
    {"segment-bottoms", true},
    {"stroke-zones", false},
    {"segment-zones", false},
    {nullptr, false},
};
// clang-format on
static_assert(std::size(kParts) == kPartCount + 1, "a row for every part, and the zero row");

// Only appends, so `parts` must come in empty. Nothing here sets a part's colour: the caller
// chooses it when it writes the buffers out.
void DrawParts(const PictureBars& bars, const Frame& f, const Theme& theme, PictureParts& parts) {
    Text(parts[Part::Title], f.price.x, f.titleY + theme.titleFontSize * 0.35, nullptr,
         FitTitle(bars.chart, f.window, bars.total, f.titleRoom, theme));
    DrawAxes(bars, f, theme, parts);
    DrawBars(bars.chart, f, theme, parts);
    const ChartLines& lines = bars.lines;
    DrawLine(lines.strokeLine, lines.strokeKinds, lines.strokeProvisional, f,
             theme.denseStrokeLineWidth, theme.provisionalDash, parts[Part::StrokeLine]);
    DrawLine(lines.segmentLine, lines.segmentKinds, lines.segmentProvisional, f,
             theme.denseSegmentLineWidth, theme.provisionalDash, parts[Part::SegmentLine]);
    DrawMarkers(lines.strokeVertices, lines.strokeKinds, f, theme.strokeMarker, theme.markerGap,
                parts[Part::StrokeTops], parts[Part::StrokeBottoms]);
    DrawMarkers(lines.segmentVertices, lines.segmentKinds, f, theme.segmentMarker, theme.markerGap,
                parts[Part::SegmentTops], parts[Part::SegmentBottoms]);
    DrawZones(lines, VertexLevel::Stroke, f, theme, parts[Part::StrokeZones]);
    DrawZones(lines, VertexLevel::Segment, f, theme, parts[Part::SegmentZones]);
}

namespace {

// The part's value is the row number, so kParts must keep the order of the enum; the static_assert
// checks only the number of rows, not their order.
const char* Id(Part p) { return kParts[static_cast<std::size_t>(p)].id; }

// <g id=...> with `attributes`, its part, </g>.
void GroupElement(std::string& out, Part p, const std::string& attributes,
                  const PictureParts& parts) {
    // `attributes` goes in as it is, so it must be escaped already and begin with a space, as
    // Attribute and NumberAttribute leave it.
    out += "<g";
    Attribute(out, "id", Id(p));
    out += attributes;
    out += ">\n";
    out += parts[p].View();
    out += "</g>\n";
}

void PathPart(std::string& out, Part p, const PictureParts& parts, const char* fill,
              const char* stroke, double width) {
    PathElement(out, Id(p), parts[p], fill, stroke, width);
}

void LineGroup(std::string& out, Part p, const char* colour, double width,
               const PictureParts& parts) {
    std::string attributes;
    Attribute(attributes, "fill", "none");
    Attribute(attributes, "stroke", colour);
    NumberAttribute(attributes, "stroke-width", width);
    // Round joins end close to the vertex where a line turns sharply; a mitred one could run out
    // past it in a point and suggest a further price.
    attributes += " stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    GroupElement(out, p, attributes, parts);
}

// A level's zones: their fills, borders and dashed edges in its line's colour.
void ZoneGroup(std::string& out, Part p, const char* colour, double width, const char* edgeOpacity,
               const PictureParts& parts) {
    // No fill opacity here, because DrawZones sets it on the path of the fills; the opacity of the
    // edges is inherited by both the solid and the dashed ones.
    std::string attributes;
    Attribute(attributes, "fill", colour);
    Attribute(attributes, "stroke", colour);
    NumberAttribute(attributes, "stroke-width", width);
    Attribute(attributes, "stroke-opacity", edgeOpacity);
    GroupElement(out, p, attributes, parts);
}

}  // namespace

// Appends to `out` and leaves what is there. The frame must exist before the parts are drawn, and
// the parts must be complete before their groups are written.
void WriteSvg(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
              bool inline_, std::string& out) {
    const Theme& theme = *options.theme;
    const Palette& c = theme.colour;
    const Frame f = PictureFrame(chart, lines, options);
    const std::vector<uint8_t> ranks = TimeTickRanks(chart);
    const PictureBars bars{chart, lines, ranks, static_cast<int32_t>(chart.high.size()),
                           PriceDecimals(chart, options)};
    PictureParts parts;
    DrawParts(bars, f, theme, parts);
    // About 160 characters per bar drawn, or per pixel column when the bars are denser.
    const double drawn = std::min(static_cast<double>(f.window.count), f.price.width);
    // Only an estimate to save reallocations: 5000 bars in a pane 1200 pixels wide reserve 4096 +
    // 1200 * 160 = 196096 bytes. Too low a figure costs time, not correctness.
    out.reserve(out.size() + 4096 + static_cast<std::size_t>(drawn) * 160);
    // An XML declaration may stand only at the very start of a document, so a picture placed
    // inside a page goes without it.
    if (!inline_) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"chart-picture\"";
    NumberAttribute(out, "width", options.width);
    NumberAttribute(out, "height", options.height);
    // The view box equals the size in pixels, so the frame's coordinates are pixels at the natural
    // size and scale with the picture if a page resizes it.
    out += " viewBox=\"0 0 ";
    AppendInt(out, options.width);
    out += ' ';
    AppendInt(out, options.height);
    out += '"';
    Attribute(out, "font-family", theme.fontFamily);
    NumberAttribute(out, "font-size", theme.fontSize);
    out += ">\n<title>";
    AppendXml(out, PictureTitle(chart, f.window));
    out += "</title>\n<rect id=\"background\" width=\"100%\" height=\"100%\"";
    Attribute(out, "fill", c.background);
    out += "/>\n";
    std::string attributes;
    Attribute(attributes, "fill", c.text);
    NumberAttribute(attributes, "font-size", theme.titleFontSize);
    GroupElement(out, Part::Title, attributes, parts);
    WriteLegend(f, theme, out);
    // Written before the panes and the plot, so the grid lies under both the borders and the bars.
    PathPart(out, Part::Grid, parts, "none", c.grid, theme.gridWidth);
    // The string is reused: without the clear, the labels' group would carry `fill` twice, which
    // is not well-formed XML, and the title's font size as well.
    attributes.clear();
    Attribute(attributes, "fill", c.text);
    GroupElement(out, Part::AxisLabels, attributes, parts);
    for (const Rect* pane : {&f.price, &f.volume}) {
        out += "<rect";
        Attribute(out, "id", pane == &f.price ? "price-pane" : "volume-pane");
        NumberAttribute(out, "x", pane->x);
        NumberAttribute(out, "y", pane->y);
        NumberAttribute(out, "width", pane->width);
        NumberAttribute(out, "height", pane->height);
        Attribute(out, "fill", "none");
        Attribute(out, "stroke", c.axis);
        out += "/>\n";
    }
    const double w = theme.barLine;
    // The zones under the candles and the lines, the segment zones below the
    // stroke zones that lie inside them.
    out += "<g id=\"plot\">\n";
    ZoneGroup(out, Part::SegmentZones, c.segmentLine, theme.segmentZoneWidth, theme.segmentZoneEdge,
              parts);
    ZoneGroup(out, Part::StrokeZones, c.strokeLine, theme.strokeZoneWidth, theme.strokeZoneEdge,
              parts);
    out += "<g id=\"volume-bars\">\n";
    PathPart(out, Part::VolumeUp, parts, c.background, c.up, w);
    PathPart(out, Part::VolumeDown, parts, c.down, c.down, w);
    PathPart(out, Part::VolumeFlat, parts, c.flat, c.flat, w);
    out += "</g>\n<g id=\"candles\">\n";
    // Wicks come before the bodies of the same direction, so that a down body covers the middle of
    // its single wick.
    PathPart(out, Part::UpWicks, parts, "none", c.up, w);
    PathPart(out, Part::UpBodies, parts, c.background, c.up, w);
    PathPart(out, Part::DownWicks, parts, "none", c.down, w);
    PathPart(out, Part::DownBodies, parts, c.down, c.down, w);
    PathPart(out, Part::FlatBars, parts, "none", c.flat, w);
    out += "</g>\n";
    LineGroup(out, Part::StrokeLine, c.strokeLine, theme.strokeLineWidth, parts);
    LineGroup(out, Part::SegmentLine, c.segmentLine, theme.segmentLineWidth, parts);
    out += "<g id=\"markers\">\n";
    // Markers are filled without an outline and come last in the plot, so no line or candle hides
    // them.
    PathPart(out, Part::StrokeTops, parts, c.strokeLine, "none", 0);
    PathPart(out, Part::StrokeBottoms, parts, c.strokeLine, "none", 0);
    PathPart(out, Part::SegmentTops, parts, c.segmentLine, "none", 0);
    PathPart(out, Part::SegmentBottoms, parts, c.segmentLine, "none", 0);
    // Closes the markers, then the plot, then the picture.
    out += "</g>\n</g>\n</svg>\n";
}

}  // namespace swingkit::pictures

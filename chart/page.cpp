/*
 * Builds the HTML page of one chart by appending text to a single string, from the doctype to the
 * closing tag. WriteHtml writes the stylesheet, the drawn picture, the tooltip's element, the data
 * as JSON and then the script. DataJson supplies the data through small field writers that each
 * append one named member, so the order of the calls is the order in the text. The picture shows
 * only the selected window, while the data covers the whole chart.
 */
#include "chart/page.h"

#include <vector>

#include "chart/text.h"
#include "chart/ticks.h"

namespace swingkit::chart {
namespace {

// The script, from page.js.
const char kScript[] =
#include "chart/page_script.inc"
    ;

// The comma comes first, so this cannot write the first member of an object; DataJson and
// ThemeField write theirs by hand.
void Key(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

void StringField(std::string& out, const char* key, const char* value) {
    Key(out, key);
    AppendJsonString(out, value);
}

// Numbers in full, so that the script's mapping gives the writer's bits.
void NumberField(std::string& out, const char* key, double value) {
    Key(out, key);
    AppendDouble(out, value);
}

void RectField(std::string& out, const char* key, const Rect& r) {
    Key(out, key);
    out += '[';
    for (double v : {r.x, r.y, r.width, r.height}) {
        AppendDouble(out, v);
        out += ',';
    }
    // The comma after the last number becomes the closing bracket.
    out.back() = ']';
}

template <typename T, typename Append>
void ArrayField(std::string& out, const char* key, const std::vector<T>& values, Append append) {
    Key(out, key);
    out += '[';
    for (const T& v : values) {
        append(out, v);
        out += ',';
    }
    // With no values the last character is the opening bracket, which has to stay. Otherwise the
    // trailing comma is overwritten, so that [1,2, becomes [1,2].
    if (values.empty()) out += ']';
    else out.back() = ']';
}

// One digit per bar: the vertex kind (0, 1 top, 2 bottom) or tick rank.
template <typename T>
void DigitsField(std::string& out, const char* key, const std::vector<T>& values) {
    Key(out, key);
    out += '"';
    // Only values from 0 to 9 give a digit. The position in the string is the bar number: values
    // 1, 0, 2 are written as 102, without separators.
    for (const T v : values) out += static_cast<char>('0' + static_cast<int>(v));
    out += '"';
}

void ThemeField(std::string& out, const Theme& t) {
    Key(out, "theme");
    out += "{\"name\":";
    AppendJsonString(out, t.name);
    StringField(out, "background", t.colour.background);
    StringField(out, "text", t.colour.text);
    StringField(out, "axis", t.colour.axis);
    StringField(out, "grid", t.colour.grid);
    StringField(out, "up", t.colour.up);
    StringField(out, "down", t.colour.down);
    StringField(out, "flat", t.colour.flat);
    StringField(out, "strokeLine", t.colour.strokeLine);
    StringField(out, "segmentLine", t.colour.segmentLine);
    StringField(out, "crosshair", t.colour.crosshair);
    StringField(out, "tooltipBackground", t.colour.tooltipBackground);
    NumberField(out, "barLine", t.barLine);
    NumberField(out, "bodyFraction", t.bodyFraction);
    NumberField(out, "strokeMarker", t.strokeMarker);
    NumberField(out, "segmentMarker", t.segmentMarker);
    NumberField(out, "markerGap", t.markerGap);
    NumberField(out, "minTimeTickSpacing", t.minTimeTickSpacing);
    NumberField(out, "minPriceTickSpacing", t.minPriceTickSpacing);
    NumberField(out, "fontSize", t.fontSize);
    out += '}';
}

void DataJson(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
              std::string& out) {
    // The frame belongs to the window the options select; the arrays below are not cut to it, so
    // that the script has the bars outside it to zoom and pan to.
    const Frame f = PictureFrame(chart, lines, options);
    const std::size_t size = chart.high.size();
    out += "{\"symbol\":";
    AppendJsonString(out, chart.symbol);
    StringField(out, "period", reader::PeriodName(chart.period));
    Key(out, "window");
    out += '[';
    AppendInt(out, f.window.first);
    out += ',';
    AppendInt(out, f.window.count);
    out += ']';
    RectField(out, "pricePane", f.price);
    RectField(out, "volumePane", f.volume);
    NumberField(out, "room", f.room);
    NumberField(out, "side", f.side);
    ThemeField(out, *options.theme);
    auto time = [](std::string& o, reader::BarTime t) { AppendJsonString(o, reader::FormatTime(t)); };
    auto price = [](std::string& o, float p) { AppendFloat(o, p); };
    // The cast drops a fraction, so 12.7 is written as 12, and the volume has to fit in 64 bits.
    auto volume = [](std::string& o, double v) { AppendInt(o, static_cast<int64_t>(v)); };
    ArrayField(out, "time", chart.time, time);
    ArrayField(out, "open", chart.open, price);
    ArrayField(out, "high", chart.high, price);
    ArrayField(out, "low", chart.low, price);
    ArrayField(out, "close", chart.close, price);
    ArrayField(out, "volume", chart.volume, volume);
    ArrayField(out, "strokeLine", lines.strokeLine, price);
    ArrayField(out, "segmentLine", lines.segmentLine, price);
    ArrayField(out, "strokeVertices", lines.strokeVertices, price);
    ArrayField(out, "segmentVertices", lines.segmentVertices, price);
    DigitsField(out, "strokeKinds", lines.strokeKinds);
    DigitsField(out, "segmentKinds", lines.segmentKinds);
    const std::vector<uint8_t> ranks = TimeTickRanks(chart);
    DigitsField(out, "tickRanks", ranks);
    // One label per bar, left empty where the rank is 0, so that a bar's label has the same index
    // as its prices and time.
    std::vector<std::string> labels(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (ranks[i] != 0) labels[i] = TimeTickLabel(chart, static_cast<int32_t>(i), ranks[i]);
    }
    ArrayField(out, "tickLabels", labels, [](std::string& o, const std::string& s) { AppendJsonString(o, s); });
    out += "}";
}

}  // namespace

void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
               std::string& out) {
    // The options must carry a theme: the pointer is followed here and in DataJson without a test
    // for null.
    const Theme& t = *options.theme;
    const Window window = LastBars(static_cast<int32_t>(chart.high.size()), options.last);
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendXml(out, PictureTitle(chart, window));
    out += "</title>\n<style>\nbody { margin: 0; background: ";
    // The theme's colours and font family go into the stylesheet as they are, so they have to be
    // valid CSS values.
    out += t.colour.background;
    out += "; color: ";
    out += t.colour.text;
    out += "; font-family: ";
    out += t.fontFamily;
    out += "; font-size: ";
    AppendTenths(out, t.fontSize);
    // The relative position makes this box the origin for the tooltip, which is positioned
    // absolutely within it.
    out += "px; }\n#chart { position: relative; width: ";
    AppendInt(out, options.width);
    out += "px; }\n#chart svg { display: block; cursor: crosshair; user-select: none; }\n"
           "#tooltip { position: absolute; display: none; pointer-events: none; white-space: pre; "
           "padding: 4px 6px; background: ";
    out += t.colour.tooltipBackground;
    out += "; border: 1px solid ";
    out += t.colour.crosshair;
    out += "; }\n</style>\n</head>\n<body>\n<div id=\"chart\">\n";
    // The `true` asks for a bare svg element, as an XML declaration has no place in the body of an
    // HTML page.
    WriteSvg(chart, lines, options, true, out);
    // The JSON type keeps the browser from running the data block as a script.
    out += "<div id=\"tooltip\"></div>\n</div>\n<pre id=\"selftest\" hidden></pre>\n"
           "<script type=\"application/json\" id=\"chart-data\">";
    // HTML entities are not decoded inside a script element, so the strings in here are escaped
    // for JSON and not with AppendXml.
    DataJson(chart, lines, options, out);
    out += "</script>\n<script>\n";
    // An inline script runs as soon as the parser reaches it, so it has to follow the picture, the
    // tooltip and the data for them to exist by then.
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace swingkit::chart

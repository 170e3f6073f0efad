#include "pictures/page.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pictures/page_layout.h"
#include "pictures/style.h"
#include "pictures/text.h"
#include "pictures/ticks.h"

namespace swingkit::pictures {
namespace {

// The script, from page.js.
const char kScript[] =
#include "pictures/page_script.inc"
    ;

// The page's drawing, page_drawing.cpp compiled to WebAssembly.
const unsigned char kDrawing[] = {
#include "pictures/page_drawing.inc"
};

// The page redraws any window inside the bars of this many screens at one
// bar per pixel column; wider views are drawn by the writer, each this many
// times the width of the one inside it.
constexpr int32_t kDetailScreens = 8;
// The page opens on this many last bars unless told otherwise.
constexpr int32_t kOpeningBars = 250;
constexpr int32_t kLevelZoom = 8;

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
    out.back() = ']';
}

template <typename T, typename Append>
void ArrayField(std::string& out, const char* key, const T* values, std::size_t count,
                Append append) {
    Key(out, key);
    out += '[';
    for (std::size_t i = 0; i < count; ++i) {
        append(out, values[i]);
        out += ',';
    }
    if (count == 0) out += ']';
    else out.back() = ']';
}

void KindsField(std::string& out, const char* key, const VertexKind* kinds, std::size_t count) {
    Key(out, key);
    out += '"';
    for (std::size_t i = 0; i < count; ++i) out += KindDigit(kinds[i]);
    out += '"';
}

// One letter per bar: its time tick rank, 'a' for 0 (ranks stay below 26).
void RanksField(std::string& out, const char* key, const uint8_t* ranks, std::size_t count) {
    Key(out, key);
    out += '"';
    for (std::size_t i = 0; i < count; ++i) out += RankLetter(ranks[i]);
    out += '"';
}

void AppendPrice(std::string& o, float p) { AppendFloat(o, p); }
void AppendVolume(std::string& o, double v) { AppendDouble(o, v); }
void AppendTime(std::string& o, reader::BarTime t) { AppendJsonString(o, reader::FormatTime(t)); }

// The prices of the vertices among `count` bars from `first`, in bar order:
// only the bars of a kind hold one.
void VerticesField(std::string& out, const char* key, const std::vector<float>& vertices,
                   const std::vector<VertexKind>& kinds, std::size_t first, std::size_t count) {
    std::vector<float> prices;
    for (std::size_t i = first; i < first + count; ++i) {
        if (kinds[i] != VertexKind::None) prices.push_back(vertices[i]);
    }
    ArrayField(out, key, prices.data(), prices.size(), AppendPrice);
}

// What the script itself draws in the theme's colours and sizes: the
// crosshair, its price label and the tooltip.
void ThemeField(std::string& out, const Theme& t) {
    Key(out, "theme");
    out += "{\"name\":";
    AppendJsonString(out, t.name);
    StringField(out, "background", t.colour.background);
    StringField(out, "crosshair", t.colour.crosshair);
    NumberField(out, "markerGap", t.markerGap);
    NumberField(out, "zoneMinWidth", t.zoneMinWidth);
    NumberField(out, "fontSize", t.fontSize);
    out += '}';
}

// The views the page draws from its data.
struct PageViews {
    Window detail;               // any window inside it is redrawn from its bars
    std::vector<Window> levels;  // wider windows, smallest first, each drawn as the writer draws it
    bool openOnLevel = false;    // the opening window is levels[0], the page's own SVG
};

PageViews ChoosePageViews(int32_t bars, const Frame& opening, bool openingOnly) {
    PageViews views;
    if (openingOnly) {
        views.detail = opening.window;
        return views;
    }
    // Bars for eight screens at one bar per pixel column.
    const auto columns = static_cast<int32_t>(opening.price.width - 2 * opening.side);
    const int32_t detail = std::min(bars, std::max(1, columns) * kDetailScreens);
    const Window window = opening.window;
    if (window.count > detail) {
        views.detail = Window{window.Last() + 1 - detail, detail};
        views.levels.push_back(window);
        views.openOnLevel = true;
    } else {
        const int32_t first = window.first - (detail - window.count) / 2;
        views.detail = Window{std::max(0, std::min(first, bars - detail)), detail};
    }
    // Wider and wider windows around the detail, up to the whole chart.
    Window previous = views.levels.empty() ? views.detail : views.levels.back();
    while (previous.count < bars) {
        const int64_t wider = static_cast<int64_t>(previous.count) * kLevelZoom;
        const int32_t count = wider >= bars ? bars : static_cast<int32_t>(wider);
        const int32_t first = previous.first - (count - previous.count) / 2;
        previous = Window{std::max(0, std::min(first, bars - count)), count};
        views.levels.push_back(previous);
    }
    return views;
}

void DetailJson(const reader::Chart& chart, const ChartLines& lines, Window detail,
                const std::vector<uint8_t>& ranks, std::string& out) {
    const auto first = static_cast<std::size_t>(detail.first),
               count = static_cast<std::size_t>(detail.count);
    Key(out, "detail");
    out += "{\"first\":";
    AppendInt(out, detail.first);
    ArrayField(out, "time", chart.time.data() + first, count, AppendTime);
    ArrayField(out, "open", chart.open.data() + first, count, AppendPrice);
    ArrayField(out, "high", chart.high.data() + first, count, AppendPrice);
    ArrayField(out, "low", chart.low.data() + first, count, AppendPrice);
    ArrayField(out, "close", chart.close.data() + first, count, AppendPrice);
    ArrayField(out, "volume", chart.volume.data() + first, count, AppendVolume);
    ArrayField(out, "strokeLine", lines.strokeLine.data() + first, count, AppendPrice);
    ArrayField(out, "segmentLine", lines.segmentLine.data() + first, count, AppendPrice);
    VerticesField(out, "strokeVertices", lines.strokeVertices, lines.strokeKinds, first, count);
    VerticesField(out, "segmentVertices", lines.segmentVertices, lines.segmentKinds, first, count);
    KindsField(out, "strokeKinds", lines.strokeKinds.data() + first, count);
    KindsField(out, "segmentKinds", lines.segmentKinds.data() + first, count);
    RanksField(out, "tickRanks", ranks.data() + first, count);
    out += '}';
}

// The frame of a wider view, as the writer draws it.
Frame LevelFrame(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
                 Window window) {
    return MakeFrame(chart, lines, window, options.width, options.height, *options.theme,
                     PriceDecimals(chart, options), options.log);
}

// The zones the page holds, in the order of lines.zones: those whose box
// crosses the detail, which the page's drawing redraws, and those whose box
// a wider view draws (at least the theme's zoneMinWidth wide), which the
// tooltip names there. So the page holds a few zones a pixel column at
// most, whatever the chart's length.
std::vector<const Zone*> HeldZones(const ChartLines& lines, const PageViews& views,
                                   const std::vector<Frame>& levels, const Theme& theme) {
    std::vector<const Zone*> held;
    for (const Zone& zone : lines.zones) {
        const int32_t end = ZoneBoxEnd(zone, lines);
        bool keep =
            std::max(zone.firstBar, views.detail.first) < std::min(end, views.detail.Last());
        for (std::size_t k = 0; k < levels.size() && !keep; ++k) {
            const Frame& f = levels[k];
            const int32_t a = std::max(zone.firstBar, f.window.first),
                          b = std::min(end, f.window.Last());
            keep = a < b && f.X(b) - f.X(a) >= theme.zoneMinWidth;  // as DrawZones draws it
        }
        if (keep) held.push_back(&zone);
    }
    return held;
}

// The zones held, each as its numbers for the drawing (AppendZoneNumbers)
// and the times of its first and last bar, for the tooltip.
void ZonesField(std::string& out, const reader::Chart& chart,
                const std::vector<const Zone*>& zones) {
    Key(out, "zones");
    out += '[';
    for (const Zone* zone : zones) {
        out += '[';
        AppendZoneNumbers(out, *zone);
        out += ',';
        AppendTime(out, chart.time[static_cast<std::size_t>(zone->firstBar)]);
        out += ',';
        AppendTime(out, chart.time[static_cast<std::size_t>(zone->lastBar)]);
        out += "],";
    }
    if (zones.empty()) out += ']';
    else out.back() = ']';
}

// A level's pixel columns for the crosshair: each column's bars as the
// writer draws them, with the times of its first and last bar.
void LevelJson(const reader::Chart& chart, const Frame& f, std::string& out) {
    const Window window = f.window;
    std::vector<Column> columns;
    if (f.Dense()) columns = Columns(chart, f);
    std::vector<int32_t> index, lastBar;
    std::vector<reader::BarTime> firstTime, lastTime;
    std::vector<float> open, high, low, close;
    std::vector<double> volume;
    int32_t b = window.first;
    for (const Column& c : columns) {
        index.push_back(c.column);
        firstTime.push_back(chart.time[static_cast<std::size_t>(b)]);
        while (b < window.Last() && f.Column(b + 1) == c.column) ++b;
        lastTime.push_back(chart.time[static_cast<std::size_t>(b)]);
        ++b;
        open.push_back(c.open);
        high.push_back(c.high);
        low.push_back(c.low);
        close.push_back(c.close);
        volume.push_back(c.volume);
    }
    out += "{\"window\":[";
    AppendInt(out, window.first);
    out += ',';
    AppendInt(out, window.count);
    out += ']';
    NumberField(out, "low", f.low);
    NumberField(out, "high", f.high);
    Key(out, "columns");
    out += "{\"column\":[";
    for (const int32_t c : index) {
        AppendInt(out, c);
        out += ',';
    }
    if (index.empty()) out += ']';
    else out.back() = ']';
    const std::size_t n = columns.size();
    ArrayField(out, "firstTime", firstTime.data(), n, AppendTime);
    ArrayField(out, "lastTime", lastTime.data(), n, AppendTime);
    ArrayField(out, "open", open.data(), n, AppendPrice);
    ArrayField(out, "high", high.data(), n, AppendPrice);
    ArrayField(out, "low", low.data(), n, AppendPrice);
    ArrayField(out, "close", close.data(), n, AppendPrice);
    ArrayField(out, "volume", volume.data(), n, AppendVolume);
    out += "}}";
}

void DataJson(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
              const Frame& f, const PageViews& views, bool drawOnOpening, std::string& out) {
    out += "{\"symbol\":";
    AppendJsonString(out, TitleSymbol(chart));
    Key(out, "layout");
    AppendPageLayout(out, f, chart, lines, static_cast<int32_t>(chart.high.size()),
                     PriceDecimals(chart, options), *options.theme);
    Key(out, "decimals");
    AppendInt(out, PriceDecimals(chart, options));
    Key(out, "kinds");
    out += "{\"none\":\"";
    out += KindDigit(VertexKind::None);
    out += "\",\"top\":\"";
    out += KindDigit(VertexKind::Top);
    out += "\",\"bottom\":\"";
    out += KindDigit(VertexKind::Bottom);
    out += "\"}";
    Key(out, "bars");
    AppendInt(out, static_cast<int64_t>(chart.high.size()));
    Key(out, "window");
    out += '[';
    AppendInt(out, f.window.first);
    out += ',';
    AppendInt(out, f.window.count);
    out += ']';
    RectField(out, "pricePane", f.price);
    RectField(out, "volumePane", f.volume);
    ThemeField(out, *options.theme);
    DetailJson(chart, lines, views.detail, TimeTickRanks(chart), out);
    std::vector<Frame> levels;
    for (const Window& level : views.levels)
        levels.push_back(LevelFrame(chart, lines, options, level));
    ZonesField(out, chart, HeldZones(lines, views, levels, *options.theme));
    Key(out, "log");
    out += options.log ? "true" : "false";
    Key(out, "parts");
    out += '[';
    for (const PartElement* part = kParts; part->id != nullptr; ++part) {
        AppendJsonString(out, part->id);
        out += ',';
    }
    out.back() = ']';
    Key(out, "drawOnOpening");
    out += drawOnOpening ? "true" : "false";
    Key(out, "openOnLevel");
    out += views.openOnLevel ? "true" : "false";
    Key(out, "levels");
    out += '[';
    for (const Frame& level : levels) {
        LevelJson(chart, level, out);
        out += ',';
    }
    if (views.levels.empty()) out += ']';
    else out.back() = ']';
    out += '}';
}

// Empties what the script draws (kParts) in the SVG that starts at
// `from` in `out`, leaving the picture's frame and its title, whose text the
// script replaces in place. Ids and texts are escaped in the SVG, so
// ` id="` opens an element's id and nothing else.
void EmptyDrawnParts(std::string& out, std::size_t from) {
    for (const PartElement* element = kParts; element->id != nullptr; ++element) {
        const std::string_view part = element->id;
        if (part == "title") continue;
        const std::size_t at = out.find(" id=\"" + std::string(part) + '"', from);
        if (at == std::string::npos) continue;
        const std::size_t tag = out.rfind('<', at);
        if (out.compare(tag, 5, "<path") == 0) {
            const std::size_t d = out.find(" d=\"", at) + 4;
            out.erase(d, out.find('"', d) - d);
        } else {
            const std::size_t content = out.find('>', at) + 1;
            out.erase(content, out.find("</g>", content) - content);
        }
    }
}

}  // namespace

void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& options,
               std::string& out) {
    WriteHtml(chart, lines, options, PageOptions(), out);
}

void WriteHtml(const reader::Chart& chart, const ChartLines& lines, const PictureOptions& asked,
               const PageOptions& page, std::string& out) {
    PictureOptions options = asked;
    if (options.last == 0 && options.first < 0) options.last = kOpeningBars;
    const Frame f = PictureFrame(chart, lines, options);
    const PageViews views =
        ChoosePageViews(static_cast<int32_t>(chart.high.size()), f, page.openingOnly);
    AppendPageHead(out, PictureTitle(chart, f.window), *options.theme, PageStyle(), page.style);
    out += "<div id=\"chart\">\n";
    const std::size_t picture = out.size();
    WriteSvg(chart, lines, options, true, out);
    if (page.openingOnly) EmptyDrawnParts(out, picture);
    out +=
        "<div id=\"tooltip\"></div>\n</div>\n<div id=\"controls\"><label><input type=\"checkbox\" "
        "id=\"log-axis\"";
    if (options.log) out += " checked";
    out += "> \u5bf9\u6570\u5750\u6807 logarithmic price axis</label></div>\n";  // 对数坐标
    // The wider views as the writer draws them with either price axis, inert
    // until the page shows one.
    for (std::size_t k = 0; k < views.levels.size(); ++k) {
        for (const bool log : {false, true}) {
            if (k == 0 && views.openOnLevel && log == options.log)
                continue;  // the page's own picture
            out += "<template class=\"chart-level\" data-level=\"";
            AppendInt(out, static_cast<int64_t>(k));
            out += log ? "\" data-log=\"1\">\n" : "\" data-log=\"0\">\n";
            PictureOptions level = options;
            level.first = views.levels[k].first;
            level.last = views.levels[k].count;
            level.log = log;
            WriteSvg(chart, lines, level, true, out);
            out += "</template>\n";
        }
    }
    out += "<script type=\"application/json\" id=\"chart-data\">";
    DataJson(chart, lines, options, f, views, page.openingOnly, out);
    out += "</script>\n";
    if (page.script.empty()) {
        out += "<script>\n";
        out += PageScript();
        out += "</script>\n";
    } else {
        out += "<script src=\"";
        AppendXml(out, page.script);
        out += "\"></script>\n";
    }
    out += "</body>\n</html>\n";
}

const std::string& PageStyle() {
    static const std::string style =
        "body { margin: 0; background: var(--background); color: var(--text); "
        "font-size: var(--font-size); }\n"
        "#chart { position: relative; width: fit-content; }\n"
        "#chart svg { display: block; cursor: crosshair; user-select: none; }\n"
        "#controls { margin: 4px 10px; }\n"
        "#tooltip { position: absolute; display: none; pointer-events: none; white-space: pre; "
        "padding: 4px 6px; background: var(--tooltip-background); "
        "border: 1px solid var(--crosshair); }\n";
    return style;
}

const std::string& PageScript() {
    static const std::string script = [] {
        std::string text = "var swingkitPageDrawing = \"";
        AppendBase64(text, kDrawing, sizeof kDrawing);
        text += "\";\n";
        return text + kScript;
    }();
    return script;
}

}  // namespace swingkit::pictures

// The chart page's drawing: the SVG writer's DrawParts compiled to
// WebAssembly (by pictures/CMakeLists.txt, for the page's script only), so
// that the page redraws any window of the bars it holds with the writer's
// own code and bits. The script hands over the bars once (Hold, Series,
// Times, Symbol, Zones, Settle), then asks for the parts of each window it shows
// (Draw, Output) and for the frame's mapping under the pointer (Slot, BarX,
// PriceAt, after Draw or FitLevel). Bars are the whole chart's numbers.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pictures/frame.h"
#include "pictures/page_layout.h"
#include "pictures/svg.h"

#define SWINGKIT_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace swingkit::pictures {
namespace {

// The bars the page holds, from bar `base`.
struct Held {
    reader::Chart chart;
    ChartLines lines;
    std::vector<uint8_t> ranks;
    std::string kinds[2];  // the stroke's and the segment's, as digits
    std::string times, text, out;
    std::vector<double> zones;  // kZoneNumbers a zone
    double layout[kPageLayoutNumbers] = {};
    int32_t base = 0, total = 0;
    int decimals = 2;
    const Theme* theme = &DarkTheme();
    Frame layoutFrame, frame;
};

Held& held() {
    static Held h;
    return h;
}

}  // namespace
}  // namespace swingkit::pictures

using namespace swingkit::pictures;

// Room for `bars` bars from bar `base`; returns where the layout's numbers go.
SWINGKIT_EXPORT(Hold) double* Hold(int32_t base, int32_t bars) {
    Held& h = held();
    const auto n = static_cast<std::size_t>(bars);
    h.base = base;
    h.chart.Resize(n, false);
    ChartLines& l = h.lines;
    for (std::vector<float>* v :
         {&l.strokeLine, &l.segmentLine, &l.strokeVertices, &l.segmentVertices})
        v->assign(n, 0.0f);
    l.strokeKinds.assign(n, swingkit::VertexKind::None);
    l.segmentKinds.assign(n, swingkit::VertexKind::None);
    h.ranks.assign(n, 0);
    h.kinds[0].assign(n, '0');
    h.kinds[1].assign(n, '0');
    return h.layout;
}

// Where series k of the held bars goes: 0 to 3 open, high, low, close and
// 4 to 7 the stroke line, segment line, stroke and segment vertices
// (floats); 8 volume (doubles); 9 and 10 the stroke's and the segment's
// kinds as digits, 11 the time tick ranks as letters (bytes).
SWINGKIT_EXPORT(Series) void* Series(int32_t k) {
    Held& h = held();
    ChartLines& l = h.lines;
    std::vector<float>* floats[] = {&h.chart.open,     &h.chart.high,     &h.chart.low,
                                    &h.chart.close,    &l.strokeLine,     &l.segmentLine,
                                    &l.strokeVertices, &l.segmentVertices};
    if (k >= 0 && k < 8) return floats[k]->data();
    if (k == 8) return h.chart.volume.data();
    if (k == 9 || k == 10) return &h.kinds[k - 9][0];
    if (k == 11) return h.ranks.data();
    return nullptr;
}

// Room for `bytes` of text: the held bars' times, each as FormatTime
// writes it, one a line (Times), or the title's symbol with the name (Symbol).
SWINGKIT_EXPORT(Times) char* Times(int32_t bytes) {
    held().times.assign(static_cast<std::size_t>(bytes), '\0');
    return &held().times[0];
}
SWINGKIT_EXPORT(Symbol) char* Symbol(int32_t bytes) {
    held().text.assign(static_cast<std::size_t>(bytes), '\0');
    return &held().text[0];
}

// Room for the numbers of `count` zones (AppendZoneNumbers).
SWINGKIT_EXPORT(Zones) double* Zones(int32_t count) {
    held().zones.assign(static_cast<std::size_t>(count) * kZoneNumbers, 0.0);
    return held().zones.data();
}

// Takes in what was written.
SWINGKIT_EXPORT(Settle) void Settle() {
    Held& h = held();
    ReadPageLayout(h.layout, h.layoutFrame, h.chart, h.lines, h.total, h.decimals, h.theme);
    // Bars from the first held one.
    for (Provisional* part : {&h.lines.strokeProvisional, &h.lines.segmentProvisional}) {
        part->from -= h.base;
        part->to -= h.base;
    }
    h.chart.symbol = h.text;
    h.lines.lastBar = h.total - 1 - h.base;
    h.lines.zones.clear();
    for (std::size_t k = 0; k + kZoneNumbers <= h.zones.size(); k += kZoneNumbers) {
        swingkit::Zone zone = ZoneOfNumbers(&h.zones[k]);
        zone.firstBar -= h.base;
        zone.lastBar -= h.base;
        h.lines.zones.push_back(zone);
    }
    for (std::size_t i = 0; i < h.kinds[0].size(); ++i) {
        h.lines.strokeKinds[i] = KindOfDigit(h.kinds[0][i]);
        h.lines.segmentKinds[i] = KindOfDigit(h.kinds[1][i]);
        h.ranks[i] = RankOfLetter(static_cast<char>(h.ranks[i]));
    }
    std::size_t bar = 0, start = 0;
    for (std::size_t k = 0; k <= h.times.size() && bar < h.chart.time.size(); ++k) {
        if (k == h.times.size() || h.times[k] == '\n') {
            h.chart.time[bar++] = ParsePageTime(std::string_view(h.times).substr(start, k - start));
            start = k + 1;
        }
    }
}

// Draws bars first .. first + count - 1 (inside the held ones) with either
// price axis; returns the length of the output: each part's element id and
// its content, in the order of kParts, each ended by a NUL.
SWINGKIT_EXPORT(Draw) int32_t Draw(int32_t first, int32_t count, int32_t log) {
    Held& h = held();
    h.frame = h.layoutFrame;
    FitWindow(h.chart, h.lines, Window{first - h.base, count}, *h.theme, log != 0, h.frame);
    PictureParts parts;
    DrawParts(PictureBars{h.chart, h.lines, h.ranks, h.total, h.decimals}, h.frame, *h.theme,
              parts);
    h.out.clear();
    for (std::size_t k = 0; k < kPartCount; ++k) {
        h.out += kParts[k].id;
        h.out += '\0';
        h.out += parts.part[k].View();
        h.out += '\0';
    }
    return static_cast<int32_t>(h.out.size());
}

SWINGKIT_EXPORT(Output) const char* Output() { return held().out.data(); }

// The frame of a wider view, as the writer drew it: its window and price range.
SWINGKIT_EXPORT(FitLevel)
void FitLevel(int32_t first, int32_t count, double low, double high, int32_t log) {
    Held& h = held();
    h.frame = h.layoutFrame;
    SetWindow(Window{first - h.base, count}, low, high, log != 0, *h.theme, h.frame);
}

SWINGKIT_EXPORT(Slot) double Slot() { return held().frame.slot; }
// The centre of a bar's slot, of a bar the page holds or of a wider view's.
SWINGKIT_EXPORT(BarX) double BarX(int32_t bar) { return held().frame.X(bar - held().base); }
SWINGKIT_EXPORT(PriceAt) double PriceAt(double y) { return held().frame.PriceAt(y); }
// Under the pointer at x: the slots from the window's first bar's left edge
// (fractional), and the pixel column of a wider view (whole).
SWINGKIT_EXPORT(BarOffsetAt) double BarOffsetAt(double x) {
    const Frame& f = held().frame;
    return (x - f.price.x - f.side) / f.slot;
}
SWINGKIT_EXPORT(ColumnAt) double ColumnAt(double x) {
    const Frame& f = held().frame;
    return std::floor(x - f.price.x - f.side);
}
SWINGKIT_EXPORT(ColumnX) double ColumnX(int32_t column) { return held().frame.ColumnX(column); }

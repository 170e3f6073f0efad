/*
 * Runs the stroke, segment and zone formulas over a whole chart, then works out where a window of
 * its bars lands in a picture. A frame is built in two steps: the panes come first, from the
 * picture's size and the chart's widest label, and the window's price range, slot width and axis
 * are fitted into them afterwards. The second step reads the pane width and side room left by the
 * first, so the order matters. The finished frame then decides how bars and line points are
 * thinned when several share a pixel column.
 */
#include "pictures/frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pictures/text.h"

namespace swingkit::pictures {

// The stroke vertices are the root of the rest: the stroke line, segment vertices, segment line
// and zones are all computed from them, so StrokeVertices has to run first. An empty chart leaves
// `lines` freshly reset, with lastBar at -1, and chart.close[0] is not read.
void ComputeLines(const reader::Chart& chart, ChartLines& lines) {
    const std::size_t size = chart.high.size();
    lines = ChartLines{};
    if (size == 0) return;
    const auto count = static_cast<int32_t>(size);
    lines.strokeVertices.assign(size, 0.0f);
    lines.strokeKinds.assign(size, VertexKind::None);
    lines.strokeLine.assign(size, 0.0f);
    lines.segmentVertices.assign(size, 0.0f);
    lines.segmentKinds.assign(size, VertexKind::None);
    lines.segmentLine.assign(size, 0.0f);
    StrokeVertices(count, lines.strokeVertices.data(), chart.high.data(), chart.low.data(),
                   chart.close[0], lines.strokeKinds.data());
    VertexLine(count, lines.strokeLine.data(), lines.strokeVertices.data());
    SegmentVertices(count, lines.segmentVertices.data(), lines.strokeVertices.data(),
                    lines.segmentKinds.data());
    // Takes the stroke vertices, not the segment vertices computed just above.
    SegmentLine(count, lines.segmentLine.data(), lines.strokeVertices.data());
    lines.strokeProvisional =
        UnfinishedPart(lines.strokeVertices, lines.strokeKinds, chart.high, chart.low);
    lines.segmentProvisional =
        UnfinishedPart(lines.segmentVertices, lines.segmentKinds, chart.high, chart.low);
    // Counted first, so that the room is taken outside the pass, which may
    // not throw: the second pass only fills it.
    std::size_t zones = 0;
    VertexZones(count, lines.strokeVertices.data(), VertexLevels::All,
                [&zones](const Zone&) noexcept { ++zones; });
    lines.zones.reserve(zones);
    VertexZones(count, lines.strokeVertices.data(), VertexLevels::All,
                [&lines](const Zone& zone) noexcept { lines.zones.push_back(zone); });
    lines.lastBar = count - 1;
}

// Walks back from the last bar to the nearest vertex. With 10 bars and the last vertex a bottom at
// bar 6, the part runs from bar 6 at its vertex price to bar 9 at high[9]; after a top it would
// end at low[9]. Empty input starts at -1 and skips the loop.
Provisional UnfinishedPart(const std::vector<float>& vertices, const std::vector<VertexKind>& kinds,
                           const std::vector<float>& high, const std::vector<float>& low) {
    const auto last = static_cast<int32_t>(kinds.size()) - 1;
    for (int32_t b = last; b >= 0; --b) {
        const VertexKind kind = kinds[static_cast<std::size_t>(b)];
        if (kind == VertexKind::None) continue;
        // A vertex on the last bar ends the search with no part, rather than going on to an
        // earlier vertex.
        if (b == last) break;
        const auto end = static_cast<std::size_t>(last);
        return Provisional{b, last, vertices[static_cast<std::size_t>(b)],
                           kind == VertexKind::Bottom ? high[end] : low[end]};
    }
    return Provisional{};
}

// Clips the part to the window and interpolates on the unclipped line, so its slope is the same in
// every window. A part from bar 10 at 100 to bar 20 at 110, in a window of bars 15 to 30, gives a
// = 15 at 105 and b = 20 at 110. On false the prices are left untouched, though a and b may have
// been written.
bool ProvisionalInWindow(const Provisional& part, const Frame& f, int32_t& a, double& priceA,
                         int32_t& b, double& priceB) {
    if (!part.Exists()) return false;
    a = std::max(part.from, f.window.first);
    b = std::min(part.to, f.window.Last());
    if (a >= b) return false;
    const double rise = static_cast<double>(part.toPrice) - part.fromPrice,
                 bars = static_cast<double>(part.to - part.from);
    priceA = part.fromPrice + rise * static_cast<double>(a - part.from) / bars;
    priceB = part.fromPrice + rise * static_cast<double>(b - part.from) / bars;
    return true;
}

// For example, the last 120 of 500 bars start at bar 380.
Window LastBars(int32_t bars, int32_t last) {
    if (last <= 0 || last >= bars) return Window{0, bars};
    return Window{bars - last, last};
}

// Compares `count` with the bars that remain instead of adding it to `first`, so a huge count
// cannot overflow. Of 100 bars, 20 from bar 90 are cut to 10.
Window BarsFrom(int32_t bars, int32_t first, int32_t count) {
    const int32_t rest = bars - first;
    return Window{first, count <= 0 || count >= rest ? rest : count};
}

double Ln(double x) {
    // Written as a negation so that NaN fails it too. Zero and infinity must not reach the loops
    // below, where doubling or halving would never bring them into range.
    if (!(x > 0 && x < std::numeric_limits<double>::infinity()))
        return std::numeric_limits<double>::quiet_NaN();
    int e = 0;
    while (x >= 2.0) {
        x /= 2.0;
        ++e;
    }
    while (x < 1.0) {
        x *= 2.0;
        --e;
    }
    // Centres x on 1, between about 0.707 and 1.414, which keeps s small enough for twelve terms.
    // For x = 10 the halvings give 1.25 with e = 3, and the result is 0.2231 + 3 * 0.6931 =
    // 2.3026.
    if (x > 1.4142135623730951) {
        x /= 2.0;
        ++e;
    }
    // ln x = 2 (s + s^3/3 + s^5/5 + ...) with s = (x - 1) / (x + 1), |s| < 0.172.
    const double s = (x - 1.0) / (x + 1.0), s2 = s * s;
    // `term` holds the odd power s^(2k+1), and the loop divides it by 2k+1 as it adds.
    double term = s, sum = 0.0;
    for (int k = 0; k < 12; ++k) {
        sum += term / (2 * k + 1);
        term *= s2;
    }
    return 2.0 * sum + e * 0.6931471805599453;
}

// Pixels grow downwards, so low lands on priceBottom and high on priceTop. With prices 10 to 20
// over pixels 400 to 100, a price of 15 is at 250 on the linear axis. On a logarithmic axis a
// price at or below 0 gives NaN.
double Frame::Y(double p) const {
    if (log) return priceBottom - (Ln(p) - lnLow) / (lnHigh - lnLow) * (priceBottom - priceTop);
    return priceBottom - (p - low) / (high - low) * (priceBottom - priceTop);
}

double Frame::PriceAt(double y) const {
    const double share = (priceBottom - y) / (priceBottom - priceTop);
    return log ? std::exp(lnLow + share * (lnHigh - lnLow)) : low + share * (high - low);
}

// Without any volume in the window the bars collapse onto the pane's bottom instead of dividing by
// 0.
double Frame::VolumeY(double v) const {
    if (volumeMax <= 0) return volume.Bottom();
    return volume.Bottom() - v / volumeMax * volume.height;
}

const LegendItem kLegend[] = {
    {Swatch::SegmentLine, "\u7ebf\u6bb5 segment"},                   // 线段
    {Swatch::StrokeLine, "\u7b14 stroke"},                           // 笔
    {Swatch::SegmentZone, "\u7ebf\u6bb5\u4e2d\u67a2 segment zone"},  // 线段中枢
    {Swatch::StrokeZone, "\u7b14\u4e2d\u67a2 stroke zone"},          // 笔中枢
    {Swatch::Unfinished, "\u672a\u5b8c\u6210 unfinished"},           // 未完成
    {Swatch::DownBar, "\u9634\u7ebf down"},                          // 阴线
    {Swatch::UpBar, "\u9633\u7ebf up"},                              // 阳线
    {Swatch::UpBar, nullptr},
};

// Every item adds a gap after itself, so one is taken off at the end. The null row stops the loop
// when `items` exceeds the table.
double LegendWidth(const Theme& theme, int items) {
    double width = 0;
    for (int k = 0; k < items && kLegend[k].words != nullptr; ++k) {
        width += TextWidth(kLegend[k].words, theme.fontSize, theme.charWidth) + kLegendSwatch + 6 +
                 kLegendGap;
    }
    return width - kLegendGap;
}

namespace {

// The room right of the panes: the theme's, or enough for the widest price
// label (a tick lies within 1% of the chart's prices, a flat window's range)
// and volume label the chart can have.
double RightMargin(const reader::Chart& chart, const Theme& theme, int decimals) {
    float largest = 0;
    bool negative = false;
    for (std::size_t i = 0; i < chart.high.size(); ++i) {
        largest = std::max({largest, std::fabs(chart.high[i]), std::fabs(chart.low[i])});
        negative = negative || chart.low[i] < 0;
    }
    double volume = 0;
    for (const double v : chart.volume) volume = std::max(volume, v);
    // Rounding up past the 1% allows for a label with one more digit: a largest price of 98.5
    // gives 99.485, then 99 + 1 = 100, so three digits are reserved. The decimals add their point
    // and a negative low adds a sign.
    std::size_t characters =
        VolumeDigits(std::floor(static_cast<double>(largest) * 1.01) + 1).size() +
        (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0) + (negative ? 1 : 0);
    characters = std::max(characters, ShortVolume(volume).size());
    const double needed =
        6 + static_cast<double>(characters) * theme.fontSize * theme.charWidth + 4;
    return std::max(theme.marginRight, std::ceil(needed));
}

}  // namespace

Frame LayOutPanes(const reader::Chart& chart, double width, double height, const Theme& theme,
                  int decimals) {
    Frame f;
    // What is left after margins and gap is split by volumeFraction: with 530 pixels and a
    // fraction of 0.2, volume gets 106 and price 424.
    const double panes = height - theme.marginTop - theme.marginBottom - theme.paneGap;
    const double volumeHeight = panes * theme.volumeFraction;
    f.price =
        Rect{theme.marginLeft, theme.marginTop,
             width - theme.marginLeft - RightMargin(chart, theme, decimals), panes - volumeHeight};
    f.volume = Rect{f.price.x, f.price.Bottom() + theme.paneGap, f.price.width, volumeHeight};
    f.side = std::max(theme.strokeMarker, theme.segmentMarker) / 2 + 1.0;
    // A whole marker and its gap must fit beyond the highest and lowest price, whereas `side`
    // needs half a marker, since markers are centred on their bar.
    f.room = theme.markerGap + std::max(theme.strokeMarker, theme.segmentMarker) + 2.0;
    f.priceTop = f.price.y + f.room;
    f.priceBottom = f.price.Bottom() - f.room;
    return f;
}

// Needs f.price and f.side already set. A pane 812 wide with a side of 6 leaves 800 pixels, so 250
// bars get 3.2 each; an empty window divides by 1.
void SetWindow(Window window, double low, double high, bool log, const Theme& theme, Frame& f) {
    f.window = window;
    f.slot = (f.price.width - 2 * f.side) / std::max(window.count, 1);
    f.marked = f.slot >= theme.markerMinSlot;
    f.low = low;
    f.high = high;
    // Falls back to a linear axis when low is not above 0, where Ln would return NaN and spoil
    // every position.
    f.log = log && low > 0;
    f.lnLow = f.log ? Ln(low) : 0;
    f.lnHigh = f.log ? Ln(high) : 0;
}

void FitWindow(const reader::Chart& chart, const ChartLines& lines, Window window,
               const Theme& theme, bool log, Frame& f) {
    // Starts inverted, so the first bar sets both ends.
    float low = std::numeric_limits<float>::infinity(), high = -low;
    double volumeMax = 0;
    for (int32_t b = window.first; b <= window.Last(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        low = std::min(low, chart.low[i]);
        high = std::max(high, chart.high[i]);
        // The lines may enter the window from beyond its bars' range.
        const float stroke = lines.strokeLine[i], segment = lines.segmentLine[i];
        // 0 means that the line draws nothing at this bar; counting it would drag the range down
        // to 0.
        if (stroke > 0) {
            low = std::min(low, stroke);
            high = std::max(high, stroke);
        }
        if (segment > 0) {
            low = std::min(low, segment);
            high = std::max(high, segment);
        }
        volumeMax = std::max(volumeMax, chart.volume[i]);
    }
    f.volumeMax = volumeMax;
    // No bar replaced the infinities, so a price of 1 stands in, and the flat case below widens it
    // to 0.99 .. 1.01.
    if (window.count <= 0) low = high = 1.0f;
    double lo = low, hi = high;
    // The unfinished parts, where they cross the window.
    f.window = window;
    // ProvisionalInWindow reads f.window, which is why it is assigned before SetWindow does so
    // again.
    for (const Provisional* part : {&lines.strokeProvisional, &lines.segmentProvisional}) {
        int32_t a = 0, b = 0;
        double priceA = 0, priceB = 0;
        if (ProvisionalInWindow(*part, f, a, priceA, b, priceB)) {
            lo = std::min({lo, priceA, priceB});
            hi = std::max({hi, priceA, priceB});
        }
    }
    // A flat price of 50 becomes 49.5 .. 50.5, which stays above 0 and so still allows a
    // logarithmic axis; 0 becomes -1 .. 1.
    if (hi <= lo) {
        // A flat window: its price in the middle of the pane, with a range
        // that a price far from 0 does not swallow.
        const double half = lo > 0 ? lo / 100.0 : std::max(1.0, -lo / 100.0);
        lo -= half;
        hi += half;
    }
    SetWindow(window, lo, hi, log, theme, f);
}

Frame MakeFrame(const reader::Chart& chart, const ChartLines& lines, Window window, double width,
                double height, const Theme& theme, int decimals, bool log) {
    Frame f = LayOutPanes(chart, width, height, theme, decimals);
    FitWindow(chart, lines, window, theme, log, f);
    return f;
}

// Columns never decrease from bar to bar, so comparing with the last one is enough. At a slot of
// 0.5, bars 0 to 3 of the window fall in columns 0, 0, 1, 1.
std::vector<Column> Columns(const reader::Chart& chart, const Frame& frame) {
    std::vector<Column> columns;
    for (int32_t b = frame.window.first; b <= frame.window.Last(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        const int32_t column = frame.Column(b);
        if (columns.empty() || columns.back().column != column) {
            columns.push_back(Column{column, chart.open[i], chart.high[i], chart.low[i],
                                     chart.close[i], chart.volume[i]});
            continue;
        }
        Column& c = columns.back();
        c.high = std::max(c.high, chart.high[i]);
        c.low = std::min(c.low, chart.low[i]);
        c.close = chart.close[i];
        // The largest and not the sum, because volumeMax is the largest single bar and a sum could
        // rise above the pane.
        c.volume = std::max(c.volume, chart.volume[i]);
    }
    return columns;
}

namespace {

// The points of one run kept in a dense frame: per pixel column its first,
// highest, lowest and last point, in bar order.
void ThinToColumns(const std::vector<float>& line, const Frame& frame, std::vector<int32_t>& run) {
    // Compacts `run` in place: `kept` cannot overtake the index being read, because a column
    // writes back no more points than it had.
    std::size_t kept = 0;
    for (std::size_t begin = 0; begin < run.size();) {
        const int32_t column = frame.Column(run[begin]);
        std::size_t end = begin + 1, highest = begin, lowest = begin;
        for (; end < run.size() && frame.Column(run[end]) == column; ++end) {
            const float v = line[static_cast<std::size_t>(run[end])];
            if (v > line[static_cast<std::size_t>(run[highest])]) highest = end;
            if (v < line[static_cast<std::size_t>(run[lowest])]) lowest = end;
        }
        // Already in bar order, so duplicates are neighbours and comparing with the previous pick
        // removes them. Values 5, 9, 7, 3, 6 in one column keep 5, 9, 3, 6.
        const std::size_t picks[] = {begin, std::min(highest, lowest), std::max(highest, lowest),
                                     end - 1};
        std::size_t previous = run.size();
        for (const std::size_t k : picks) {
            if (k != previous) run[kept++] = run[k];
            previous = k;
        }
        begin = end;
    }
    run.resize(kept);
}

}  // namespace

std::vector<std::vector<int32_t>> LinePoints(const std::vector<float>& line,
                                             const std::vector<VertexKind>& kinds,
                                             const Frame& frame) {
    const Window window = frame.window;
    std::vector<std::vector<int32_t>> runs;
    const auto size = static_cast<int32_t>(line.size());
    const float* v = line.data();
    const VertexKind* k = kinds.data();
    // Points at the newest list in `runs`, or is null between stretches. Growing `runs` may move
    // the lists, but the pointer is set anew at that same moment.
    std::vector<int32_t>* run = nullptr;
    const int32_t last = window.Last();
    for (int32_t b = window.first; b <= last; ++b) {
        if (!(v[b] > 0)) {
            run = nullptr;
        } else if (run == nullptr) {
            // The size test comes before v[b + 1] to keep the read inside the line. For values 0,
            // 5, 6, 7, 6, 0 with a top at bar 3, the run is bars 1, 3, 4.
            run = &runs.emplace_back(1, b);
        } else if (k[b] != VertexKind::None || b == last || b + 1 == size || !(v[b + 1] > 0)) {
            run->push_back(b);
        }
    }
    // Each stretch is thinned on its own, so a gap in the line survives even when both sides share
    // a pixel column.
    if (frame.Dense()) {
        for (std::vector<int32_t>& r : runs) ThinToColumns(line, frame, r);
    }
    return runs;
}

}  // namespace swingkit::pictures

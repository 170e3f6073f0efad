/*
 * Prepares what a picture of a chart is drawn from: the stroke and segment lines, the window of
 * bars, the scales for price and volume, and the bars where a line needs a point. ComputeLines has
 * to succeed first, since MakeFrame indexes its arrays by bar number alongside the chart's own.
 * MakeFrame then settles the price range that Frame::Y divides by.
 */
#include "chart/frame.h"

#include <algorithm>
#include <new>

namespace swingkit::chart {

bool ComputeLines(const reader::Chart& chart, ChartLines& lines) {
    const std::size_t size = chart.high.size();
    lines = ChartLines{};
    // An empty chart succeeds with empty lines; going on would read close[0], which it does not
    // have.
    if (size == 0) return true;
    const auto count = static_cast<int32_t>(size);
    try {
        lines.strokeVertices.assign(size, 0.0f);
        lines.strokeKinds.assign(size, VertexKind::None);
        lines.strokeLine.assign(size, 0.0f);
        lines.segmentVertices.assign(size, 0.0f);
        lines.segmentKinds.assign(size, VertexKind::None);
        lines.segmentLine.assign(size, 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The stroke vertices feed the three calls after them, so they come first. The first failure
    // ends the chain and leaves the arrays of the later calls at zero.
    return StrokeVertices(count, lines.strokeVertices.data(), chart.high.data(), chart.low.data(), chart.close[0],
                          lines.strokeKinds.data()) &&
           VertexLine(count, lines.strokeLine.data(), lines.strokeVertices.data()) &&
           SegmentVertices(count, lines.segmentVertices.data(), lines.strokeVertices.data(),
                           lines.segmentKinds.data()) &&
           SegmentLine(count, lines.segmentLine.data(), lines.strokeVertices.data());
}

Window LastBars(int32_t bars, int32_t last) {
    // Zero, a negative number, or at least as many bars as there are selects the whole chart; of
    // 100 bars, `last` 30 gives bars 70 to 99.
    if (last <= 0 || last >= bars) return Window{0, bars};
    return Window{bars - last, last};
}

double Frame::Y(double p) const {
    // Y grows downwards, so `low` lands on priceBottom and `high` on priceTop. This needs high >
    // low, which is why MakeFrame widens a flat range.
    return priceBottom - (p - low) / (high - low) * (priceBottom - priceTop);
}

double Frame::VolumeY(double v) const {
    if (volumeMax <= 0) return volume.Bottom();
    return volume.Bottom() - v / volumeMax * volume.height;
}

Frame MakeFrame(const reader::Chart& chart, const ChartLines& lines, Window window, double width,
                double height, const Theme& theme) {
    Frame f;
    f.window = window;
    const double panes = height - theme.marginTop - theme.marginBottom - theme.paneGap;
    const double volumeHeight = panes * theme.volumeFraction;
    f.price = Rect{theme.marginLeft, theme.marginTop, width - theme.marginLeft - theme.marginRight,
                   panes - volumeHeight};
    f.volume = Rect{f.price.x, f.price.Bottom() + theme.paneGap, f.price.width, volumeHeight};
    f.side = std::max(theme.strokeMarker, theme.segmentMarker) / 2 + 1.0;
    // An empty window counts as one bar here, to avoid dividing by zero.
    f.slot = (f.price.width - 2 * f.side) / std::max(window.count, 1);
    f.room = theme.markerGap + std::max(theme.strokeMarker, theme.segmentMarker) + 2.0;
    f.priceTop = f.price.y + f.room;
    f.priceBottom = f.price.Bottom() - f.room;

    bool any = false;
    double low = 0, high = 0;
    auto cover = [&](double p) {
        if (!any) {
            low = high = p;
            any = true;
        }
        low = std::min(low, p);
        high = std::max(high, p);
    };
    for (int32_t b = window.first; b <= window.Last(); ++b) {
        const auto i = static_cast<std::size_t>(b);
        cover(chart.low[i]);
        cover(chart.high[i]);
        if (lines.strokeLine[i] > 0) cover(lines.strokeLine[i]);
        if (lines.segmentLine[i] > 0) cover(lines.segmentLine[i]);
        f.volumeMax = std::max(f.volumeMax, chart.volume[i]);
    }
    if (!any) low = high = 1.0;
    if (high <= low) {
        // A flat window: its price in the middle of the pane.
        const double half = low > 0 ? low / 100.0 : 1.0;
        // A lone price of 50 spans 49.5 to 50.5; an empty window, set to 1.0 above, spans 0.99 to
        // 1.01.
        low -= half;
        high += half;
    }
    f.low = low;
    f.high = high;
    return f;
}

std::vector<std::vector<int32_t>> LinePoints(const std::vector<float>& line, const std::vector<VertexKind>& kinds,
                                             Window window) {
    std::vector<std::vector<int32_t>> runs;
    const auto size = static_cast<int32_t>(line.size());
    auto drawn = [&](int32_t b) { return b >= 0 && b < size && line[static_cast<std::size_t>(b)] > 0; };
    std::vector<int32_t>* run = nullptr;
    for (int32_t b = window.first; b <= window.Last(); ++b) {
        if (!drawn(b)) {
            run = nullptr;
            continue;
        }
        if (run == nullptr) {
            runs.emplace_back();
            // Taken afresh after each emplace_back, which may move the earlier runs.
            run = &runs.back();
        }
        // Bars inside a straight stretch are left out. With a line on bars 2 to 9, vertices at 2,
        // 5 and 9 and a window of bars 3 to 8, the points are 3, 5 and 8.
        const bool turns = kinds[static_cast<std::size_t>(b)] != VertexKind::None || !drawn(b - 1) || !drawn(b + 1);
        if (run->empty() || turns || b == window.Last()) run->push_back(b);
    }
    return runs;
}

}  // namespace swingkit::chart

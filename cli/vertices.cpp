/*
 * Turns a chart into a flat list of vertex rows and writes that list as CSV or JSON. FindVertices
 * runs the library's stroke and segment calls over the bars and keeps the bars that hold a vertex,
 * strokes first. The writers then walk the same rows, leave out the levels not asked for, and look
 * up each bar's time in the chart. They must therefore be given the chart the rows came from. The
 * price, time and JSON heading helpers serve other outputs as well.
 */
#include "cli/vertices.h"

#include <charconv>
#include <cmath>

#include "pictures/text.h"
#include "reader/words.h"

namespace swingkit::cli {
namespace {

// Past the All case, both sides ask whether strokes are meant. For Segments and a segment vertex
// this is false == false, so the row is wanted; for a stroke vertex it is false == true, so it is
// not.
bool Wanted(Level level, LevelFilter filter) {
    return filter == LevelFilter::All ||
           (filter == LevelFilter::Strokes) == (level == Level::Stroke);
}

// The vectors run parallel, one entry per bar, so the index is the bar number. `kinds` decides
// which bars become rows; the others must be at least as long.
void AppendRows(Level level, const std::vector<float>& prices, const std::vector<VertexKind>& kinds,
                const std::vector<int32_t>& priceBars, std::vector<VertexRow>& rows) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != VertexKind::None) {
            rows.push_back(
                VertexRow{level, static_cast<int32_t>(i), kinds[i], prices[i], priceBars[i]});
        }
    }
}

}  // namespace

void FindVertices(const reader::Chart& chart, std::vector<VertexRow>& rows) {
    rows.clear();
    const std::size_t size = chart.high.size();
    // An empty chart has no close[0] to pass on below.
    if (size == 0) {
        return;
    }
    const auto count = static_cast<int32_t>(size);
    std::vector<float> strokes(size), segments(size);
    std::vector<VertexKind> strokeKinds(size), segmentKinds(size);
    std::vector<int32_t> priceBars(size);
    StrokeVertices(count, strokes.data(), chart.high.data(), chart.low.data(), chart.close[0],
                   strokeKinds.data());
    // Reads the strokes just computed, so it must come after StrokeVertices.
    SegmentVertices(count, segments.data(), strokes.data(), segmentKinds.data());
    StrokePriceBars(count, priceBars.data(), chart.high.data(), chart.low.data());
    // Both levels share one list of price bars, because a segment vertex stands on a stroke vertex
    // of the same bar.
    AppendRows(Level::Stroke, strokes, strokeKinds, priceBars, rows);
    AppendRows(Level::Segment, segments, segmentKinds, priceBars, rows);
}

std::string FormatPrice(float price) {
    if (std::isnan(price)) return "nan";
    if (std::isinf(price)) return price > 0 ? "inf" : "-inf";
    // Fixed notation with the fewest digits that round-trip; a float needs
    // at most 39 integer and 45 fractional digits.
    char text[128];
    // With a sign and a point that makes 86 characters at most, so the buffer cannot run out and
    // the error code is not tested. to_chars writes no terminating zero; result.ptr marks the end.
    const auto result = std::to_chars(text, text + sizeof text, price, std::chars_format::fixed);
    return std::string(text, result.ptr);
}

std::string BarTimeText(const reader::Chart& chart, int32_t bar) {
    // The bar is not checked: it must be from 0 to below the chart's bar count.
    return reader::FormatTime(chart.time[static_cast<std::size_t>(bar)]);
}

const char* LevelName(Level level) { return level == Level::Stroke ? "stroke" : "segment"; }

const char* KindWord(VertexKind kind) {
    // The cast below is right only while the library's enum and the reader's constants agree; a
    // change to either stops the build here.
    static_assert(static_cast<int32_t>(VertexKind::Top) == reader::kTopKind &&
                  static_cast<int32_t>(VertexKind::Bottom) == reader::kBottomKind);
    return reader::VertexKindWord(static_cast<int32_t>(kind));
}

void WriteVerticesCsv(std::ostream& out, const reader::Chart& chart,
                      const std::vector<VertexRow>& rows, LevelFilter filter) {
    out << "level,bar,time,kind,price,price_bar,price_time\n";
    for (const VertexRow& r : rows) {
        if (!Wanted(r.level, filter)) continue;
        out << LevelName(r.level) << ',' << r.bar << ',' << BarTimeText(chart, r.bar) << ','
            << KindWord(r.kind) << ',' << FormatPrice(r.price) << ',' << r.priceBar << ','
            << BarTimeText(chart, r.priceBar) << '\n';
    }
}

std::string JsonString(const std::string& text) {
    std::string quoted;
    pictures::AppendJsonString(quoted, text);
    return quoted;
}

// Leaves the JSON object open: the caller adds its array and the closing brace.
void WriteJsonHeading(std::ostream& out, const std::string& file, const reader::Chart& chart) {
    const auto orNull = [](const std::string& text) -> std::string {
        return text.empty() ? "null" : JsonString(text);
    };
    out << "{\"file\": " << JsonString(file) << ", \"symbol\": " << JsonString(chart.symbol)
        << ", \"name\": " << orNull(chart.name)
        << ", \"period\": " << JsonString(reader::PeriodName(chart.period))
        << ", \"adjustment\": " << orNull(reader::AdjustmentName(chart.adjustment))
        << ", \"bars\": " << chart.high.size();
}

void WriteVerticesJson(std::ostream& out, const std::string& file, const reader::Chart& chart,
                       const std::vector<VertexRow>& rows, LevelFilter filter) {
    WriteJsonHeading(out, file, chart);
    out << ", \"vertices\": [";
    bool first = true;
    for (const VertexRow& r : rows) {
        // Skipped before `first` is touched, so a row left out never causes a stray comma.
        if (!Wanted(r.level, filter)) continue;
        // JSON has no infinities or NaN: such a price is written as null.
        const std::string price = std::isfinite(r.price) ? FormatPrice(r.price) : "null";
        out << (first ? "\n  " : ",\n  ") << "{\"level\": \"" << LevelName(r.level)
            << "\", \"bar\": " << r.bar << ", \"time\": \"" << BarTimeText(chart, r.bar)
            << "\", \"kind\": \"" << KindWord(r.kind) << "\", \"price\": " << price
            << ", \"price_bar\": " << r.priceBar << ", \"price_time\": \""
            << BarTimeText(chart, r.priceBar) << "\"}";
        first = false;
    }
    // With no row written the array closes on the same line, as "vertices": []}.
    out << (first ? "]}\n" : "\n]}\n");
}

}  // namespace swingkit::cli

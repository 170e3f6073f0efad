/*
 * Finds a chart's zones and writes them as CSV or JSON. FindZones computes the stroke vertices
 * from the bars and passes them to the library's zone search, which reports each zone through a
 * callback. The writers take that list as it is, since the levels were already chosen during the
 * search, and use the chart only for bar times and the JSON heading.
 */
#include "cli/zones.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "reader/words.h"

namespace swingkit::cli {
namespace {

// Goes through LevelName so that zones and vertices use the same words for their levels.
const char* LevelWord(VertexLevel level) {
    return LevelName(level == VertexLevel::Stroke ? Level::Stroke : Level::Segment);
}

// JSON has no infinities or NaN: such a price is written as null.
std::string JsonPrice(float price) { return std::isfinite(price) ? FormatPrice(price) : "null"; }

}  // namespace

std::vector<Zone> FindZones(const reader::Chart& chart, LevelFilter filter) {
    std::vector<Zone> zones;
    // Without bars there is no close[0] for the call below.
    if (chart.high.empty()) return zones;
    const VertexLevels levels = filter == LevelFilter::Strokes    ? VertexLevels::Strokes
                                : filter == LevelFilter::Segments ? VertexLevels::Segments
                                                                  : VertexLevels::All;
    const auto count = static_cast<int32_t>(chart.high.size());
    std::vector<float> strokes(chart.high.size());
    // Needed for each filter, Segments included, because the zone search takes the stroke vertices
    // as its input.
    StrokeVertices(count, strokes.data(), chart.high.data(), chart.low.data(), chart.close[0]);
    // Counted first, so that the room is taken outside the pass, which may
    // not throw: the second pass only fills it.
    std::size_t n = 0;
    // Both passes get the same input and levels, so the count holds for the second one.
    VertexZones(count, strokes.data(), levels, [&](const Zone&) noexcept { ++n; });
    zones.reserve(n);
    // Within the reserved room push_back does not reallocate. An exception leaving this noexcept
    // callback would end the program, so the reserve must stay ahead of it.
    VertexZones(count, strokes.data(), levels,
                [&](const Zone& zone) noexcept { zones.push_back(zone); });
    return zones;
}

void WriteZonesCsv(std::ostream& out, const reader::Chart& chart, const std::vector<Zone>& zones) {
    out << "level,first_bar,first_time,last_bar,last_time,top,bottom,high,low,moves,exit\n";
    for (const Zone& z : zones) {
        // Prices go through FormatPrice directly, so an infinite one appears as inf or -inf here,
        // where the JSON has null.
        out << LevelWord(z.level) << ',' << z.firstBar << ',' << BarTimeText(chart, z.firstBar)
            << ',' << z.lastBar << ',' << BarTimeText(chart, z.lastBar) << ',' << FormatPrice(z.top)
            << ',' << FormatPrice(z.bottom) << ',' << FormatPrice(z.high) << ','
            << FormatPrice(z.low) << ',' << z.moves << ','
            << reader::ZoneExitWord(static_cast<int32_t>(z.exit)) << '\n';
    }
}

void WriteZonesJson(std::ostream& out, const std::string& file, const reader::Chart& chart,
                    const std::vector<Zone>& zones) {
    WriteJsonHeading(out, file, chart);
    out << ", \"zones\": [";
    bool first = true;
    for (const Zone& z : zones) {
        out << (first ? "\n  " : ",\n  ") << "{\"level\": \"" << LevelWord(z.level)
            << "\", \"first_bar\": " << z.firstBar << ", \"first_time\": \""
            << BarTimeText(chart, z.firstBar) << "\", \"last_bar\": " << z.lastBar
            << ", \"last_time\": \"" << BarTimeText(chart, z.lastBar)
            << "\", \"top\": " << JsonPrice(z.top) << ", \"bottom\": " << JsonPrice(z.bottom)
            << ", \"high\": " << JsonPrice(z.high) << ", \"low\": " << JsonPrice(z.low)
            << ", \"moves\": " << z.moves << ", \"exit\": \""
            << reader::ZoneExitWord(static_cast<int32_t>(z.exit)) << "\"}";
        first = false;
    }
    // The line break before the bracket is only for a list with entries; an empty one ends as
    // "zones": []}.
    out << (first ? "]}\n" : "\n]}\n");
}

}  // namespace swingkit::cli

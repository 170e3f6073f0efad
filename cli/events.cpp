/*
 * Runs the library's VertexEvents pass over a chart's highs, lows and first close, collects the
 * events it reports, and prints them as CSV or as one JSON object. The writers need the same chart
 * the events were found in, because an event holds bar indexes and the times are looked up in that
 * chart. Both writers take their words from the same functions, so the two forms differ in layout
 * and in how a price that is not finite is written.
 */
#include "cli/events.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace swingkit::cli {
namespace {

const char* LevelWord(VertexLevel level) {
    return level == VertexLevel::Stroke ? "stroke" : "segment";
}

const char* ChangeWord(VertexChange change) {
    return change == VertexChange::Added ? "added" : "removed";
}

}  // namespace

std::vector<VertexEvent> FindEvents(const reader::Chart& chart, LevelFilter filter) {
    std::vector<VertexEvent> events;
    // An empty chart has no first close, and the passes below read chart.close[0].
    if (chart.high.empty()) return events;
    const VertexLevels levels = filter == LevelFilter::Strokes    ? VertexLevels::Strokes
                                : filter == LevelFilter::Segments ? VertexLevels::Segments
                                                                  : VertexLevels::All;
    // Counted first, so that the room is taken outside the pass, which may
    // not throw: the second pass only fills it.
    const auto count = static_cast<int32_t>(chart.high.size());
    // Both passes get the same arguments, so the second reports as many events as were counted and
    // push_back stays within the reserved room.
    std::size_t n = 0;
    VertexEvents(count, chart.high.data(), chart.low.data(), chart.close[0], levels,
                 [&](const VertexEvent&) noexcept { ++n; });
    events.reserve(n);
    VertexEvents(count, chart.high.data(), chart.low.data(), chart.close[0], levels,
                 [&](const VertexEvent& e) noexcept { events.push_back(e); });
    return events;
}

void WriteEventsCsv(std::ostream& out, const reader::Chart& chart,
                    const std::vector<VertexEvent>& events) {
    out << "known_bar,known_time,level,change,bar,time,kind,price\n";
    for (const VertexEvent& e : events) {
        out << e.knownBar << ',' << BarTimeText(chart, e.knownBar) << ',' << LevelWord(e.level)
            << ',' << ChangeWord(e.change) << ',' << e.bar << ',' << BarTimeText(chart, e.bar)
            << ',' << KindWord(e.kind) << ',' << FormatPrice(e.price) << '\n';
    }
}

void WriteEventsJson(std::ostream& out, const std::string& file, const reader::Chart& chart,
                     const std::vector<VertexEvent>& events) {
    WriteJsonHeading(out, file, chart);
    out << ", \"events\": [";
    bool first = true;
    for (const VertexEvent& e : events) {
        // JSON has no infinities or NaN: such a price is written as null.
        const std::string price = std::isfinite(e.price) ? FormatPrice(e.price) : "null";
        out << (first ? "\n  " : ",\n  ") << "{\"known_bar\": " << e.knownBar
            << ", \"known_time\": \"" << BarTimeText(chart, e.knownBar) << "\", \"level\": \""
            << LevelWord(e.level) << "\", \"change\": \"" << ChangeWord(e.change)
            << "\", \"bar\": " << e.bar << ", \"time\": \"" << BarTimeText(chart, e.bar)
            << "\", \"kind\": \"" << KindWord(e.kind) << "\", \"price\": " << price << "}";
        first = false;
    }
    // With no events `first` is still true and the array closes at once as []; otherwise the
    // bracket goes on a line of its own after the last object.
    out << (first ? "]}\n" : "\n]}\n");
}

}  // namespace swingkit::cli

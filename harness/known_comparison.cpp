#include "harness/known_comparison.h"

#include <cstddef>
#include <cstring>

#include "harness/float_bits.h"
#include "harness/reference/plain_formulas.h"
#include "harness/vertex_kinds.h"

namespace swingkit::harness {
namespace {

void Collect(void* context, const VertexEvent& event) {
    static_cast<std::vector<VertexEvent>*>(context)->push_back(event);
}

bool SameEvent(const VertexEvent& a, const VertexEvent& b) {
    return a.knownBar == b.knownBar && a.level == b.level && a.change == b.change &&
           a.bar == b.bar && a.kind == b.kind && BitsOf(a.price) == BitsOf(b.price);
}

// The first place where two event lists differ, or empty.
std::string FirstEventDifference(const std::string& what, const std::vector<VertexEvent>& actual,
                                 const std::vector<VertexEvent>& plain) {
    const std::size_t n = actual.size() < plain.size() ? actual.size() : plain.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!SameEvent(actual[i], plain[i])) {
            return what + ": event " + std::to_string(i) + " is " + DescribeEvent(actual[i]) +
                   ", plain " + DescribeEvent(plain[i]);
        }
    }
    if (actual.size() != plain.size()) {
        const bool more = actual.size() > plain.size();
        return what + ": " + std::to_string(actual.size()) + " events, plain " +
               std::to_string(plain.size()) + "; the first extra one " +
               DescribeEvent(more ? actual[n] : plain[n]);
    }
    return {};
}

std::vector<VertexEvent> OfLevel(const std::vector<VertexEvent>& events, VertexLevel level) {
    std::vector<VertexEvent> kept;
    for (const VertexEvent& e : events) {
        if (e.level == level) kept.push_back(e);
    }
    return kept;
}

void Add(std::vector<std::string>& differences, std::string difference) {
    if (!difference.empty()) differences.push_back(std::move(difference));
}

}  // namespace

std::vector<VertexEvent> ListVertexEvents(const Chart& chart, VertexLevels levels) {
    std::vector<VertexEvent> events;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    VertexEvents(count, chart.high.data(), chart.low.data(), count > 0 ? chart.close[0] : 0.0f,
                 levels, &Collect, &events);
    return events;
}

std::vector<VertexEvent> PlainVertexEvents(const Chart& chart, VertexLevels levels) {
    std::vector<VertexEvent> events;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    (void)reference::VertexEvents(count, chart.high.data(), chart.low.data(),
                                  count > 0 ? chart.close[0] : 0.0f, levels, &Collect, &events);
    return events;
}

std::string DescribeEvent(const VertexEvent& e) {
    return "known " + std::to_string(e.knownBar) + ": " +
           (e.level == VertexLevel::Stroke ? "stroke " : "segment ") +
           (e.change == VertexChange::Added ? "added " : "removed ") + KindName(e.kind) + " at " +
           std::to_string(e.bar) + ", " + DescribeFloat(e.price);
}

std::vector<std::string> CompareKnownWithPlain(const Chart& chart) {
    std::vector<std::string> differences;
    const int32_t count = static_cast<int32_t>(chart.high.size());
    const std::size_t n = chart.high.size();
    const float firstClose = count > 0 ? chart.close[0] : 0.0f;

    const std::vector<VertexEvent> all = ListVertexEvents(chart, VertexLevels::All);
    Add(differences,
        FirstEventDifference("events", all, PlainVertexEvents(chart, VertexLevels::All)));
    Add(differences,
        FirstEventDifference("stroke events alone", ListVertexEvents(chart, VertexLevels::Strokes),
                             OfLevel(all, VertexLevel::Stroke)));
    Add(differences, FirstEventDifference("segment events alone",
                                          ListVertexEvents(chart, VertexLevels::Segments),
                                          OfLevel(all, VertexLevel::Segment)));

    // Each also written over the highs and over the lows.
    std::vector<float> kinds(n, -1.0f), plain(n, -1.0f);
    KnownStrokeKinds(count, kinds.data(), chart.high.data(), chart.low.data());
    (void)reference::KnownStrokeKinds(count, plain.data(), chart.high.data(), chart.low.data());
    Add(differences, FirstDifference("known stroke kinds", kinds, plain));
    std::vector<float> high = chart.high, low = chart.low;
    KnownStrokeKinds(count, high.data(), high.data(), low.data());
    Add(differences, FirstDifference("known stroke kinds written over the highs", high, plain));
    high = chart.high;
    KnownStrokeKinds(count, low.data(), high.data(), low.data());
    Add(differences, FirstDifference("known stroke kinds written over the lows", low, plain));

    KnownSegmentKinds(count, kinds.data(), chart.high.data(), chart.low.data(), firstClose);
    (void)reference::KnownSegmentKinds(count, plain.data(), chart.high.data(), chart.low.data(),
                                       firstClose);
    Add(differences, FirstDifference("known segment kinds", kinds, plain));
    low = chart.low;
    KnownSegmentKinds(count, high.data(), high.data(), low.data(), firstClose);
    Add(differences, FirstDifference("known segment kinds written over the highs", high, plain));
    high = chart.high;
    KnownSegmentKinds(count, low.data(), high.data(), low.data(), firstClose);
    Add(differences, FirstDifference("known segment kinds written over the lows", low, plain));

    std::vector<int32_t> priceBars(n, -2), plainBars(n, -2);
    const auto comparePriceBars = [&](const char* what) {
        for (std::size_t i = 0; i < n; ++i) {
            if (priceBars[i] != plainBars[i]) {
                differences.push_back(std::string(what) + ": at bar " + std::to_string(i) + " " +
                                      std::to_string(priceBars[i]) + ", plain " +
                                      std::to_string(plainBars[i]));
                break;
            }
        }
    };
    StrokePriceBars(count, priceBars.data(), chart.high.data(), chart.low.data());
    (void)reference::StrokePriceBars(count, plainBars.data(), chart.high.data(), chart.low.data());
    comparePriceBars("price bars");
    KnownStrokePriceBars(count, priceBars.data(), chart.high.data(), chart.low.data());
    (void)reference::KnownStrokePriceBars(count, plainBars.data(), chart.high.data(),
                                          chart.low.data());
    comparePriceBars("known price bars");
    return differences;
}

}  // namespace swingkit::harness

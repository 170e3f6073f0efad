// Hand-worked cases of the vertices known at each bar: a stroke vertex whose
// price comes from an earlier bar of its run, a stroke vertex that moves, a
// segment vertex that is withdrawn. Each is checked on the formula core and
// on the plain recomputation on every prefix; the two are compared on many
// more charts by known_vertices_check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/chart_shapes.h"
#include "harness/known_comparison.h"
#include "harness/reference/plain_formulas.h"
#include "harness/vertex_kinds.h"

namespace swingkit {
namespace {

using harness::Chart;

constexpr VertexKind kTop = VertexKind::Top;
constexpr VertexKind kBottom = VertexKind::Bottom;
constexpr VertexLevel kStroke = VertexLevel::Stroke;
constexpr VertexLevel kSegment = VertexLevel::Segment;
constexpr VertexChange kAdded = VertexChange::Added;
constexpr VertexChange kRemoved = VertexChange::Removed;

Chart FromBars(const std::vector<std::pair<float, float>>& bars) {
    Chart chart;
    for (const auto& [h, l] : bars) {
        chart.high.push_back(h);
        chart.low.push_back(l);
        chart.close.push_back(l);
    }
    return chart;
}

struct HandCase {
    const char* name;
    Chart chart;
    VertexLevels levels;
    std::vector<VertexEvent> events;
    // The known kinds as runs: from bar `from` on, `kind`.
    std::vector<std::pair<int32_t, VertexKind>> strokeKinds;
    std::vector<std::pair<int32_t, VertexKind>> segmentKinds;
    std::vector<std::pair<int32_t, int32_t>> priceBars;  // vertex bar, price bar
    // The same of every stroke vertex known at some bar (KnownStrokePriceBars).
    std::vector<std::pair<int32_t, int32_t>> knownPriceBars;
};

std::vector<float> KindsFromRuns(std::size_t n,
                                 const std::vector<std::pair<int32_t, VertexKind>>& runs) {
    std::vector<float> kinds(n, 0.0f);
    for (const auto& [from, kind] : runs) {
        for (std::size_t i = static_cast<std::size_t>(from); i < n; ++i) {
            kinds[i] = static_cast<float>(static_cast<int32_t>(kind));
        }
    }
    return kinds;
}

std::vector<HandCase> HandCases() {
    return {
        {"a top whose high came from the first bar of its run",
         // Bar 3 lies inside bar 2 while the chart rises: one run of bars 2
         // and 3 with bar 2's high; the top stands at bar 3 and is known at
         // bar 4, which opens the next run.
         FromBars({{1, 0.5f},
                   {2, 1.5f},
                   {5, 4},
                   {4.8f, 4.2f},
                   {3, 2},
                   {2, 1},
                   {1.5f, 0.8f},
                   {1, 0.5f},
                   {2, 1.5f}}),
         VertexLevels::All,
         {{4, kStroke, kAdded, 3, kTop, 5}, {8, kStroke, kAdded, 7, kBottom, 0.5f}},
         {{4, kTop}, {8, kBottom}},
         {},
         {{3, 2}, {7, 7}},
         {{3, 2}, {7, 7}}},
        {"a top that moves to a higher one before a bottom is accepted",
         // The bottom at bar 3 is one merged bar after the top at bar 2 and
         // is rejected; the top at bar 4 goes further and replaces it.
         FromBars({{1, 0.5f},
                   {2, 1.5f},
                   {5, 4},
                   {4, 3},
                   {6, 5},
                   {4, 3},
                   {3, 2},
                   {2, 1},
                   {1, 0.5f},
                   {2, 1.5f}}),
         VertexLevels::All,
         {{3, kStroke, kAdded, 2, kTop, 5},
          {5, kStroke, kRemoved, 2, kTop, 5},
          {5, kStroke, kAdded, 4, kTop, 6},
          {9, kStroke, kAdded, 8, kBottom, 0.5f}},
         {{3, kTop}, {9, kBottom}},
         {},
         {{4, 4}, {8, 8}},
         {{2, 2}, {4, 4}, {8, 8}}},  // the top that moved keeps its price bar
        {"a segment top withdrawn by a higher one held pending",
         // Stroke vertices v0 .. v10 at bars 1, 5, .., 41. With v6 known
         // (bar 26) the top v3 (bar 13, 10) passes the candidate test
         // (10 >= 9 and 10 >= 9.5) and is written at once (v1 9 >= v4 7).
         // With v10 known (bar 42) the higher top v7 (12) supersedes it, and
         // is held pending (v5 9.5 < v8 10): no segment vertex is left.
         harness::ZigzagChart({5, 9, 6, 10, 7, 9.5f, 9, 12, 10, 11, 10.5f}),
         VertexLevels::Segments,
         {{26, kSegment, kAdded, 13, kTop, 10}, {42, kSegment, kRemoved, 13, kTop, 10}},
         {{2, kBottom},
          {6, kTop},
          {10, kBottom},
          {14, kTop},
          {18, kBottom},
          {22, kTop},
          {26, kBottom},
          {30, kTop},
          {34, kBottom},
          {38, kTop},
          {42, kBottom}},
         {{26, kTop}, {42, VertexKind::None}},
         {},
         {}},
    };
}

std::string Describe(const std::vector<VertexEvent>& events) {
    std::string text;
    for (const VertexEvent& e : events) text += "\n  " + harness::DescribeEvent(e);
    return text;
}

TEST(KnownVertices, HandWorkedCharts) {
    for (const HandCase& c : HandCases()) {
        SCOPED_TRACE(c.name);
        const Chart& chart = c.chart;
        const int32_t count = static_cast<int32_t>(chart.high.size());
        const std::size_t n = chart.high.size();
        const std::string want = Describe(c.events);
        EXPECT_EQ(Describe(harness::ListVertexEvents(chart, c.levels)), want);
        EXPECT_EQ(Describe(harness::PlainVertexEvents(chart, c.levels)), want);

        std::vector<float> kinds(n, -1.0f), plain(n, -1.0f);
        KnownStrokeKinds(count, kinds.data(), chart.high.data(), chart.low.data());
        (void)reference::KnownStrokeKinds(count, plain.data(), chart.high.data(), chart.low.data());
        EXPECT_EQ(kinds, KindsFromRuns(n, c.strokeKinds));
        EXPECT_EQ(plain, KindsFromRuns(n, c.strokeKinds));

        KnownSegmentKinds(count, kinds.data(), chart.high.data(), chart.low.data(), chart.close[0]);
        (void)reference::KnownSegmentKinds(count, plain.data(), chart.high.data(), chart.low.data(),
                                           chart.close[0]);
        EXPECT_EQ(kinds, KindsFromRuns(n, c.segmentKinds));
        EXPECT_EQ(plain, KindsFromRuns(n, c.segmentKinds));

        if (!c.priceBars.empty()) {
            std::vector<int32_t> wantBars(n, -1), got(n, -2), plainBars(n, -2);
            for (const auto& [bar, priceBar] : c.priceBars) {
                wantBars[static_cast<std::size_t>(bar)] = priceBar;
            }
            StrokePriceBars(count, got.data(), chart.high.data(), chart.low.data());
            (void)reference::StrokePriceBars(count, plainBars.data(), chart.high.data(),
                                             chart.low.data());
            EXPECT_EQ(got, wantBars);
            EXPECT_EQ(plainBars, wantBars);
        }
        if (!c.knownPriceBars.empty()) {
            std::vector<int32_t> wantBars(n, -1), got(n, -2), plainBars(n, -2);
            for (const auto& [bar, priceBar] : c.knownPriceBars) {
                wantBars[static_cast<std::size_t>(bar)] = priceBar;
            }
            KnownStrokePriceBars(count, got.data(), chart.high.data(), chart.low.data());
            (void)reference::KnownStrokePriceBars(count, plainBars.data(), chart.high.data(),
                                                  chart.low.data());
            EXPECT_EQ(got, wantBars);
            EXPECT_EQ(plainBars, wantBars);
        }
    }
}

// Charts too short for a turning point, and a count of 0: no events, every
// known kind 0, no price bar; nothing is touched past `count`.
TEST(KnownVertices, ShortCharts) {
    const std::vector<float> high = {3, 4, 5}, low = {2, 3, 4};
    for (int32_t count = -1; count <= 3; ++count) {
        SCOPED_TRACE(count);
        int events = 0;
        VertexEvents(count, high.data(), low.data(), 5.0f, VertexLevels::All,
                     [&](const VertexEvent&) noexcept { ++events; });
        EXPECT_EQ(events, 0);
        std::vector<float> strokes(4, -1.0f), segments(4, -1.0f);
        std::vector<int32_t> priceBars(4, -2);
        KnownStrokeKinds(count, strokes.data(), high.data(), low.data());
        KnownSegmentKinds(count, segments.data(), high.data(), low.data(), 5.0f);
        StrokePriceBars(count, priceBars.data(), high.data(), low.data());
        std::vector<int32_t> knownPriceBars(4, -2);
        KnownStrokePriceBars(count, knownPriceBars.data(), high.data(), low.data());
        for (int32_t i = 0; i < 4; ++i) {
            const bool written = i < count;
            EXPECT_EQ(knownPriceBars[static_cast<std::size_t>(i)], written ? -1 : -2);
            EXPECT_EQ(strokes[static_cast<std::size_t>(i)], written ? 0.0f : -1.0f);
            EXPECT_EQ(segments[static_cast<std::size_t>(i)], written ? 0.0f : -1.0f);
            EXPECT_EQ(priceBars[static_cast<std::size_t>(i)], written ? -1 : -2);
        }
    }
}

}  // namespace
}  // namespace swingkit

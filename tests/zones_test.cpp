// The zones: the hand-worked table of small vertex series (zone_cases.txt)
// through the formula core and the plain reference, record by record and
// bit for bit, and hand-worked zones known at each bar of one chart. The
// two are compared on many more charts by same_bits_as_plain_test.cpp and
// known_vertices_check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/case_file.h"
#include "harness/chart_shapes.h"
#include "harness/float_bits.h"
#include "harness/known_comparison.h"
#include "harness/plain_comparison.h"
#include "harness/reference/plain_formulas.h"
#include "plugin/formula_list.h"

namespace swingkit::harness {
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.where; }
}  // namespace swingkit::harness

namespace swingkit::test {
namespace {

std::vector<harness::ZoneCase> LoadZoneCases() {
    std::vector<harness::ZoneCase> cases;
    std::string error;
    if (!harness::ReadZoneCaseFile(SWINGKIT_ZONE_CASES_FILE, cases, error)) {
        harness::ZoneCase broken;
        broken.name = "unreadable_case_file";
        broken.where = error;
        return {broken};
    }
    return cases;
}

class ZoneCaseTest : public ::testing::TestWithParam<harness::ZoneCase> {};

TEST_P(ZoneCaseTest, CoreAndPlainGiveTheWorkedZones) {
    const harness::ZoneCase& c = GetParam();
    ASSERT_FALSE(c.series.empty()) << c.where;
    const int32_t count = static_cast<int32_t>(c.series.size());
    std::vector<Zone> core, plain;
    VertexZones(count, c.series.data(), c.levels,
                [&](const Zone& zone) noexcept { core.push_back(zone); });
    ASSERT_TRUE(reference::VertexZones(
        count, c.series.data(), c.levels,
        [](void* context, const Zone& zone) {
            static_cast<std::vector<Zone>*>(context)->push_back(zone);
        },
        &plain));
    for (const auto& [name, zones] : {std::pair{"core", &core}, std::pair{"plain", &plain}}) {
        const std::string d = harness::FirstZoneDifference(*zones, c.zones);
        EXPECT_TRUE(d.empty()) << c.where << " (" << name << "): " << d;
    }
}

// Formulas 7 to 10 over each case's series with its vertices spread 700
// bars apart (a vertex at bar b moved to bar 700 b), so that a zone, and
// the search before the first segment vertex is known, span many of the
// formulas' stretches: the plain formulas' bits, with `out` an array of its
// own (filled with garbage) and with `out` the series itself.
TEST_P(ZoneCaseTest, SpreadApartTheFormulasGiveThePlainBits) {
    const harness::ZoneCase& c = GetParam();
    constexpr int32_t kApart = 700;
    const int32_t count = (static_cast<int32_t>(c.series.size()) - 1) * kApart + 1;
    std::vector<float> series(static_cast<std::size_t>(count), 0.0f);
    for (std::size_t b = 0; b < c.series.size(); ++b) series[b * kApart] = c.series[b];
    for (const int number : {7, 8, 9, 10}) {
        std::vector<float> plain(series.size(), harness::kNaN);
        harness::PlainFormula(number)(count, plain.data(), series.data(), nullptr, nullptr);
        std::vector<float> apart(series.size(), harness::kNaN), over = series;
        FindFormula(number)->func(count, apart.data(), series.data(), nullptr, nullptr);
        FindFormula(number)->func(count, over.data(), over.data(), nullptr, nullptr);
        EXPECT_EQ(harness::FirstDifference("out", apart, plain), "")
            << c.where << ", formula " << number;
        EXPECT_EQ(harness::FirstDifference("out", over, plain), "")
            << c.where << ", formula " << number << " over its series";
    }
}

INSTANTIATE_TEST_SUITE_P(HandWorked, ZoneCaseTest, ::testing::ValuesIn(LoadZoneCases()),
                         [](const ::testing::TestParamInfo<harness::ZoneCase>& param) {
                             return param.param.name;
                         });

// A zigzag through stroke vertices v0..v18 =
//   14 17 15 20 16 18 10 16 13 18 15 16.5 12 15 13.5 17 14.5 16.75 14,
// the first a bottom, vk at bar 1 + 4k and known at bar 2 + 4k (the bars
// between step evenly, a quarter tall), then two rising bars: 76 bars.
// (zone_cases.txt's both_levels_of_one_series mirrored: 30 - price.)
harness::Chart ZoneZigzag() {
    const std::vector<float> v = {14, 17,    15, 20, 16,    18, 10,    16,     13, 18,
                                  15, 16.5f, 12, 15, 13.5f, 17, 14.5f, 16.75f, 14};
    return harness::ZigzagChart(v);
}

KnownZone Known(int32_t knownBar, Zone zone) { return KnownZone{knownBar, zone.level, true, zone}; }

Zone StrokeZone(int32_t first, int32_t last, float top, float bottom, float high, float low,
                int32_t moves, ZoneExit exit) {
    return Zone{VertexLevel::Stroke, first, last, top, bottom, high, low, moves, exit};
}

// Moves m0 [14, 17], m1 [15, 17], m2 [15, 20] (known at bar 14) open a stroke
// zone, top 17, bottom 15; m3 [16, 20] .. m11 [12, 16.5] reach inside, one
// known every four bars; m12 [12, 15] (known at 54) lies at the bottom: down,
// m11 left, own m0..m10 (last bar 45). m13 (58) leaves the last zone as it
// was. m12, m13 [13.5, 15] and m14 [13.5, 17] (62) open the next, top 15,
// bottom 13.5, from bar 49; m15 .. m17 reach inside.
// Segments (formula 4 on each prefix): tops 20 (bar 13) and 18 (37),
// bottoms 10 (25) and 12 (49), each decided once three more stroke vertices
// are known: with v15 (bar 62) four segment vertices, moves [10, 20], [10,
// 18], [12, 18], top 18, bottom 12, open; with v18 (74) the top 17 at bar 61
// adds [12, 17], which reaches inside.
TEST(KnownZones, HandWorkedZigzag) {
    const harness::Chart chart = ZoneZigzag();
    std::vector<KnownZone> expected;
    const ZoneExit open = ZoneExit::Open;
    // Z1 grows by a move every four bars: its low is m5's 10 from bar 26 on.
    for (int32_t n = 3; n <= 12; ++n) {
        expected.push_back(
            Known(2 + 4 * n, StrokeZone(1, 1 + 4 * n, 17, 15, 20, n >= 6 ? 10 : 14, n, open)));
    }
    expected.push_back(Known(54, StrokeZone(1, 45, 17, 15, 20, 10, 11, ZoneExit::Down)));
    const Zone segment3{VertexLevel::Segment, 13, 49, 18, 12, 20, 10, 3, open};
    expected.push_back(Known(62, StrokeZone(49, 61, 15, 13.5f, 17, 12, 3, open)));
    expected.push_back(Known(62, segment3));
    for (int32_t n = 16; n <= 18; ++n) {
        expected.push_back(
            Known(2 + 4 * n, StrokeZone(49, 1 + 4 * n, 15, 13.5f, 17, 12, n - 12, open)));
    }
    Zone segment4 = segment3;
    segment4.lastBar = 61;
    segment4.moves = 4;
    expected.push_back(Known(74, segment4));

    const std::string core = harness::FirstKnownZoneDifference(
        harness::ListKnownZones(chart, VertexLevels::All), expected);
    EXPECT_TRUE(core.empty()) << core;
    const std::string plain = harness::FirstKnownZoneDifference(
        harness::PlainKnownZones(chart, VertexLevels::All), expected);
    EXPECT_TRUE(plain.empty()) << plain;
}

// Formula 11 moves each stroke vertex to its price bar, in the same order:
// formula 4 over it gives the segment vertices of formula 1's output, each
// at its stroke vertex's price bar.
TEST(StrokeVerticesAtPriceBars, GiveTheSameSegmentsAtThePriceBars) {
    for (const harness::NamedChart& c : harness::ComparisonCharts(100, false)) {
        const harness::Chart& chart = c.chart;
        const int32_t count = static_cast<int32_t>(chart.high.size());
        const std::size_t n = chart.high.size();
        std::vector<float> strokes(n), moved(n), segments(n), movedSegments(n);
        std::vector<int32_t> priceBars(n);
        StrokeVertices(count, strokes.data(), chart.high.data(), chart.low.data(), chart.close[0]);
        StrokeVerticesAtPriceBars(count, moved.data(), chart.high.data(), chart.low.data(),
                                  chart.close[0]);
        StrokePriceBars(count, priceBars.data(), chart.high.data(), chart.low.data());
        SegmentVertices(count, segments.data(), strokes.data());
        SegmentVertices(count, movedSegments.data(), moved.data());
        std::vector<float> expected(n, 0.0f);
        for (std::size_t b = 0; b < n; ++b) {
            if (segments[b] != 0.0f) expected[static_cast<std::size_t>(priceBars[b])] = segments[b];
        }
        const std::string d = harness::FirstDifference("segment vertices", movedSegments, expected);
        ASSERT_TRUE(d.empty()) << c.name << ": " << d;
    }
}

}  // namespace
}  // namespace swingkit::test

// SelectStrokeVertices on prepared merged bars, in every implementation, and
// what formula 1 must give on any chart. Formula-level examples live in the
// case file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "harness/reference/merge_bars.h"
#include "harness/reference/stroke_vertices.h"
#include "harness/vertex_kinds.h"
#include "step_implementations.h"

namespace swingkit::test {
namespace {

using reference::MergeBars;
using reference::MergedBar;

using harness::BitsOf;
using harness::FloatOf;

using harness::kGuardBits;

// A merged bar covering `bars` consecutive bars.
struct BarRun {
    float high;
    float low;
    int32_t bars = 1;
};

// Lays the runs end to end from bar 0.
std::vector<MergedBar> Tile(const std::vector<BarRun>& runs) {
    std::vector<MergedBar> merged;
    int32_t bar = 0;
    for (const BarRun& r : runs) {
        merged.push_back(MergedBar{bar, bar + r.bars - 1, r.high, r.low});
        bar += r.bars;
    }
    return merged;
}

struct Vertex {
    int32_t bar;
    float price;
};

// `out` after the selection of `steps` over the runs, with a guard value
// after the last bar that must survive.
std::vector<float> Select(const StepImplementation& steps, const std::vector<BarRun>& runs) {
    const std::vector<MergedBar> merged = Tile(runs);
    const std::size_t bars = static_cast<std::size_t>(merged.back().endBar + 1);
    std::vector<float> out(bars + 1, 0.0f);
    out[bars] = FloatOf(kGuardBits);
    steps.selectStrokeVertices(merged.data(), static_cast<int32_t>(merged.size()), out.data(),
                               nullptr);
    return out;
}

// Every bar holds +0 but the listed vertices; the guard is untouched.
void ExpectVertices(const std::vector<float>& out, const std::vector<Vertex>& vertices,
                    const std::string& what) {
    std::vector<float> want(out.size() - 1, 0.0f);
    for (const Vertex& v : vertices) want[static_cast<std::size_t>(v.bar)] = v.price;
    for (std::size_t b = 0; b < want.size(); ++b) {
        EXPECT_EQ(BitsOf(out[b]), BitsOf(want[b]))
            << what << ", bar " << b << ": got " << harness::DescribeFloat(out[b]);
    }
    EXPECT_EQ(BitsOf(out.back()), kGuardBits) << what << ": wrote past the last bar";
}

struct SelectCase {
    const char* name;
    std::vector<BarRun> runs;  // (high, low, bars)
    std::vector<Vertex> vertices;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class SelectStrokeVerticesTest : public StepTest<SelectCase> {};

TEST_P(SelectStrokeVerticesTest, WritesTheAcceptedVertices) {
    ExpectVertices(Select(Steps(), Case().runs), Case().vertices, Case().name);
}

// Runs are written {high, low, bars}; positions count merged bars from 0.
INSTANTIATE_TEST_SUITE_P(
    TurningPoints, SelectStrokeVerticesTest,
    InEveryImplementation(::testing::Values(
        SelectCase{"OneMergedBar", {{2, 1, 3}}, {}},
        SelectCase{"TwoMergedBars", {{2, 1, 2}, {4, 3, 2}}, {}},
        // Top at position 1, whose run covers bars 1 to 3: the high stands
        // at bar 3.
        SelectCase{"TopStandsAtTheLastBarOfItsRun", {{1, 0}, {3, 2, 3}, {2, 1}}, {{3, 3}}},
        SelectCase{"BottomStandsAtTheLastBarOfItsRun", {{4, 3}, {2, 1, 2}, {3, 2, 2}}, {{2, 1}}},
        // Each needs all four comparisons strict.
        SelectCase{"EqualHighOnTheRightIsNoTop", {{1, 0}, {3, 2}, {3, 1}}, {}},
        SelectCase{"EqualLowOnTheLeftIsNoBottom", {{4, 1}, {2, 1}, {3, 2}}, {}},
        SelectCase{"HigherHighWithLowerLowIsNoTop", {{1, 0}, {3, 1}, {2, 1.5f}}, {}},

        // Opposite kind: distance in merged bars d from the last vertex.
        // Top at position 1, bottom at position 2: d = 1.
        SelectCase{"OppositeOneMergedBarAwayRejected", {{1, 0}, {5, 4}, {2, 1}, {3, 2}}, {{1, 5}}},
        // Bottom at position 3, d = 2, although the runs span 14 bars.
        SelectCase{"OppositeTwoMergedBarsAwayRejected",
                   {{1, 0}, {5, 4, 5}, {3, 2, 5}, {2, 1, 5}, {3, 2}},
                   {{5, 5}}},
        // Top at position 1 (bar 1), bottom at position 4 (bar 4): d = 3,
        // bars 1 to 4 span 3.
        SelectCase{"ThreeMergedBarsSpanningThreeBarsRejected",
                   {{1, 0}, {5, 4}, {4, 3}, {3, 2}, {2, 1}, {3, 2}},
                   {{1, 5}}},
        // The same with one run two bars wide: from the first bar of the
        // top's run to the bottom's bar 5 the span is 4.
        SelectCase{"ThreeMergedBarsWideVertexRunAccepted",
                   {{1, 0}, {5, 4, 2}, {4, 3}, {3, 2}, {2, 1}, {3, 2}},
                   {{2, 5}, {5, 1}}},
        SelectCase{"ThreeMergedBarsWideRunBetweenAccepted",
                   {{1, 0}, {5, 4}, {4, 3, 2}, {3, 2}, {2, 1}, {3, 2}},
                   {{1, 5}, {5, 1}}},
        SelectCase{"ThreeMergedBarsWideCandidateRunAccepted",
                   {{1, 0}, {5, 4}, {4, 3}, {3, 2}, {2, 1, 2}, {3, 2}},
                   {{1, 5}, {5, 1}}},
        // Run 0 two bars wide moves both vertices on by one bar: the span
        // from bar 2 to bar 5 stays 3.
        SelectCase{"ThreeMergedBarsWideRunBeforeTheVertexRejected",
                   {{1, 0, 2}, {5, 4}, {4, 3}, {3, 2}, {2, 1}, {3, 2}},
                   {{2, 5}}},
        // Bottom at position 1 (bars 1 and 2), top at position 4 (bar 5).
        SelectCase{"TopThreeMergedBarsAfterABottomSpanningFourAccepted",
                   {{5, 4}, {2, 1, 2}, {3, 2}, {4, 3}, {5, 4}, {4, 3}},
                   {{2, 1}, {5, 5}}},
        SelectCase{"OppositeFourMergedBarsAwayAccepted",
                   {{1, 0}, {5, 4}, {4, 3}, {3, 2}, {2.5f, 1.5f}, {2, 1}, {3, 2}},
                   {{1, 5}, {5, 1}}},
        // Bottom 4 at position 1; positions 3 and 4 share their high, so
        // neither is a bottom; top 2 at position 5 (d = 4) is taken although
        // it lies below the bottom.
        SelectCase{"OppositeNeedsNoPriceComparison",
                   {{6, 5}, {5, 4}, {6, 5}, {1, 0.5f}, {1, 0.75f}, {2, 1.5f}, {1.8f, 1}},
                   {{1, 4}, {5, 2}}},
        // Top at 1; bottom at 3 rejected (d = 2); top at 4 lower, ignored;
        // bottom at 5 is measured from position 1 (d = 4), not from 3 or 4.
        SelectCase{"IgnoredTurningPointsLeaveTheReference",
                   {{1, 0}, {5, 4}, {4, 3}, {3, 2}, {4, 3}, {2, 1}, {3, 2}},
                   {{1, 5}, {5, 1}}},

        // Same kind again, no accepted vertex between (the bottoms and tops
        // at positions 2 and 4 are one merged bar away and rejected).
        SelectCase{
            "EqualTopMovesToTheLaterBar", {{1, 0}, {5, 4}, {4, 3}, {5, 4.5f}, {4, 3}}, {{3, 5}}},
        SelectCase{
            "HigherTopMovesToTheLaterBar", {{1, 0}, {5, 4}, {4, 3}, {6, 4.5f}, {4, 3}}, {{3, 6}}},
        SelectCase{"LowerTopIgnored", {{1, 0}, {5, 4}, {4, 3}, {4.75f, 3.5f}, {4, 3}}, {{1, 5}}},
        // Top 4.8 at position 5 is above the ignored 4.5 at position 3, but
        // below the vertex 5.
        SelectCase{"TopComparedWithTheVertexNotTheIgnoredTop",
                   {{1, 0}, {5, 4}, {4, 3}, {4.5f, 3.5f}, {4, 3}, {4.8f, 3.6f}, {4, 3}},
                   {{1, 5}}},
        SelectCase{
            "EqualBottomMovesToTheLaterBar", {{5, 4}, {2, 1}, {3, 2}, {2.5f, 1}, {3, 2}}, {{3, 1}}},
        SelectCase{"LowerBottomMovesToTheLaterBar",
                   {{5, 4}, {2, 1}, {3, 2}, {2, 0.5f}, {3, 2}},
                   {{3, 0.5f}}},
        SelectCase{"HigherBottomIgnored", {{5, 4}, {2, 1}, {3, 2}, {2.5f, 1.5f}, {3, 2}}, {{1, 1}}},
        // Top 5 at bar 1, bottom 1 at bar 5 (d = 4), top at bar 6 rejected,
        // lower bottom at bars 7 and 8 replaces bar 5 and stands at bar 8.
        SelectCase{
            "ReplacementKeepsTheVertexBefore",
            {{1, 0}, {5, 4}, {4, 3}, {3, 2}, {2.5f, 1.5f}, {2, 1}, {3, 2}, {1.5f, 0.5f, 2}, {3, 2}},
            {{1, 5}, {8, 0.5f}}})),
    StepCaseName());

// A NaN in any price of the three merged bars makes the middle one no
// turning point; without it the middle one is a top (a bottom).
class SelectStrokeVerticesNaN : public ::testing::TestWithParam<StepImplementation> {};

TEST_P(SelectStrokeVerticesNaN, NaNPricesMakeNoTurningPoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* shape;
        std::vector<BarRun> runs;
        Vertex vertex;
    } shapes[] = {
        {"top", {{1, 0}, {3, 2}, {2, 1}}, {1, 3}},
        {"bottom", {{3, 2}, {1, 0.5f}, {2, 1}}, {1, 0.5f}},
    };
    for (const auto& s : shapes) {
        ExpectVertices(Select(GetParam(), s.runs), {s.vertex},
                       std::string(s.shape) + " without NaN");
        for (std::size_t q = 0; q < 3; ++q) {
            for (const bool inHigh : {true, false}) {
                std::vector<BarRun> runs = s.runs;
                (inHigh ? runs[q].high : runs[q].low) = nan;
                ExpectVertices(Select(GetParam(), runs), {},
                               std::string(s.shape) + " with a NaN " + (inHigh ? "high" : "low") +
                                   " at position " + std::to_string(q));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SelectStrokeVerticesNaN,
                         ::testing::ValuesIn(StepImplementations()), StepImplementationName());

// What formula 1 must give on any chart. The runs come from MergeBars; a
// vertex stands at the last bar of a run and is a top when its price is the
// run's high, a bottom when it is the low (a run with high equal to low is
// told by the run before it, which a top lies above); the kinds the formula
// reports must say the same, and None wherever no vertex stands.
TEST(StrokeVerticesRandom, AlternatingVerticesAtRunEndsWithTheirRunsPrices) {
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        const harness::Chart chart = harness::MakeRandomChart(seed);
        const std::size_t count = chart.high.size();
        const auto n = static_cast<int32_t>(count);
        std::vector<float> out(count, FloatOf(0xFFC00000u));  // cleared by the formula
        std::vector<VertexKind> kinds(count, static_cast<VertexKind>(harness::kGuardInt));
        StrokeVertices(n, out.data(), chart.high.data(), chart.low.data(), chart.close[0],
                       kinds.data());
        EXPECT_EQ(kinds[0], VertexKind::None) << "seed " << seed << ": bar 0 holds the first close";

        ASSERT_EQ(BitsOf(out[0]), BitsOf(chart.close[0])) << "seed " << seed;

        std::vector<MergedBar> merged(count);
        const int32_t mergedCount =
            MergeBars(n, chart.high.data(), chart.low.data(), merged.data());
        std::vector<int32_t> runAtEnd(count, -1);  // merged position by its run's last bar
        for (int32_t q = 0; q < mergedCount; ++q) {
            runAtEnd[static_cast<std::size_t>(merged[static_cast<std::size_t>(q)].endBar)] = q;
        }

        int32_t lastKind = 0;
        int32_t lastPos = -1;
        for (std::size_t b = 1; b < count; ++b) {
            const uint32_t bits = BitsOf(out[b]);
            const std::string where = "seed " + std::to_string(seed) + ", bar " + std::to_string(b);
            if (bits == 0) {  // random prices are all positive
                EXPECT_EQ(kinds[b], VertexKind::None) << where;
                continue;
            }
            const int32_t q = runAtEnd[b];
            ASSERT_GE(q, 1) << where << ": vertex not at the last bar of an inner run";
            ASSERT_LE(q, mergedCount - 2) << where << ": vertex on the last run";
            const MergedBar& run = merged[static_cast<std::size_t>(q)];
            const MergedBar& before = merged[static_cast<std::size_t>(q - 1)];
            const MergedBar& after = merged[static_cast<std::size_t>(q + 1)];
            for (const MergedBar* m : {&before, &run, &after}) {
                EXPECT_FALSE(std::isnan(m->high) || std::isnan(m->low))
                    << where << ": NaN next to a vertex";
            }

            const bool isHigh = bits == BitsOf(run.high);
            const bool isLow = bits == BitsOf(run.low);
            ASSERT_TRUE(isHigh || isLow) << where << ": " << harness::DescribeFloat(out[b])
                                         << " is neither the high nor the low of its run";
            const int32_t kind = isHigh && (!isLow || run.high > before.high) ? 1 : 2;

            bool fromItsRun = false;
            for (int32_t i = run.startBar; i <= run.endBar; ++i) {
                const float price = kind == 1 ? chart.high[static_cast<std::size_t>(i)]
                                              : chart.low[static_cast<std::size_t>(i)];
                fromItsRun = fromItsRun || BitsOf(price) == bits;
            }
            EXPECT_TRUE(fromItsRun) << where << ": price of no bar of its run";
            EXPECT_EQ(static_cast<int32_t>(kinds[b]), kind) << where << ": reported kind";

            if (lastKind != 0) {
                EXPECT_NE(kind, lastKind)
                    << where << ": two " << (kind == 1 ? "tops" : "bottoms") << " in a row";
                const int32_t d = q - lastPos;
                const int32_t span =
                    run.endBar - merged[static_cast<std::size_t>(lastPos)].startBar;
                EXPECT_TRUE(d >= 4 || (d == 3 && span >= 4))
                    << where << ": " << d << " merged bars, " << span
                    << " bars after the last vertex";
            }
            lastKind = kind;
            lastPos = q;
        }
    }
}

}  // namespace
}  // namespace swingkit::test

namespace swingkit::test {
namespace {

// A vertex's price bar (formula 11): the first bar of its merged run whose
// high (a top) or low (a bottom) equals its price. Each row is a run of
// bars start .. last over `prices` (both the highs and the lows), the
// price, and the bar it must be found at, as formula 11 finds it and by the
// plain search.
struct PriceBarCase {
    const char* name;
    std::vector<float> prices;
    int32_t start;
    int32_t last;
    float price;
    int32_t expected;
};

void PrintTo(const PriceBarCase& c, std::ostream* os) { *os << c.name; }

class PriceBarTest : public ::testing::TestWithParam<PriceBarCase> {};

TEST_P(PriceBarTest, FirstBarOfTheRunWithThePrice) {
    const PriceBarCase& c = GetParam();
    for (const VertexKind kind : {VertexKind::Top, VertexKind::Bottom}) {
        // The other series holds a price everywhere, which must not be read.
        const std::vector<float> other(c.prices.size(), c.price);
        const float* high = kind == VertexKind::Top ? c.prices.data() : other.data();
        const float* low = kind == VertexKind::Top ? other.data() : c.prices.data();
        const PriceBars bars = PriceBarsOf(kind, c.start, c.last, c.price, high, low);
        EXPECT_EQ(bars.plain, c.expected)
            << "plain search, " << (kind == VertexKind::Top ? "top" : "bottom");
        EXPECT_EQ(bars.found, c.expected) << (kind == VertexKind::Top ? "top" : "bottom");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PriceBarTest,
    ::testing::Values(
        PriceBarCase{"one_bar", {1, 2, 3, 9, 4}, 3, 3, 9, 3},
        PriceBarCase{"at_the_last_bar", {1, 2, 3, 4, 9}, 2, 4, 9, 4},
        PriceBarCase{"at_the_first_bar_of_three", {1, 9, 2, 3}, 1, 3, 9, 1},
        // The same price before the run is not its bar.
        PriceBarCase{"same_price_before_the_run", {9, 9, 9, 1, 9, 2}, 3, 5, 9, 4},
        PriceBarCase{"first_of_equal_prices", {1, 2, 9, 9, 9, 3}, 1, 5, 9, 2},
        PriceBarCase{"zeros_of_either_sign_are_equal", {1, 2, 0.0f, -0.0f, 3}, 1, 4, -0.0f, 2},
        PriceBarCase{"nan_before_the_price", {1, harness::kNaN, harness::kNaN, 9, 2}, 1, 4, 9, 3},
        PriceBarCase{"run_from_bar_0", {9, 1, 2}, 0, 2, 9, 0},
        PriceBarCase{"run_at_bar_0_alone", {9, 1}, 0, 0, 9, 0},
        PriceBarCase{"run_ending_at_bar_2", {1, 9, 3, 5}, 0, 2, 9, 1},
        PriceBarCase{"run_ending_at_bar_3", {1, 2, 3, 9, 5}, 0, 3, 9, 3},
        // Runs longer than four bars: in each group of four and at the end.
        PriceBarCase{"five_bars_price_first", {0, 9, 1, 1, 1, 1, 0}, 1, 5, 9, 1},
        PriceBarCase{"five_bars_price_last", {0, 1, 1, 1, 1, 9, 0}, 1, 5, 9, 5},
        PriceBarCase{
            "eight_bars_price_in_the_second_four", {0, 1, 1, 1, 1, 1, 9, 1, 9, 0}, 1, 8, 9, 6},
        PriceBarCase{"nine_bars_price_at_the_last", {0, 1, 1, 1, 1, 1, 1, 1, 1, 9}, 1, 9, 9, 9},
        PriceBarCase{
            "eleven_bars_price_in_the_overlap", {0, 1, 1, 1, 1, 1, 1, 1, 1, 9, 1, 9}, 1, 11, 9, 9}),
    [](const ::testing::TestParamInfo<PriceBarCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace swingkit::test

// MergeBars: the runs of bars that lie inside one another, record by record,
// and what every merge of a random chart must keep, in every implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "harness/reference/merge_bars.h"
#include "step_implementations.h"

namespace swingkit::test {
namespace {

using reference::MergedBar;

using harness::BitsOf;
using harness::FloatOf;

using harness::kNaN;
const float kNaNPayload = FloatOf(0x7FC12345);
constexpr uint32_t kUnwrittenBits = 0x7FA5A5A5u;  // a NaN the merge never copies

struct Bar {
    float high;
    float low;
};

struct MergeCase {
    const char* name;
    std::vector<Bar> bars;
    std::vector<MergedBar> expected;  // every merged bar written, in order
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeBarsTest : public StepTest<MergeCase> {};

TEST_P(MergeBarsTest, WritesEveryRun) {
    const MergeCase& c = Case();
    const auto count = static_cast<int32_t>(c.bars.size());
    std::vector<float> highs, lows;
    for (const Bar& bar : c.bars) {
        highs.push_back(bar.high);
        lows.push_back(bar.low);
    }
    // One record past `count` must stay as it was.
    const MergedBar unwritten{-7, -7, FloatOf(kUnwrittenBits), FloatOf(kUnwrittenBits)};
    std::vector<MergedBar> merged(c.bars.size() + 1, unwritten);

    const int32_t mergedCount = Steps().mergeBars(count, highs.data(), lows.data(), merged.data());

    ASSERT_EQ(mergedCount, static_cast<int32_t>(c.expected.size()));
    for (std::size_t q = 0; q < c.expected.size(); ++q) {
        const MergedBar& got = merged[q];
        const MergedBar& want = c.expected[q];
        EXPECT_EQ(got.startBar, want.startBar) << "position " << q;
        EXPECT_EQ(got.endBar, want.endBar) << "position " << q;
        EXPECT_EQ(BitsOf(got.high), BitsOf(want.high))
            << "position " << q << ": high " << harness::DescribeFloat(got.high);
        EXPECT_EQ(BitsOf(got.low), BitsOf(want.low))
            << "position " << q << ": low " << harness::DescribeFloat(got.low);
    }
    const MergedBar& past = merged.back();
    EXPECT_TRUE(past.startBar == -7 && past.endBar == -7 && BitsOf(past.high) == kUnwrittenBits &&
                BitsOf(past.low) == kUnwrittenBits)
        << "record past count written";
}

// Bars are (high, low); records are {startBar, endBar, high, low}.
INSTANTIATE_TEST_SUITE_P(
    Runs, MergeBarsTest,
    InEveryImplementation(::testing::Values(
        MergeCase{"CountOne", {{3.5f, 2.5f}}, {{0, 0, 3.5f, 2.5f}}},
        MergeCase{"AllBarsEqual", {{5, 4}, {5, 4}, {5, 4}, {5, 4}}, {{0, 3, 5, 4}}},
        // A single run has direction none: it keeps bar 0's prices although
        // bar 1 sticks out on both sides.
        MergeCase{"FirstRunKeepsBarZeroWhenContained", {{10, 9}, {11, 8}}, {{0, 1, 10, 9}}},
        MergeCase{"EqualHighThenEqualLowMerge", {{10, 9}, {10, 8}, {10.5f, 9}}, {{0, 2, 10, 9}}},
        // Inside on the high, level with the run on the low: inside (>= on both
        // sides), so it merges.
        MergeCase{"InsideBarSharingTheLow", {{10, 8}, {9, 8}}, {{0, 1, 10, 8}}},
        MergeCase{"InsideBarSharingTheHigh", {{10, 8}, {10, 9}}, {{0, 1, 10, 8}}},
        // Second run rose from the first: inside bar lifts the low only.
        MergeCase{"InsideBarDirectionUp",
                  {{10, 9}, {12, 11}, {11.5f, 11.5f}},
                  {{0, 0, 10, 9}, {1, 2, 12, 11.5f}}},
        // Up and containing: the higher high is taken, the lower low is not.
        MergeCase{"ContainingBarDirectionUp",
                  {{10, 9}, {12, 11}, {12.5f, 10.5f}},
                  {{0, 0, 10, 9}, {1, 2, 12.5f, 11}}},
        // Second run fell from the first: containing bar lowers the low only.
        MergeCase{"ContainingBarDirectionDown",
                  {{10, 9}, {8, 7}, {8.5f, 6}},
                  {{0, 0, 10, 9}, {1, 2, 8, 6}}},
        // Down and inside: the lower high is taken, the higher low is not.
        MergeCase{"InsideBarDirectionDown",
                  {{10, 9}, {8, 7}, {7.5f, 7.25f}},
                  {{0, 0, 10, 9}, {1, 2, 7.5f, 7}}},
        // Runs 1 and 2 rose, run 3 fell from run 2: bar 3 merges downward,
        // the up of the earlier runs is not carried over.
        MergeCase{"DirectionFromTheLastTwoRunsOnly",
                  {{10, 9}, {12, 11}, {11, 10}, {10.5f, 10.25f}},
                  {{0, 0, 10, 9}, {1, 1, 12, 11}, {2, 3, 10.5f, 10}}},
        // Run 1 is (+0, -0); bar 2 (-0, +0) ties in both prices. Neither
        // direction replaces a tie: the stored zeros keep their signs.
        MergeCase{"TieKeepsStoredZerosUp",
                  {{-2, -3}, {0.0f, -0.0f}, {-0.0f, 0.0f}},
                  {{0, 0, -2, -3}, {1, 2, 0.0f, -0.0f}}},
        MergeCase{"TieKeepsStoredZerosDown",
                  {{3, 2}, {0.0f, -0.0f}, {-0.0f, 0.0f}},
                  {{0, 0, 3, 2}, {1, 2, 0.0f, -0.0f}}},
        // Bar 1 would lie inside bar 0; with a NaN high it stands alone, and
        // bar 2 (equal to bar 0) cannot merge into it either.
        MergeCase{"NaNHighStandsAlone",
                  {{10, 9}, {kNaNPayload, 9.5f}, {10, 9}, {10, 9}},
                  {{0, 0, 10, 9}, {1, 1, kNaNPayload, 9.5f}, {2, 3, 10, 9}}},
        MergeCase{"NaNLowAtBarZeroStandsAlone",
                  {{10, kNaN}, {9.5f, 9.25f}, {9.5f, 9.25f}},
                  {{0, 0, 10, kNaN}, {1, 2, 9.5f, 9.25f}}},
        MergeCase{"NaNAtTheLastBarStandsAlone",
                  {{10, 9}, {10, 9}, {9.75f, kNaN}},
                  {{0, 1, 10, 9}, {2, 2, 9.75f, kNaN}}},
        // At bar 2, run 1 {NaN, 5} against run 0 gives down (11 >= 5). From
        // bar 3 on, run 2 against {NaN, 5}: up fails on the NaN, 5 >= 9
        // fails, so direction none, not the down of before: run 2 keeps
        // (10, 9) while a containing bar and an inside bar merge into it.
        MergeCase{"NaNHighBeforeTheRunMakesDirectionNone",
                  {{12, 11}, {kNaN, 5}, {10, 9}, {11, 8}, {9.5f, 9.25f}},
                  {{0, 0, 12, 11}, {1, 1, kNaN, 5}, {2, 4, 10, 9}}},
        // At bar 2, run 1 {12, NaN} against run 0 gives up (12 >= 8). At bar
        // 3, 10 >= 12 fails and the NaN low fails: direction none, so the
        // containing bar's high 10.5 is not taken.
        MergeCase{"NaNLowBeforeTheRunMakesDirectionNone",
                  {{8, 7}, {12, kNaN}, {10, 9}, {10.5f, 8.5f}},
                  {{0, 0, 8, 7}, {1, 1, 12, kNaN}, {2, 3, 10, 9}}},
        // Bar 1 ties the high of bar 0 but cannot merge (NaN low). Up is
        // tested with >=, so the equal high gives up: the inside bar lifts
        // the low.
        MergeCase{"EqualHighToTheRunBeforeGivesUp",
                  {{10, kNaN}, {10, 8}, {9.5f, 8.5f}},
                  {{0, 0, 10, kNaN}, {1, 2, 10, 8.5f}}},
        // Up fails on the NaN high; down is tested with >=, so the equal low
        // gives down: the inside bar lowers the high.
        MergeCase{"EqualLowToTheRunBeforeGivesDown",
                  {{kNaN, 8}, {9, 8}, {8.75f, 8.25f}},
                  {{0, 0, kNaN, 8}, {1, 2, 8.75f, 8}}})),
    StepCaseName());

bool HasNaN(const MergedBar& m) { return std::isnan(m.high) || std::isnan(m.low); }

// Over random charts: the runs tile the bars, each price is the stored price
// of one of the run's own bars, and a run without NaN lies strictly above or
// strictly below the NaN-free run before it, in high and low alike.
class MergeBarsRandom : public ::testing::TestWithParam<StepImplementation> {};

TEST_P(MergeBarsRandom, RunsTileTheBarsAndStepStrictly) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        const harness::Chart chart = harness::MakeRandomChart(seed);
        const auto count = static_cast<int32_t>(chart.high.size());
        std::vector<MergedBar> merged(chart.high.size());
        const int32_t mergedCount =
            GetParam().mergeBars(count, chart.high.data(), chart.low.data(), merged.data());
        ASSERT_GE(mergedCount, 1) << "seed " << seed;
        ASSERT_LE(mergedCount, count) << "seed " << seed;

        int32_t nextBar = 0;
        for (int32_t q = 0; q < mergedCount; ++q) {
            const MergedBar& m = merged[static_cast<std::size_t>(q)];
            ASSERT_EQ(m.startBar, nextBar) << "seed " << seed << ", position " << q;
            ASSERT_LE(m.startBar, m.endBar) << "seed " << seed << ", position " << q;
            nextBar = m.endBar + 1;

            bool highFound = false, lowFound = false;
            for (int32_t b = m.startBar; b <= m.endBar; ++b) {
                highFound =
                    highFound || BitsOf(chart.high[static_cast<std::size_t>(b)]) == BitsOf(m.high);
                lowFound =
                    lowFound || BitsOf(chart.low[static_cast<std::size_t>(b)]) == BitsOf(m.low);
            }
            EXPECT_TRUE(highFound)
                << "seed " << seed << ", position " << q << ": high not of its run";
            EXPECT_TRUE(lowFound) << "seed " << seed << ", position " << q
                                  << ": low not of its run";

            if (q == 0) continue;
            const MergedBar& before = merged[static_cast<std::size_t>(q - 1)];
            if (HasNaN(m) || HasNaN(before)) continue;
            const bool above = m.high > before.high && m.low > before.low;
            const bool below = m.high < before.high && m.low < before.low;
            EXPECT_TRUE(above || below) << "seed " << seed << ", position " << q;
        }
        EXPECT_EQ(nextBar, count) << "seed " << seed << ": runs do not end at the last bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, MergeBarsRandom, ::testing::ValuesIn(StepImplementations()),
                         StepImplementationName());

}  // namespace
}  // namespace swingkit::test

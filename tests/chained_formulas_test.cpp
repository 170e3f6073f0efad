// One 39-bar zig-zag chart through the formulas in the order the terminal
// chains them: formula 1 on the bars, formulas 2 and 3 on formula 1's output;
// and its merged bars in every implementation of the merge.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/float_bits.h"
#include "harness/reference/merge_bars.h"
#include "harness/vertex_kinds.h"
#include "step_implementations.h"

namespace swingkit::test {
namespace {

using reference::MergedBar;

using harness::BitsOf;
using harness::FloatOf;

// A zig-zag with tops at bars 4, 12, 20, 28, 36 and bottoms at 8, 16, 24, 32.
// Every bar but 1, 2 and 26 is one price unit tall (low = high - 1), and
// between two turns the highs move one way in equal steps (the legs to bars
// 4 and 28 apart), so each bar is strictly above or below the one before in
// high and low alike, and only the turns are turning points. Two inside bars,
// both in rising legs, so merged with direction up:
//   bar 2 (12.25, 11.5) inside bar 1 (12.5, 11): run {1, 2, 12.5, 11.5};
//   bar 26 (11.25, 10.75) inside bar 25 (11.5, 10.5): run {25, 26, 11.5, 10.75}.
// That leaves 37 merged bars: bar b stands at position b - 1 for b in 3..25
// and at b - 2 from bar 27 on. The turns lie at positions 3, 7, 11, 15, 19,
// 23, 26, 30, 34: four apart, except bottom 24 to top 28, three apart but
// spanning bars 24 to 28.
// Turn prices (a top's high, a bottom's low):
//   bar   4   8  12  16  20  24  28  32  36
//   price 15  11  17  12  16   9  14  10  13
// With the close of bar 0 (10.5) at bar 0 these are ten vertices, nine
// strokes. They are chosen for the segment formula: the top 17 at bar 12 is
// at least the tops 15 and 16 two vertices away and the bottom 12 that ends
// its stroke is not above the top 15 before (written at once); the bottom 12
// at bar 16 is above the bottom 11 at bar 8 and the top 16 at bar 20 below 17
// (neither is a segment vertex); the bottom 9 at bar 24 is at most the
// bottoms 12 and 10 two vertices away and the top 14 that ends its stroke is
// not below the bottom 12 before (written at once). Closes are the midpoints
// of the bars; only bar 0's is read.
struct ZigZagChart {
    std::vector<float> high, low, close;
};

ZigZagChart MakeZigZagChart() {
    const float bars[39][2] = {
        {11, 10},         {12.5f, 11},      {12.25f, 11.5f},  {13.75f, 12.75f}, {15, 14},  // 0-4
        {14.25f, 13.25f}, {13.5f, 12.5f},   {12.75f, 11.75f}, {12, 11},                    // 5-8
        {13.25f, 12.25f}, {14.5f, 13.5f},   {15.75f, 14.75f}, {17, 16},                    // 9-12
        {16, 15},         {15, 14},         {14, 13},         {13, 12},                    // 13-16
        {13.75f, 12.75f}, {14.5f, 13.5f},   {15.25f, 14.25f}, {16, 15},                    // 17-20
        {14.5f, 13.5f},   {13, 12},         {11.5f, 10.5f},   {10, 9},                     // 21-24
        {11.5f, 10.5f},   {11.25f, 10.75f}, {12.75f, 11.75f}, {14, 13},                    // 25-28
        {13.25f, 12.25f}, {12.5f, 11.5f},   {11.75f, 10.75f}, {11, 10},                    // 29-32
        {11.5f, 10.5f},   {12, 11},         {12.5f, 11.5f},   {13, 12},                    // 33-36
        {12.25f, 11.25f}, {11.5f, 10.5f},                                                  // 37-38
    };
    ZigZagChart chart;
    for (const auto& bar : bars) {
        chart.high.push_back(bar[0]);
        chart.low.push_back(bar[1]);
        chart.close.push_back((bar[0] + bar[1]) / 2);  // exact: quarters and halves
    }
    return chart;
}

constexpr int32_t kBars = 39;

void ExpectSameBits(const std::vector<float>& got, const std::vector<float>& want) {
    for (const std::string& d : harness::BitDifferences("out", got, want, want.size())) {
        ADD_FAILURE() << d;
    }
}

// Formula 1's output: close of bar 0, then the nine turns.
std::vector<float> StrokeVertexSeries(const ZigZagChart& chart,
                                      std::vector<VertexKind>* kinds = nullptr) {
    std::vector<float> out(kBars, -1.0f);
    if (kinds != nullptr) kinds->assign(kBars, VertexKind::Top);
    StrokeVertices(kBars, out.data(), chart.high.data(), chart.low.data(), chart.close[0],
                   kinds != nullptr ? kinds->data() : nullptr);
    return out;
}

class ZigZagMerge : public ::testing::TestWithParam<StepImplementation> {};

TEST_P(ZigZagMerge, InsideBarsTwoAndTwentySixMergeLeavingThirtySevenRuns) {
    const ZigZagChart chart = MakeZigZagChart();
    std::vector<MergedBar> merged(kBars);
    ASSERT_EQ(GetParam().mergeBars(kBars, chart.high.data(), chart.low.data(), merged.data()), 37);
    for (int32_t q = 0; q < 37; ++q) {
        const MergedBar& m = merged[static_cast<std::size_t>(q)];
        const int32_t first = q <= 1 ? q : q <= 24 ? q + 1 : q + 2;
        if (q == 1 || q == 24) {
            // Up: the run keeps its first bar's high and takes the inside
            // bar's higher low.
            EXPECT_EQ(m.startBar, first);
            EXPECT_EQ(m.endBar, first + 1);
            EXPECT_EQ(BitsOf(m.high), BitsOf(chart.high[static_cast<std::size_t>(first)])) << q;
            EXPECT_EQ(BitsOf(m.low), BitsOf(chart.low[static_cast<std::size_t>(first + 1)])) << q;
        } else {
            EXPECT_EQ(m.startBar, first);
            EXPECT_EQ(m.endBar, first);
            EXPECT_EQ(BitsOf(m.high), BitsOf(chart.high[static_cast<std::size_t>(first)])) << q;
            EXPECT_EQ(BitsOf(m.low), BitsOf(chart.low[static_cast<std::size_t>(first)])) << q;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ZigZagMerge, ::testing::ValuesIn(StepImplementations()),
                         StepImplementationName());

TEST(ChainedFormulas, StrokeVerticesAtTheNineTurns) {
    std::vector<float> want(kBars, 0.0f);
    want[0] = 10.5f;  // close of bar 0
    const struct {
        int32_t bar;
        float price;
    } turns[] = {{4, 15}, {8, 11},  {12, 17}, {16, 12}, {20, 16},
                 {24, 9}, {28, 14}, {32, 10}, {36, 13}};
    // Tops at bars 4, 12, 20, 28, 36; bottoms between; no kind elsewhere.
    std::vector<VertexKind> wantKinds(kBars, VertexKind::None);
    for (const auto& t : turns) {
        want[static_cast<std::size_t>(t.bar)] = t.price;
        wantKinds[static_cast<std::size_t>(t.bar)] =
            t.bar % 8 == 4 ? VertexKind::Top : VertexKind::Bottom;
    }
    std::vector<VertexKind> kinds;
    ExpectSameBits(StrokeVertexSeries(MakeZigZagChart(), &kinds), want);
    EXPECT_EQ(kinds, wantKinds);
    ExpectSameBits(StrokeVertexSeries(MakeZigZagChart()), want);  // the same without kinds
}

TEST(ChainedFormulas, VertexLineDrawsTheZigZagFromBarZeroToBarThirtySix) {
    const std::vector<float> vertices = StrokeVertexSeries(MakeZigZagChart());
    std::vector<float> line(kBars, -1.0f);
    VertexLine(kBars, line.data(), vertices.data());
    // Every step is a multiple of 1/8 (1.125, -1, 1.5, -1.25, 1, -1.75,
    // 1.25, -1, 0.75), so the line is exact; bars 37 and 38 keep -1.
    const std::vector<float> want = {
        10.5f, 11.625f, 12.75f, 13.875f,  // 0-3
        15,    14,      13,     12,       // 4-7
        11,    12.5f,   14,     15.5f,    // 8-11
        17,    15.75f,  14.5f,  13.25f,   // 12-15
        12,    13,      14,     15,       // 16-19
        16,    14.25f,  12.5f,  10.75f,   // 20-23
        9,     10.25f,  11.5f,  12.75f,   // 24-27
        14,    13,      12,     11,       // 28-31
        10,    10.75f,  11.5f,  12.25f,   // 32-35
        13,    -1,      -1,               // 36-38
    };
    ExpectSameBits(line, want);
}

TEST(ChainedFormulas, SegmentLineFromTheTopAtBarTwelveToTheBottomAtBarTwentyFour) {
    const std::vector<float> vertices = StrokeVertexSeries(MakeZigZagChart());
    std::vector<float> segments(kBars, -1.0f);
    SegmentLine(kBars, segments.data(), vertices.data());
    std::vector<float> want(kBars, 0.0f);
    // Step (9 - 17) / 12 = 0xBF2AAAAB; bar j gets step * (j - 12) + 17, each
    // operation rounded to float on its own.
    const uint32_t between[] = {0x4182AAAB, 0x417AAAAB, 0x41700000, 0x41655555,
                                0x415AAAAA, 0x41500000, 0x41455555, 0x413AAAAA,
                                0x41300000, 0x41255555, 0x411AAAAA};  // bars 13-23
    want[12] = 17;
    for (std::size_t k = 0; k < 11; ++k) want[13 + k] = FloatOf(between[k]);
    want[24] = 9;
    ExpectSameBits(segments, want);
}

// Before the join: the top 17 at bar 12 and the bottom 9 at bar 24, with
// their kinds, and 0 everywhere else.
TEST(ChainedFormulas, SegmentVerticesAreTheTopAtBarTwelveAndTheBottomAtBarTwentyFour) {
    const std::vector<float> vertices = StrokeVertexSeries(MakeZigZagChart());
    std::vector<float> out(kBars, -1.0f);
    std::vector<VertexKind> kinds(kBars, VertexKind::Top);
    SegmentVertices(kBars, out.data(), vertices.data(), kinds.data());
    std::vector<float> want(kBars, 0.0f);
    std::vector<VertexKind> wantKinds(kBars, VertexKind::None);
    want[12] = 17;
    wantKinds[12] = VertexKind::Top;
    want[24] = 9;
    wantKinds[24] = VertexKind::Bottom;
    ExpectSameBits(out, want);
    EXPECT_EQ(kinds, wantKinds);
}

}  // namespace
}  // namespace swingkit::test

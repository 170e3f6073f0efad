// The stroke list built from a vertex series, in every implementation.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "harness/float_bits.h"
#include "harness/reference/stroke_list.h"
#include "step_implementations.h"

namespace swingkit::test {
namespace {

using reference::Stroke;
using reference::StrokeDirection;

using harness::BitsOf;
using harness::FloatOf;

using harness::kInf;
using harness::kNaN;
// This value is subnormal, so a step that flushed subnormals to zero or compared with a small
// tolerance would lose the vertex and fail the row that uses it.
const float kTiny = FloatOf(0x00000001u);  // smallest positive float

// Every record starts as this, so a field the build leaves alone shows.
using harness::kGuardBits;
using harness::kGuardInt;
// The float guards are set and later compared as bit patterns, so the check does not depend on how
// the value compares as a float.
const Stroke kUnset{FloatOf(kGuardBits), FloatOf(kGuardBits),
                    static_cast<StrokeDirection>(kGuardInt), kGuardInt, kGuardInt};

constexpr StrokeDirection kUp = StrokeDirection::Rising;
constexpr StrokeDirection kDown = StrokeDirection::FallingOrFlat;

// One row: a price series with one value per bar, and the list it must give. The build returns n,
// the number of values above zero; n vertices bound n - 1 complete strokes.
struct StrokeListCase {
    const char* name;
    std::vector<float> inA;
    int32_t n;
    std::vector<Stroke> complete;  // entries 0 .. n - 2: low, high, direction, startBar, endBar
    int32_t lastStartBar;          // startBar of entry n - 1 (unused when n is 0)
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in failures
// instead of a dump of its members.
void PrintTo(const StrokeListCase& c, std::ostream* os) { *os << c.name; }

// Leaves startBar out, because the entry of the last vertex has it written while its other four
// fields stay unset. Callers check startBar themselves.
void ExpectUnset(const Stroke& s, const char* what) {
    EXPECT_EQ(BitsOf(s.low), kGuardBits) << what << ": low written";
    EXPECT_EQ(BitsOf(s.high), kGuardBits) << what << ": high written";
    EXPECT_EQ(s.direction, kUnset.direction) << what << ": direction written";
    EXPECT_EQ(s.endBar, kGuardInt) << what << ": endBar written";
}

class BuildStrokeListTest : public StepTest<StrokeListCase> {};

TEST_P(BuildStrokeListTest, FillsOneEntryPerVertex) {
    const StrokeListCase& c = Case();
    // Guards the table itself: the checks below take their loop bounds from both n and complete,
    // so a row where they disagree would test the wrong entries. With n = 4 the row must list
    // three strokes; with n = 0 or 1, none.
    ASSERT_EQ(c.complete.size(), static_cast<std::size_t>(c.n > 0 ? c.n - 1 : 0))
        << "bad table row";
    const std::size_t count = c.inA.size();
    std::vector<Stroke> strokes(count + 1, kUnset);  // one record past count as a guard

    // An assertion, not an expectation, because n is used as an index below and a wrong count
    // would make every later message misleading.
    ASSERT_EQ(Steps().buildStrokeList(static_cast<int32_t>(count), c.inA.data(), strokes.data()),
              c.n);

    // Prices are compared by bits, which tells -0 from +0 and accepts no rounding.
    for (std::size_t k = 0; k < c.complete.size(); ++k) {
        const Stroke& got = strokes[k];
        const Stroke& want = c.complete[k];
        EXPECT_EQ(BitsOf(got.low), BitsOf(want.low)) << "entry " << k << " low";
        EXPECT_EQ(BitsOf(got.high), BitsOf(want.high)) << "entry " << k << " high";
        EXPECT_EQ(got.direction, want.direction) << "entry " << k << " direction";
        EXPECT_EQ(got.startBar, want.startBar) << "entry " << k << " startBar";
        EXPECT_EQ(got.endBar, want.endBar) << "entry " << k << " endBar";
    }
    // First entry that must still hold nothing but guards. For one_vertex_at_bar_4, n is 1: entry
    // 0 gets startBar 4, and entries 1 to 6 must be untouched. With no vertex the check starts at
    // entry 0.
    std::size_t untouched = 0;
    if (c.n > 0) {
        // The stroke from the last vertex has no end: only its start is known.
        const Stroke& last = strokes[static_cast<std::size_t>(c.n - 1)];
        EXPECT_EQ(last.startBar, c.lastStartBar) << "entry n - 1 startBar";
        ExpectUnset(last, "entry n - 1");
        untouched = static_cast<std::size_t>(c.n);
    }
    // Runs to the end of the array, so it covers both the unused entries below count and the guard
    // record at index count.
    for (std::size_t k = untouched; k < strokes.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "entry " << k << " (past n)");
        ExpectUnset(strokes[k], "entry past n");
        EXPECT_EQ(strokes[k].startBar, kGuardInt) << "startBar written";
    }
}

// In each stroke low is the smaller and high the larger of its two vertex prices, whichever comes
// first: 5 then 7 and 7 then 5 both give {5, 7}, and only the direction differs. Rising needs a
// strictly higher end, which is why two infinities in a row count as falling. A vertex must
// compare greater than zero, so NaN, -0 and the negative values give none.
INSTANTIATE_TEST_SUITE_P(
    Series, BuildStrokeListTest,
    InEveryImplementation(::testing::Values(
        StrokeListCase{"no_vertex", {0, -3, -0.0f, kNaN, -kInf, FloatOf(0x80000001u)}, 0, {}, 0},
        StrokeListCase{"one_vertex_at_bar_4", {0, 0, 0, 0, 3.5f, 0}, 1, {}, 4},
        StrokeListCase{"rising", {0, 0, 5, 0, 0, 0, 7, 0}, 2, {{5, 7, kUp, 2, 6}}, 6},
        StrokeListCase{"falling", {0, 0, 7, 0, 0, 0, 5, 0}, 2, {{5, 7, kDown, 2, 6}}, 6},
        StrokeListCase{"equal_prices_count_as_falling", {0, 6, 0, 6}, 2, {{6, 6, kDown, 1, 3}}, 3},
        // -3 and NaN lie between the vertices at bars 2 and 4 and are skipped.
        StrokeListCase{"only_values_above_zero_are_vertices",
                       {0, -3, 4, kNaN, 2},
                       2,
                       {{2, 4, kDown, 2, 4}},
                       4},
        StrokeListCase{"vertices_at_first_and_last_bar", {3, 0, 0, 8}, 2, {{3, 8, kUp, 0, 3}}, 3},
        // 0.1f has no short binary form: its bits must arrive unchanged.
        StrokeListCase{"every_bar_a_vertex",
                       {0.1f, 2, 1.5f, 4},
                       4,
                       {{0.1f, 2, kUp, 0, 1}, {1.5f, 2, kDown, 1, 2}, {1.5f, 4, kUp, 2, 3}},
                       3},
        StrokeListCase{"two_falling_strokes_in_a_row",
                       {3, 2, 1},
                       3,
                       {{2, 3, kDown, 0, 1}, {1, 2, kDown, 1, 2}},
                       2},
        StrokeListCase{"negative_zero_no_vertex_smallest_positive_is_one",
                       {-0.0f, kTiny, 0, 2},
                       2,
                       {{kTiny, 2, kUp, 1, 3}},
                       3},
        StrokeListCase{"infinity_is_a_vertex",
                       {1, kInf, 0, kInf},
                       3,
                       {{1, kInf, kUp, 0, 1}, {kInf, kInf, kDown, 1, 3}},
                       3})),
    StepCaseName());

// Series long enough for the listings' wide steps: 32 bars compared at once
// and their vertices taken a few at a time, stretches carried over. Each
// row is a pattern over 1,100 bars (over two zone stretches and a few
// hundred bars more): bar b holds Value(b), 0 if no vertex.
struct LongSeries {
    const char* name;
    float (*value)(int32_t bar);
};

void PrintTo(const LongSeries& c, std::ostream* os) { *os << c.name; }

// A price that differs from bar to bar, so a vertex listed at the wrong bar
// shows.
float PriceAt(int32_t bar) { return 1.0f + static_cast<float>(bar % 97) * 0.25f; }

// Which bars of each 32 are vertices, by a mask per pattern.
bool InMask(uint32_t mask, int32_t bar) { return ((mask >> (bar % 32)) & 1u) != 0; }

// Bits 0 and 31 of a word, its three, four and five lowest bits, a lone
// vertex every 64 bars: the number of vertices of a word around the few
// taken without a branch.
const LongSeries kLongSeries[] = {
    {"a_vertex_at_every_bar", [](int32_t b) { return PriceAt(b); }},
    {"every_other_bar", [](int32_t b) { return b % 2 == 0 ? PriceAt(b) : 0.0f; }},
    {"first_and_last_bar_of_each_32",
     [](int32_t b) { return InMask(0x80000001u, b) ? PriceAt(b) : 0.0f; }},
    {"three_in_each_32", [](int32_t b) { return InMask(0x00410010u, b) ? PriceAt(b) : 0.0f; }},
    {"four_in_each_32", [](int32_t b) { return InMask(0x10410010u, b) ? PriceAt(b) : 0.0f; }},
    {"five_in_each_32", [](int32_t b) { return InMask(0x10410011u, b) ? PriceAt(b) : 0.0f; }},
    {"one_in_every_64", [](int32_t b) { return b % 64 == 37 ? PriceAt(b) : 0.0f; }},
    // Every kind of value that is no vertex, in every lane, between vertices
    // at every fifth bar: NaN of either sign, -0, +0, negatives, -inf; the
    // smallest positive float and +inf are vertices.
    {"odd_values_in_every_lane",
     [](int32_t b) {
         const float odd[] = {
             kNaN, -kNaN, -0.0f, 0.0f, -3.0f, -kInf, FloatOf(0x80000001u), FloatOf(0xffc00001u)};
         if (b % 5 == 0) return PriceAt(b);
         if (b % 37 == 1) return kTiny;
         if (b % 41 == 2) return kInf;
         return odd[b % 8];
     }},
    {"no_vertex", [](int32_t b) { return b % 3 == 0 ? -0.0f : kNaN; }},
};

class BuildStrokeListLong : public StepTest<LongSeries> {};

// Every implementation lists the strokes the plain step lists, field by
// field, on series of 1,100 bars and on their first 33, 511, 512 and 513.
TEST_P(BuildStrokeListLong, MatchesThePlainStep) {
    for (const int32_t count : {33, 511, 512, 513, 1100}) {
        std::vector<float> series(static_cast<std::size_t>(count));
        for (int32_t b = 0; b < count; ++b) series[static_cast<std::size_t>(b)] = Case().value(b);
        std::vector<Stroke> got(series.size() + 1, kUnset), plain(series.size() + 1, kUnset);
        const int32_t n = Steps().buildStrokeList(count, series.data(), got.data());
        ASSERT_EQ(n, reference::BuildStrokeList(count, series.data(), plain.data()))
            << count << " bars";
        for (std::size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << count << " bars, entry " << k);
            EXPECT_EQ(BitsOf(got[k].low), BitsOf(plain[k].low));
            EXPECT_EQ(BitsOf(got[k].high), BitsOf(plain[k].high));
            EXPECT_EQ(got[k].direction, plain[k].direction);
            EXPECT_EQ(got[k].startBar, plain[k].startBar);
            EXPECT_EQ(got[k].endBar, plain[k].endBar);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, BuildStrokeListLong,
                         InEveryImplementation(::testing::ValuesIn(kLongSeries)), StepCaseName());

// Takes the implementation alone as its parameter, since the counts are looped over inside the
// test and need no table.
class BuildStrokeListEmpty : public ::testing::TestWithParam<StepImplementation> {};

// The input pointer is null, so an implementation that read a price before looking at the count
// would crash here. INT32_MIN is included because count - 1 or -count would overflow on it.
TEST_P(BuildStrokeListEmpty, CountOfZeroOrLessGivesNoStroke) {
    for (const int32_t count : {0, -1, INT32_MIN}) {
        // A fresh record for each count, so a stray write under one count is not reported again
        // under the next.
        Stroke strokes[1] = {kUnset};
        EXPECT_EQ(GetParam().buildStrokeList(count, nullptr, strokes), 0) << "count " << count;
        ExpectUnset(strokes[0], "entry 0");
        EXPECT_EQ(strokes[0].startBar, kGuardInt) << "count " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, BuildStrokeListEmpty, ::testing::ValuesIn(StepImplementations()),
                         StepImplementationName());

}  // namespace
}  // namespace swingkit::test

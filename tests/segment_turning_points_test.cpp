// Segment turning points, found on stroke lists built from vertex series by
// every implementation of the step (the list itself by the plain step).
// Most series have one vertex per bar, so bar k holds vertex k and the turning
// point of the candidate stroke s lies at bar s with stroke position s - 1.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "harness/float_bits.h"
#include "harness/reference/segment_turning_points.h"
#include "harness/reference/stroke_list.h"
#include "harness/vertex_kinds.h"
#include "step_implementations.h"

namespace swingkit::test {
namespace {

using reference::BuildStrokeList;
using reference::Stroke;
using reference::StrokeDirection;
using reference::VertexMark;

using harness::BitsOf;
using harness::FloatOf;

using harness::kInf;
using harness::kNaN;

using harness::kGuardBits;
using harness::kGuardInt;
const VertexKind kGuardKind = static_cast<VertexKind>(kGuardInt);

// A segment vertex the phase leaves in `out` and the marks.
struct Written {
    int32_t bar;
    float price;
    VertexKind kind;
    int32_t strokePos;
};

Written Top(int32_t bar, float price, int32_t strokePos) {
    return {bar, price, VertexKind::Top, strokePos};
}
Written Bottom(int32_t bar, float price, int32_t strokePos) {
    return {bar, price, VertexKind::Bottom, strokePos};
}

// `out` and the marks after the phase, each with one guard element past the last bar.
struct PhaseRun {
    std::vector<float> out;
    std::vector<VertexMark> marks;
};

PhaseRun RunPhase(const StepImplementation& steps, const std::vector<float>& inA) {
    const std::size_t count = inA.size();
    // The stroke from the last vertex and the records past it keep prices
    // that let every candidate pass (a low above and a high below any
    // price), so a read of them shows up as an extra turning point.
    std::vector<Stroke> strokes(count + 1, Stroke{kInf, -kInf, StrokeDirection::Rising, 0, 0});
    const int32_t n = BuildStrokeList(static_cast<int32_t>(count), inA.data(), strokes.data());

    PhaseRun run{std::vector<float>(count + 1, 0.0f),
                 std::vector<VertexMark>(count + 1, VertexMark{VertexKind::None, kGuardInt})};
    run.out[count] = FloatOf(kGuardBits);
    run.marks[count] = VertexMark{kGuardKind, kGuardInt};
    steps.findSegmentTurningPoints(strokes.data(), n, run.out.data(), run.marks.data());
    return run;
}

// Every bar: a written vertex has its price and mark, any other bar keeps 0.0
// and kind 0.
void ExpectWritten(const PhaseRun& run, const std::vector<Written>& written) {
    const std::size_t count = run.out.size() - 1;
    for (std::size_t bar = 0; bar < count; ++bar) {
        const Written* w = nullptr;
        for (const Written& candidate : written) {
            if (static_cast<std::size_t>(candidate.bar) == bar) w = &candidate;
        }
        if (w != nullptr) {
            EXPECT_EQ(BitsOf(run.out[bar]), BitsOf(w->price)) << "out at bar " << bar;
            EXPECT_EQ(run.marks[bar].kind, w->kind) << "kind at bar " << bar;
            EXPECT_EQ(run.marks[bar].strokePos, w->strokePos) << "strokePos at bar " << bar;
        } else {
            EXPECT_EQ(BitsOf(run.out[bar]), 0u) << "out at bar " << bar << " should be 0.0";
            EXPECT_EQ(run.marks[bar].kind, VertexKind::None)
                << "kind at bar " << bar << " should be 0";
        }
    }
    EXPECT_EQ(BitsOf(run.out[count]), kGuardBits) << "wrote out past the last bar";
    EXPECT_EQ(run.marks[count].kind, kGuardKind) << "wrote a mark past the last bar";
    EXPECT_EQ(run.marks[count].strokePos, kGuardInt) << "wrote a mark past the last bar";
}

// On the first k vertices of a series the phase visits positions 5 .. k - 2,
// the same ones, on the same strokes, as the whole series up to position
// k - 2. Growing prefixes therefore show what each position wrote.
struct Prefix {
    std::size_t vertices;
    std::vector<Written> written;
};

void ExpectPrefixes(const StepImplementation& steps, const std::vector<float>& prices,
                    const std::vector<Prefix>& prefixes) {
    for (const Prefix& prefix : prefixes) {
        SCOPED_TRACE(::testing::Message() << "first " << prefix.vertices << " vertices");
        const std::vector<float> inA(prices.begin(),
                                     prices.begin() + static_cast<std::ptrdiff_t>(prefix.vertices));
        ExpectWritten(RunPhase(steps, inA), prefix.written);
    }
}

class FindSegmentTurningPoints : public ::testing::TestWithParam<StepImplementation> {};

TEST_P(FindSegmentTurningPoints, PendingTopAndBottomWrittenByTheNextOpposite) {
    const std::vector<float> prices = {5, 6, 4, 10, 9, 10, 5, 7, 5, 9, 5, 8, 7, 8};
    const Written top3 = Top(3, 10, 2), bottom6 = Bottom(6, 5, 5), top9 = Top(9, 9, 8),
                  bottom10 = Bottom(10, 5, 9);
    ExpectPrefixes(GetParam(), prices,
                   {
                       // Fewer than 7 vertices: no position is visited.
                       {0, {}},
                       {6, {}},
                       // pos 5: top 10 at bar 3 passes (10 >= 6, 10 >= 10); stroke 0's high
                       // 6 lies below stroke 3's low 9, so it is pending, not written.
                       {7, {}},
                       // pos 6: bottom 9 at bar 4 fails (4 >= 9).
                       {8, {}},
                       // pos 7: top 10 at bar 5 passes (10 >= 10, 10 >= 7) but is not above
                       // the pending 10: nothing changes.
                       {9, {}},
                       // pos 8: bottom 5 at bar 6 passes (9 >= 5, 5 >= 5), 5 - 2 = 3 strokes
                       // after the top: writes the pending top 10 at bar 3 with its own
                       // stroke position 2. The bottom is pending (stroke 6's high 7 lies
                       // below stroke 3's low 9).
                       {10, {top3}},
                       // pos 9: top 7 at bar 7 fails (7 >= 10).
                       {11, {top3}},
                       // pos 10: bottom 5 at bar 8 passes (5 >= 5, 5 >= 5) but is not below
                       // the pending 5: nothing changes.
                       {12, {top3}},
                       // pos 11: top 9 at bar 9 passes (9 >= 7, 9 >= 8), 8 - 5 = 3 strokes
                       // after the bottom: writes the pending bottom 5 at bar 6 {2, 5}; stroke
                       // 6's high 7 >= stroke 9's low 5, so the top is written at once {1, 8}.
                       {13, {top3, bottom6, top9}},
                       // pos 12: bottom 5 at bar 10 passes (5 >= 5, 7 >= 5), one stroke after
                       // the top (9 - 8): written directly {2, 9}.
                       {14, {top3, bottom6, top9, bottom10}},
                   });
}

TEST_P(FindSegmentTurningPoints, WrittenBottomSupersededAndLastBottomLeftPending) {
    const std::vector<float> prices = {16, 14, 15, 11, 16, 12, 13, 7, 9, 7, 8};
    const Written bottom3 = Bottom(3, 11, 2), top4 = Top(4, 16, 3);
    ExpectPrefixes(GetParam(), prices,
                   {
                       // Position 5 is not visited, although its bottom at bar 3 would be
                       // written at once (the stroke from the last vertex is not read).
                       {6, {}},
                       // pos 5: bottom 11 at bar 3 passes (14 >= 11, 12 >= 11); stroke 3's
                       // high 16 >= stroke 0's low 14: written at once {2, 2}.
                       {7, {bottom3}},
                       // pos 6: top 16 at bar 4 passes (16 >= 15, 16 >= 13), one stroke after
                       // the bottom (3 - 2): written directly {1, 3}; the bottom stays the
                       // last one recorded.
                       {8, {bottom3, top4}},
                       // pos 7: bottom 12 at bar 5 fails (11 >= 12).
                       {9, {bottom3, top4}},
                       // pos 8: top 13 at bar 6 fails (13 >= 16).
                       {10, {bottom3, top4}},
                       // pos 9: bottom 7 at bar 7 passes (12 >= 7, 7 >= 7) and lies below the
                       // written 11, which is cleared (out 0.0, kind 0). The new bottom is
                       // pending (stroke 7's high 9 lies below stroke 4's low 12) and is
                       // still pending at the end, so it is not written. The top at bar 4
                       // stays.
                       {11, {top4}},
                   });
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, FindSegmentTurningPoints,
                         ::testing::ValuesIn(StepImplementations()), StepImplementationName());

struct PhaseCase {
    const char* name;
    std::vector<float> inA;
    std::vector<Written> written;
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }

class FindSegmentTurningPointsTest : public StepTest<PhaseCase> {};

TEST_P(FindSegmentTurningPointsTest, WritesTheseVerticesOnly) {
    ExpectWritten(RunPhase(Steps(), Case().inA), Case().written);
}

INSTANTIATE_TEST_SUITE_P(
    Series, FindSegmentTurningPointsTest,
    InEveryImplementation(::testing::Values(
        PhaseCase{"no_vertex", {0, -2, kNaN, 0, -0.0f, 0, 0, 0}, {}},

        // Seven vertices: position 5 only, candidate stroke 3 against strokes
        // 1 and 5, confirmed by stroke 0.
        // Stroke 3 (5 to 3) high 5 >= stroke 1's 5 and >= stroke 5's 4;
        // stroke 0's high 5 >= stroke 3's low 3: written at once.
        PhaseCase{
            "top_equal_to_the_high_two_strokes_before", {1, 5, 2, 5, 3, 4, 2}, {Top(3, 5, 2)}},
        // Stroke 3 high 5 >= stroke 1's 4 and >= stroke 5's 5.
        PhaseCase{"top_equal_to_the_high_two_strokes_after", {1, 4, 2, 5, 3, 5, 2}, {Top(3, 5, 2)}},
        // Stroke 3 (4 to 7) low 4: stroke 1's low 4 >= 4, stroke 5's low 6 >=
        // 4; stroke 3's high 7 >= stroke 0's low 4: written at once.
        PhaseCase{
            "bottom_equal_to_the_low_two_strokes_before", {9, 4, 8, 4, 7, 6, 8}, {Bottom(3, 4, 2)}},
        // Stroke 3 low 4: stroke 1's low 5 >= 4, stroke 5's low 4 >= 4.
        PhaseCase{
            "bottom_equal_to_the_low_two_strokes_after", {9, 5, 8, 4, 7, 4, 8}, {Bottom(3, 4, 2)}},
        // Stroke 3 runs from 5 to 5: direction 1, so a top position; 5 >= 5
        // and 5 >= 3, and stroke 0's high 5 >= its low 5.
        PhaseCase{"flat_candidate_is_a_top", {1, 5, 2, 5, 5, 3, 2}, {Top(3, 5, 2)}},
        // Stroke 0's high 4 equals stroke 3's low 4: the ranges touch, so the
        // top is written at once.
        PhaseCase{
            "top_written_at_once_when_ranges_touch", {1, 4, 2, 5, 4, 4.5f, 2}, {Top(3, 5, 2)}},
        // Stroke 3 (4 to 5) high 5 equals stroke 0's low 5: written at once.
        PhaseCase{"bottom_written_at_once_when_ranges_touch",
                  {9, 5, 8, 4, 5, 4.5f, 8},
                  {Bottom(3, 4, 2)}},

        // pos 5: top 10 at bar 3 pending (stroke 0's high 6 < stroke 3's low 9).
        // pos 6 to 8 fail (4 >= 9; 9.5 >= 10; 9 >= 9.25). pos 9: top 12 at bar
        // 7 passes (12 >= 9.5, 12 >= 11) and lies above 10: bar 3 is cleared
        // (it held nothing yet) and stays 0.0 and kind 0; stroke 4's high 9.5
        // >= stroke 7's low 8 writes 12 at once {1, 6}.
        PhaseCase{"higher_top_supersedes_a_pending_top",
                  {5, 6, 4, 10, 9, 9.5f, 9.25f, 12, 8, 11, 9},
                  {Top(7, 12, 6)}},
        // pos 5: top 10 at bar 3 written at once (stroke 0's high 6 >= stroke
        // 3's low 6). pos 6 to 8 fail (4 >= 6; 9 >= 10; 6 >= 7). pos 9: top 10
        // at bar 7 passes (10 >= 9, 10 >= 9) but is not above 10: bar 3 keeps
        // its top and bar 7 stays empty.
        PhaseCase{"equal_top_leaves_the_written_top",
                  {5, 6, 4, 10, 6, 9, 7, 10, 8, 9, 8},
                  {Top(3, 10, 2)}},
        // pos 5: top 9 at bar 3 pending (stroke 0's high 5 < stroke 3's low 7).
        // pos 6: stroke 4 (7 to 1) is a top, 7 >= 9 fails. pos 7: bottom 1 at
        // bar 5 passes (7 >= 1, 1 >= 1), 4 - 2 = 2 strokes after the top, not
        // too close: writes the top {1, 2}, then 1 is written at once (stroke
        // 5's high 5 >= stroke 2's low 1) {2, 4}.
        PhaseCase{"opposite_two_strokes_later_is_not_too_close",
                  {3, 5, 1, 9, 7, 1, 5, 1, 2},
                  {Top(3, 9, 2), Bottom(5, 1, 4)}},
        // pos 5: top 9 at bar 3 pending (stroke 0's high 3 < stroke 3's low 4).
        // pos 6: bottom 4 at bar 4 passes (6 >= 4, 4 >= 4), one stroke after
        // the top: written directly {2, 3}, the top is not written. pos 7 to 9
        // fail (6 >= 9; 2 >= 4; 5 >= 6); the top is still pending at the end.
        PhaseCase{"too_close_bottom_written_directly_top_left_pending",
                  {2, 3, 6, 9, 4, 6, 4, 5, 2, 8, 6},
                  {Bottom(4, 4, 3)}},
        // The same series one vertex longer. pos 10: bottom 2 at bar 8 passes
        // (4 >= 2, 6 >= 2) and is measured against the pending top (7 - 2 = 5),
        // not the direct bottom: writes the top {1, 2}, then 2 at once (stroke
        // 8's high 8 >= stroke 5's low 4) {2, 7}. The direct bottom 4 stays
        // although 2 lies lower.
        PhaseCase{"pending_top_written_after_a_too_close_bottom",
                  {2, 3, 6, 9, 4, 6, 4, 5, 2, 8, 6, 9},
                  {Top(3, 9, 2), Bottom(4, 4, 3), Bottom(8, 2, 7)}},
        // The series of PendingTopAndBottomWrittenByTheNextOpposite with vertex
        // k at bar 2k + 1 and non-vertices (0, -1, NaN, -0) between: the
        // turning points keep their stroke positions and lie at the bars of
        // their strokes' start vertices.
        PhaseCase{"vertices_apart_take_the_bars_of_their_strokes",
                  {0, 5,     -1, 6, kNaN, 4, -0.0f, 10, 0, 9,    0, 10,    -1, 5, kNaN,
                   7, -0.0f, 5,  0, 9,    0, 5,     -1, 8, kNaN, 7, -0.0f, 8,  0},
                  {Top(7, 10, 2), Bottom(13, 5, 5), Top(19, 9, 8), Bottom(21, 5, 9)}})),
    StepCaseName());

}  // namespace
}  // namespace swingkit::test

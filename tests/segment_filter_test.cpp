// Filtering of segment vertices in every implementation, and the line drawn
// through the survivors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "harness/float_bits.h"
#include "harness/reference/segment_filter.h"
#include "harness/reference/segment_turning_points.h"
#include "harness/reference/vertex_line.h"
#include "harness/vertex_kinds.h"
#include "step_implementations.h"

namespace swingkit::test {
namespace {

using reference::JoinVerticesInPlace;
using reference::VertexMark;

using harness::BitsOf;
using harness::FloatOf;

using harness::kGuardBits;
// The stroke position of a bar without a vertex holds no value; measured
// from this one, every vertex would lie too close and go.
constexpr int32_t kNoStrokePos = 1000000;

constexpr VertexKind kT = VertexKind::Top;
constexpr VertexKind kB = VertexKind::Bottom;

struct SegmentVertex {
    float price;
    VertexKind kind;
    int32_t strokePos;
};

// Each vertex stands at bar 2 * strokePos + 2; `kept` has one letter per
// vertex: K kept, - removed (0 in `out`).
struct FilterCase {
    const char* name;
    std::vector<SegmentVertex> vertices;
    const char* kept;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

std::size_t BarOf(const SegmentVertex& v) { return static_cast<std::size_t>(2 * v.strokePos + 2); }

class FilterSegmentVerticesTest : public StepTest<FilterCase> {};

TEST_P(FilterSegmentVerticesTest, KeepsTheseVertices) {
    const FilterCase& c = Case();
    ASSERT_EQ(std::strlen(c.kept), c.vertices.size()) << "bad table row";
    const std::size_t count = BarOf(c.vertices.back()) + 3;
    std::vector<float> out(count + 1, 0.0f);
    out[count] = FloatOf(kGuardBits);
    std::vector<VertexMark> marks(count, VertexMark{VertexKind::None, kNoStrokePos});
    for (const SegmentVertex& v : c.vertices) {
        out[BarOf(v)] = v.price;
        marks[BarOf(v)] = VertexMark{v.kind, v.strokePos};
    }

    Steps().filterSegmentVertices(static_cast<int32_t>(count), out.data(), marks.data());

    std::vector<float> expected(count, 0.0f);
    for (std::size_t k = 0; k < c.vertices.size(); ++k) {
        if (c.kept[k] == 'K') expected[BarOf(c.vertices[k])] = c.vertices[k].price;
    }
    for (std::size_t bar = 0; bar < count; ++bar) {
        EXPECT_EQ(BitsOf(out[bar]), BitsOf(expected[bar])) << "out at bar " << bar;
    }
    EXPECT_EQ(BitsOf(out[count]), kGuardBits) << "wrote past count";
}

INSTANTIATE_TEST_SUITE_P(
    Vertices, FilterSegmentVerticesTest,
    InEveryImplementation(::testing::Values(
        // 6 - 4 = 2 strokes after the top.
        FilterCase{"too_close_bottom_removed", {{50, kT, 4}, {40, kB, 6}}, "K-"},
        // 6 - 4 = 2: removed before its price is looked at.
        FilterCase{"too_close_higher_top_removed", {{50, kT, 4}, {60, kT, 6}}, "K-"},
        // 55 becomes the reference: the bottom lies 10 - 8 = 2 strokes after it.
        FilterCase{"higher_later_top_replaces_the_earlier",
                   {{50, kT, 4}, {55, kT, 8}, {40, kB, 10}},
                   "-K-"},
        // 45 and 48 are each compared with 50, never with each other.
        FilterCase{"lower_later_tops_removed_against_the_kept_one",
                   {{50, kT, 4}, {45, kT, 8}, {48, kT, 12}, {30, kB, 16}},
                   "K--K"},
        FilterCase{"higher_later_bottom_removed", {{30, kB, 0}, {35, kB, 4}}, "K-"},
        // 25 becomes the reference: the top lies 6 - 4 = 2 strokes after it.
        FilterCase{"lower_later_bottom_replaces_the_earlier",
                   {{30, kB, 0}, {25, kB, 4}, {40, kT, 6}},
                   "-K-"},
        FilterCase{
            "top_then_two_bottoms_keeps_the_lower", {{50, kT, 0}, {30, kB, 4}, {20, kB, 8}}, "K-K"},
        // 20 replaced 30 as the reference; 45 lies 11 - 8 = 3 strokes after it
        // and is kept. Had 50 come back as the reference, the lower top 45
        // would go.
        FilterCase{"removed_earlier_does_not_bring_back_the_one_before",
                   {{50, kT, 0}, {30, kB, 4}, {20, kB, 8}, {45, kT, 11}},
                   "K-KK"},
        // A bottom after a top becomes the reference: 55 lies 6 - 4 = 2
        // strokes after it. Against 50 it would have replaced the top.
        FilterCase{
            "kept_opposite_becomes_the_reference", {{50, kT, 0}, {30, kB, 4}, {55, kT, 6}}, "KK-"},
        FilterCase{"equal_top_and_bottom_remove_the_earlier", {{50, kT, 4}, {50, kB, 8}}, "-K"},
        FilterCase{"equal_tops_remove_the_earlier", {{12, kT, 2}, {12, kT, 6}}, "-K"},
        FilterCase{"bottom_above_the_later_top_both_stay", {{60, kB, 4}, {55, kT, 8}}, "KK"},
        FilterCase{"top_below_the_later_bottom_both_stay", {{40, kT, 4}, {45, kB, 8}}, "KK"},
        // 40 lies one stroke after 50 and goes; 35 is measured from 50 (7 - 4 = 3).
        FilterCase{"removed_too_close_vertex_is_not_the_reference",
                   {{50, kT, 4}, {40, kB, 5}, {35, kB, 7}},
                   "K-K"})),
    StepCaseName());

// The line of formula 3 is joined over the filtered `out`: the removed top
// at bar 5 (one stroke after the bottom) is drawn over, and the bars outside
// the kept vertices stay 0.
class FilterSegmentVertices : public ::testing::TestWithParam<StepImplementation> {};

TEST_P(FilterSegmentVertices, LineRunsThroughTheKeptVerticesOnly) {
    std::vector<float> out = {0, 0, 0, 10, 0, 11.75f, 0, 12, 0, 0};
    std::vector<VertexMark> marks(out.size(), VertexMark{VertexKind::None, kNoStrokePos});
    marks[3] = {kB, 2};
    marks[5] = {kT, 3};
    marks[7] = {kT, 6};
    GetParam().filterSegmentVertices(static_cast<int32_t>(out.size()), out.data(), marks.data());
    JoinVerticesInPlace(static_cast<int32_t>(out.size()), out.data());
    // Step (12 - 10) / 4 = 0.5.
    const std::vector<float> expected = {0, 0, 0, 10, 10.5f, 11, 11.5f, 12, 0, 0};
    for (std::size_t bar = 0; bar < out.size(); ++bar) {
        EXPECT_EQ(BitsOf(out[bar]), BitsOf(expected[bar])) << "bar " << bar;
    }
}

INSTANTIATE_TEST_SUITE_P(Line, FilterSegmentVertices, ::testing::ValuesIn(StepImplementations()),
                         StepImplementationName());

}  // namespace
}  // namespace swingkit::test

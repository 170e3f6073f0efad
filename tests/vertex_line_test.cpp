// The in-place join; formula 2's cases live in the case file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "harness/float_bits.h"
#include "harness/reference/vertex_line.h"

namespace swingkit::test {
namespace {

using reference::JoinVerticesInPlace;

using harness::BitsOf;
using harness::FloatOf;

using harness::kGuardBits;
using harness::kNaN;

// Both vectors have the same length and hold no guard slot; the loop below appends that itself.
struct InPlaceCase {
    const char* name;
    std::vector<float> series;
    std::vector<float> expected;
};

TEST(JoinVerticesInPlace, OverwritesOnlyBetweenVertices) {
    // Zero, negative zero, negatives and NaN don't count as vertices, so they stay put outside the
    // outermost vertices and are replaced between two. In the "outside positions" row, 8 at
    // position 1 and 4 at position 3 give a step of -2, so position 2 becomes 6 while -5, NaN and
    // -1 stay.
    const InPlaceCase cases[] = {
        {"no vertex", {0, -1, kNaN, -0.0f}, {0, -1, kNaN, -0.0f}},
        {"single vertex", {-2, 0, 3, 9 - 10}, {-2, 0, 3, -1}},
        {"adjacent vertices", {-1, 2, 3, -1}, {-1, 2, 3, -1}},
        // 10.0 at bar 3 and 12.0 at bar 7: step 0.5.
        {"rising", {0, 0, 0, 10, 0, 0, 0, 12, 0, 0}, {0, 0, 0, 10, 10.5, 11, 11.5, 12, 0, 0}},
        {"non-vertices between are overwritten", {1, -3, kNaN, -0.0f, 0, 6}, {1, 2, 3, 4, 5, 6}},
        {"outside positions keep their values", {-5, 8, 0, 4, kNaN, -1}, {-5, 8, 6, 4, kNaN, -1}},
        // Same operations as formula 2: 0x407FFFFF at position 5, 0x3E333334 at 3.
        {"rounds each operation",
         {1, 0, 0, 0, 0, 0, 4.6f},
         {1, FloatOf(0x3FCCCCCC), FloatOf(0x400CCCCC), FloatOf(0x40333333), FloatOf(0x40599999),
          FloatOf(0x407FFFFF), 4.6f}},
        {"no fused multiply-add",
         {0.1f, 0, 0, 0, 0.2f},
         {0.1f, 0.125f, FloatOf(0x3E19999A), FloatOf(0x3E333334), 0.2f}},
    };
    for (const InPlaceCase& c : cases) {
        // The join writes into its input, so each run works on a copy of the const row.
        std::vector<float> series = c.series;
        series.push_back(FloatOf(kGuardBits));  // guard past count
        // The count comes from the row, not the copy, so the guard sits at index count, just
        // outside the range.
        JoinVerticesInPlace(static_cast<int32_t>(c.series.size()), series.data());
        for (std::size_t j = 0; j < c.expected.size(); ++j) {
            // Comparing bits lets an untouched NaN match itself and tells -0.0 from 0, which float
            // equality can't do.
            EXPECT_EQ(BitsOf(series[j]), BitsOf(c.expected[j])) << c.name << ", position " << j;
        }
        EXPECT_EQ(BitsOf(series.back()), kGuardBits) << c.name << ": wrote past count";
    }
}

// Two vertices with a bar between them that a join would overwrite.
TEST(JoinVerticesInPlace, CountOfZeroOrLessTouchesNothing) {
    // INT32_MIN also catches arithmetic such as count - 1, which would overflow before a loop test
    // could reject it.
    for (const int32_t count : {0, -1, INT32_MIN}) {
        float series[3] = {1, FloatOf(kGuardBits), 3};
        JoinVerticesInPlace(count, series);
        EXPECT_EQ(BitsOf(series[1]), kGuardBits) << "count " << count;
    }
}

// Both forms give the same bits between two vertices.
TEST(JoinVerticesInPlace, MatchesFormulaTwoBetweenVertices) {
    // Gaps of 17, 21 and 22 bars give steps that round, on both falling and rising stretches.
    std::vector<float> series(64, 0.0f);
    series[3] = 17.31f;
    series[20] = 2.07f;
    series[41] = 1e-20f;
    series[63] = 5000.5f;
    std::vector<float> line(series.size(), 0.0f);
    // This has to run before the join, which fills series from position 3 on and so destroys the
    // original vertex input.
    VertexLine(64, line.data(), series.data());
    JoinVerticesInPlace(64, series.data());
    for (std::size_t j = 0; j < series.size(); ++j) {
        EXPECT_EQ(BitsOf(series[j]), BitsOf(line[j])) << "position " << j;
    }
}

}  // namespace
}  // namespace swingkit::test

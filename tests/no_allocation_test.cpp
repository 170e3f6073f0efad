// No formula allocates: every allocation of this test program is counted by
// the counting operator new (harness/counting_new.h), and each call, through
// the terminal's entry point and through the typed API, must make none. The
// plain references do allocate; their working arrays clamp sizes that do not
// fit.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/chart_shapes.h"
#include "harness/counting_new.h"
#include "harness/plain_comparison.h"
#include "harness/reference/work_array.h"
#include "plugin/formula_list.h"

namespace swingkit::test {
namespace {

// Runs the formulas of the list and a set of typed functions over one long chart, and checks that
// the count of allocations does not move during a call. The chart, the vertices and the output
// arrays are set up before a count is read, so their own allocations fall outside it. A plain
// formula that does allocate runs first, to show that the counter moves at all. A second test,
// independent of the counter, checks how the byte size of a working array is clamped.
TEST(NoAllocation, NoFormulaAllocates) {
    // Long enough to run through many blocks of bars and of vertices.
    const harness::Chart chart = harness::MakeChart(harness::ChartShape::Realistic, 7, 50000);
    const int32_t count = static_cast<int32_t>(chart.high.size());
    std::vector<float> vertices(chart.high.size()), out(chart.high.size());
    std::vector<VertexKind> kinds(chart.high.size());
    // Done ahead of the loop, because formulas that do not take bars read these vertices as their
    // input.
    StrokeVertices(count, vertices.data(), chart.high.data(), chart.low.data(), chart.close[0]);

    // The counting is in place: the plain formula 1 allocates its merged bars.
    const std::size_t beforePlain = harness::AllocationCalls();
    harness::PlainFormula(1)(count, out.data(), chart.high.data(), chart.low.data(),
                             chart.close.data());
    // An ASSERT, not an EXPECT: with a counter that never moved, the checks for zero below would
    // pass and prove nothing, so the test stops here.
    ASSERT_GT(harness::AllocationCalls() - beforePlain, 0u) << "allocations are not counted";

    // The list carries no length; an entry with number 0 ends it and is not called.
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        const bool onBars = f->input == FormulaInput::Bars;
        // One signature serves both inputs: the first array holds highs for a formula on bars and
        // vertices for the others, while lows and closes are passed either way.
        const float* inA = onBars ? chart.high.data() : vertices.data();
        const std::size_t before = harness::AllocationCalls();
        f->func(count, out.data(), inA, chart.low.data(), chart.close.data());
        // Only the difference of two readings counts, so what ran earlier does not matter.
        EXPECT_EQ(harness::AllocationCalls() - before, 0u)
            << "formula " << f->number << " through its entry point";
    }
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers; a std::function
        // could allocate by itself and blur the count.
        void (*call)(const harness::Chart&, const std::vector<float>&, float*, VertexKind*);
    } typed[] = {
        {"StrokeVertices with kinds",
         [](const harness::Chart& c, const std::vector<float>&, float* o, VertexKind* k) {
             StrokeVertices(static_cast<int32_t>(c.high.size()), o, c.high.data(), c.low.data(),
                            c.close[0], k);
         }},
        {"VertexLine",
         [](const harness::Chart&, const std::vector<float>& v, float* o, VertexKind*) {
             VertexLine(static_cast<int32_t>(v.size()), o, v.data());
         }},
        {"SegmentVertices with kinds",
         [](const harness::Chart&, const std::vector<float>& v, float* o, VertexKind* k) {
             SegmentVertices(static_cast<int32_t>(v.size()), o, v.data(), k);
         }},
        {"SegmentLine",
         [](const harness::Chart&, const std::vector<float>& v, float* o, VertexKind*) {
             SegmentLine(static_cast<int32_t>(v.size()), o, v.data());
         }},
    };
    for (const auto& t : typed) {
        const std::size_t before = harness::AllocationCalls();
        t.call(chart, vertices, out.data(), kinds.data());
        EXPECT_EQ(harness::AllocationCalls() - before, 0u) << t.name;
    }

    // What the lines knew at each bar.
    std::vector<int32_t> priceBars(chart.high.size());
    const struct {
        const char* name;
        void (*call)(const harness::Chart&, float*, int32_t*);
    } known[] = {
        {"VertexEvents",
         [](const harness::Chart& c, float*, int32_t*) {
             // The callback is empty and ignores its null context, so the count covers the work of
             // VertexEvents alone.
             VertexEvents(
                 static_cast<int32_t>(c.high.size()), c.high.data(), c.low.data(), c.close[0],
                 VertexLevels::All, [](void*, const VertexEvent&) {}, nullptr);
         }},
        {"KnownStrokeKinds",
         [](const harness::Chart& c, float* o, int32_t*) {
             KnownStrokeKinds(static_cast<int32_t>(c.high.size()), o, c.high.data(), c.low.data());
         }},
        {"KnownSegmentKinds",
         [](const harness::Chart& c, float* o, int32_t*) {
             KnownSegmentKinds(static_cast<int32_t>(c.high.size()), o, c.high.data(), c.low.data(),
                               c.close[0]);
         }},
        {"StrokePriceBars",
         [](const harness::Chart& c, float*, int32_t* p) {
             StrokePriceBars(static_cast<int32_t>(c.high.size()), p, c.high.data(), c.low.data());
         }},
        {"KnownStrokePriceBars",
         [](const harness::Chart& c, float*, int32_t* p) {
             KnownStrokePriceBars(static_cast<int32_t>(c.high.size()), p, c.high.data(),
                                  c.low.data());
         }},
    };
    for (const auto& t : known) {
        const std::size_t before = harness::AllocationCalls();
        t.call(chart, out.data(), priceBars.data());
        EXPECT_EQ(harness::AllocationCalls() - before, 0u) << t.name;
    }
}

TEST(ArrayBytes, ClampsProductsThatDoNotFit) {
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
    // The second row, 214748364 x 20 = 4294967280, is the largest multiple of 20 below 2^32 and
    // fits even where size_t has 32 bits. The third is its counterpart for the size_t in use. One
    // record more would wrap around to 4, so the largest size_t is expected instead.
    const struct {
        std::size_t count, recordSize, bytes;
    } cases[] = {
        {1, 20, 20},
        {214748364, 20, 4294967280u},
        {largest / 20, 20, largest / 20 * 20},
        {largest / 20 + 1, 20, largest},
        {largest, 8, largest},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reference::ArrayBytes(c.count, c.recordSize), c.bytes)
            << c.count << " x " << c.recordSize;
    }
}

}  // namespace
}  // namespace swingkit::test

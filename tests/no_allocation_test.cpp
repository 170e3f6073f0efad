// No formula allocates: every allocation of this test program is counted by
// replacing the global operator new, and each call, through the terminal's
// entry point and through the typed API, must make none. The plain
// references do allocate; their working arrays clamp sizes that do not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/chart_shapes.h"
#include "harness/reference/work_array.h"
#include "plugin/formula_list.h"

namespace {
int g_allocations = 0;

void* Allocate(std::size_t size) noexcept {
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) {
    void* p = Allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace swingkit::test {
namespace {

TEST(NoAllocation, NoFormulaAllocates) {
    // Long enough to run through many blocks of bars and of vertices.
    const harness::Chart chart = harness::MakeChart(harness::ChartShape::Realistic, 7, 50000);
    const int32_t count = static_cast<int32_t>(chart.high.size());
    std::vector<float> vertices(chart.high.size()), out(chart.high.size());
    std::vector<VertexKind> kinds(chart.high.size());
    ASSERT_TRUE(StrokeVertices(count, vertices.data(), chart.high.data(), chart.low.data(),
                               chart.close[0]));

    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        const bool onBars = f->input == FormulaInput::Bars;
        const float* inA = onBars ? chart.high.data() : vertices.data();
        g_allocations = 0;
        f->func(count, out.data(), inA, chart.low.data(), chart.close.data());
        EXPECT_EQ(g_allocations, 0) << "formula " << f->number << " through its entry point";
    }
    const struct {
        const char* name;
        bool (*call)(const harness::Chart&, const std::vector<float>&, float*, VertexKind*);
    } typed[] = {
        {"StrokeVertices with kinds",
         [](const harness::Chart& c, const std::vector<float>&, float* o, VertexKind* k) {
             return StrokeVertices(static_cast<int32_t>(c.high.size()), o, c.high.data(),
                                   c.low.data(), c.close[0], k);
         }},
        {"VertexLine",
         [](const harness::Chart&, const std::vector<float>& v, float* o, VertexKind*) {
             return VertexLine(static_cast<int32_t>(v.size()), o, v.data());
         }},
        {"SegmentVertices with kinds",
         [](const harness::Chart&, const std::vector<float>& v, float* o, VertexKind* k) {
             return SegmentVertices(static_cast<int32_t>(v.size()), o, v.data(), k);
         }},
        {"SegmentLine",
         [](const harness::Chart&, const std::vector<float>& v, float* o, VertexKind*) {
             return SegmentLine(static_cast<int32_t>(v.size()), o, v.data());
         }},
    };
    for (const auto& t : typed) {
        g_allocations = 0;
        const bool ok = t.call(chart, vertices, out.data(), kinds.data());
        EXPECT_EQ(g_allocations, 0) << t.name;
        EXPECT_TRUE(ok) << t.name;
    }

    // What the lines knew at each bar.
    std::vector<int32_t> priceBars(chart.high.size());
    const struct {
        const char* name;
        void (*call)(const harness::Chart&, float*, int32_t*);
    } known[] = {
        {"VertexEvents",
         [](const harness::Chart& c, float*, int32_t*) {
             VertexEvents(static_cast<int32_t>(c.high.size()), c.high.data(), c.low.data(),
                          c.close[0], VertexLevels::All, [](void*, const VertexEvent&) {}, nullptr);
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
    };
    for (const auto& t : known) {
        g_allocations = 0;
        t.call(chart, out.data(), priceBars.data());
        EXPECT_EQ(g_allocations, 0) << t.name;
    }
}

TEST(ArrayBytes, ClampsProductsThatDoNotFit) {
    const std::size_t largest = std::numeric_limits<std::size_t>::max();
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

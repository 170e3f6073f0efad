// Working arrays that cannot be allocated: the formula returns with `out`
// untouched and nothing escapes. Allocation failure is injected by linking
// this program's own definition of the formulas' one allocation function in
// place of the malloc-based one, so the module needs no hook for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "core/work_array.h"
#include "harness/float_bits.h"
#include "plugin/formula_list.h"

namespace {
// 0: allocations succeed; k > 0: the k-th allocation from now fails.
int g_failAllocation = 0;
int g_allocations = 0;
}  // namespace

namespace swingkit {

void* AllocateBytes(std::size_t bytes) noexcept {
    ++g_allocations;
    if (g_failAllocation > 0 && --g_failAllocation == 0) {
        return nullptr;
    }
    return std::malloc(bytes);
}

void ReleaseBytes(void* block) noexcept { std::free(block); }

}  // namespace swingkit

namespace swingkit::test {
namespace {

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
        EXPECT_EQ(ArrayBytes(c.count, c.recordSize), c.bytes) << c.count << " x " << c.recordSize;
    }
}

TEST(AllocationFailure, LeavesOutUntouched) {
    constexpr int32_t kCount = 40;
    std::vector<float> highs(kCount), lows(kCount), closes(kCount, 5.0f), vertices(kCount, 0.0f);
    for (int32_t i = 0; i < kCount; ++i) {
        highs[static_cast<std::size_t>(i)] = static_cast<float>(10 + (i % 7) * (i % 3));
        lows[static_cast<std::size_t>(i)] = highs[static_cast<std::size_t>(i)] - 1.0f;
        if (i % 3 == 1) vertices[static_cast<std::size_t>(i)] = static_cast<float>(3 + i % 5);
    }
    // Formula 1 allocates one array; formula 3 two, the second after the first.
    // Each call is made through the terminal's entry point and through the
    // typed call, which must report the failure; kinds stay untouched too.
    const VertexKind kUntouched = static_cast<VertexKind>(harness::kGuardInt);
    const struct {
        const char* what;
        int formula;
        int failing;
    } cases[] = {{"StrokeVertices", 1, 1}, {"SegmentLine", 3, 1}, {"SegmentLine", 3, 2},
                 {"SegmentVertices", 0, 1}, {"SegmentVertices", 0, 2}};
    for (const auto& c : cases) {
        for (const bool typed : {false, true}) {
            if (!typed && c.formula == 0) continue;
            std::vector<float> out(kCount, -7.0f);
            std::vector<VertexKind> kinds(kCount, kUntouched);
            g_failAllocation = c.failing;
            g_allocations = 0;
            bool ok = true;
            if (!typed) {
                const float* inA = c.formula == 1 ? highs.data() : vertices.data();
                FindFormula(c.formula)->func(kCount, out.data(), inA, lows.data(), closes.data());
            } else if (c.formula == 1) {
                ok = StrokeVertices(kCount, out.data(), highs.data(), lows.data(), closes[0], kinds.data());
            } else if (c.formula == 3) {
                ok = SegmentLine(kCount, out.data(), vertices.data());
            } else {
                ok = SegmentVertices(kCount, out.data(), vertices.data(), kinds.data());
            }
            const int made = g_allocations;
            g_failAllocation = 0;
            const std::string where = std::string(c.what) + (typed ? " (typed)" : " (entry point)") +
                                      ", allocation " + std::to_string(c.failing) + " failing";
            EXPECT_FALSE(typed && ok) << where << ": reported success";
            EXPECT_EQ(made, c.failing) << where << ": stops at the failed allocation";
            for (std::size_t i = 0; i < out.size(); ++i) {
                ASSERT_EQ(harness::BitsOf(out[i]), harness::BitsOf(-7.0f)) << where << ", bar " << i;
                ASSERT_EQ(kinds[i], kUntouched) << where << ", kind at bar " << i;
            }
        }
    }
}

}  // namespace
}  // namespace swingkit::test

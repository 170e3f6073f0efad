// Working arrays that cannot be allocated: the formula returns with `out`
// untouched and nothing escapes. Allocation failure is injected by replacing
// the non-throwing operator new for this test program.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "host/float_bits.h"
#include "plugin/work_array.h"
#include "tests/formulas.h"

namespace {
// 0: allocations succeed; k > 0: the k-th non-throwing allocation from now fails.
int g_failAllocation = 0;
int g_nothrowAllocations = 0;
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_nothrowAllocations;
    if (g_failAllocation > 0 && --g_failAllocation == 0) {
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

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
    const struct {
        int formula;
        int failing;
    } cases[] = {{1, 1}, {3, 1}, {3, 2}};
    for (const auto& c : cases) {
        std::vector<float> out(kCount, -7.0f);
        const float* inA = c.formula == 1 ? highs.data() : vertices.data();
        g_failAllocation = c.failing;
        g_nothrowAllocations = 0;
        FormulaByNumber(c.formula)(kCount, out.data(), inA, lows.data(), closes.data());
        const int made = g_nothrowAllocations;
        g_failAllocation = 0;
        EXPECT_EQ(made, c.failing) << "formula " << c.formula << " stops at the failed allocation";
        for (const float v : out) {
            ASSERT_EQ(host::BitsOf(v), host::BitsOf(-7.0f))
                << "formula " << c.formula << ", allocation " << c.failing << " failing";
        }
    }
}

}  // namespace
}  // namespace swingkit::test

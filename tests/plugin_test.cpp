// Registration and the layout of the formula table as the terminal reads it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "plugin/plugin.h"
#include "tests/formulas.h"

namespace swingkit::test {
namespace {

TEST(FormulaTable, RowsArePackedWithTheAddressAtOffsetTwo) {
    EXPECT_EQ(sizeof(FormulaEntry), 2 + sizeof(void*));
    EXPECT_EQ(offsetof(FormulaEntry, number), 0u);
    EXPECT_EQ(offsetof(FormulaEntry, func), 2u);
}

TEST(FormulaTable, RegisterFillsANullVariableWithTheTable) {
    const FormulaEntry* table = nullptr;
    ASSERT_EQ(RegisterTdxFunc(&table), 1);
    ASSERT_NE(table, nullptr);
    const struct {
        int number;
        FormulaFunc func;
    } rows[] = {{1, &StrokeVertices}, {2, &VertexLine}, {3, &SegmentLine}, {0, nullptr}};
    for (std::size_t k = 0; k < 4; ++k) {
        // Copies: a reference to a packed field would be misaligned.
        const int number = table[k].number;
        const FormulaFunc func = table[k].func;
        EXPECT_EQ(number, rows[k].number) << "row " << k;
        EXPECT_EQ(func, rows[k].func) << "row " << k;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(table);
    const unsigned char zeros[2 + sizeof(void*)] = {};
    EXPECT_EQ(std::memcmp(bytes + 3 * sizeof(FormulaEntry), zeros, sizeof zeros), 0)
        << "the end row is all zero bytes";
}

TEST(FormulaTable, RegisterLeavesASetVariableAlone) {
    const FormulaEntry marker{7, nullptr};
    const FormulaEntry* table = &marker;
    EXPECT_EQ(RegisterTdxFunc(&table), 0);
    EXPECT_EQ(table, &marker);

    // Registration keeps no memory: a null variable is filled again, alike.
    const FormulaEntry* first = nullptr;
    const FormulaEntry* second = nullptr;
    EXPECT_EQ(RegisterTdxFunc(&first), 1);
    EXPECT_EQ(RegisterTdxFunc(&second), 1);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace swingkit::test

// Registration and the layout of the formula table as the terminal reads it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "plugin/formula_list.h"
#include "plugin/plugin.h"

namespace swingkit::test {
namespace {

TEST(FormulaTable, RegisterFillsANullVariableWithTheListedFormulas) {
    const FormulaEntry* table = nullptr;
    ASSERT_EQ(RegisterTdxFunc(&table), 1);
    ASSERT_NE(table, nullptr);
    // The library the tests link has every row of the list, in its order,
    // each number once, and the end row, number 0, last; each module's table
    // is checked by the stand-in host.
    const std::size_t rows = std::size(kFormulaList);
    for (std::size_t k = 0; k < rows; ++k) {
        // Copies: a reference to a packed field would be misaligned.
        const int number = table[k].number;
        const FormulaFunc func = table[k].func;
        EXPECT_EQ(number, kFormulaList[k].number) << "row " << k;
        EXPECT_EQ(func, kFormulaList[k].func) << "row " << k;
        EXPECT_EQ(number == 0, k == rows - 1)
            << "row " << k << ": only the last row ends the table";
        EXPECT_EQ(func == nullptr, number == 0)
            << "row " << k << ": only the end row has no function";
        for (std::size_t j = 0; j < k; ++j) {
            EXPECT_NE(static_cast<int>(table[j].number), number) << "rows " << j << " and " << k;
        }
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(table);
    const unsigned char zeros[2 + sizeof(void*)] = {};
    EXPECT_EQ(std::memcmp(bytes + (rows - 1) * sizeof(FormulaEntry), zeros, sizeof zeros), 0)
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

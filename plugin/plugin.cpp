#include "plugin/plugin.h"

#include <cstddef>
#include <utility>

#include "plugin/formula_list.h"

namespace swingkit {
namespace {

constexpr std::size_t kRows = sizeof(kFormulaList) / sizeof(kFormulaList[0]);

// Numbers distinct, nonzero and ascending, then the end row's 0. (Whether a
// function address is null is not a constant under every compiler's
// sanitizers, so the tests check the addresses.)
constexpr bool ListIsWellFormed() {
    for (std::size_t k = 0; k + 1 < kRows; ++k) {
        if (kFormulaList[k].number <= 0) return false;
        if (k > 0 && kFormulaList[k].number <= kFormulaList[k - 1].number) return false;
    }
    return kFormulaList[kRows - 1].number == 0;
}
static_assert(ListIsWellFormed(), "formula numbers ascend from 1 and a zero row ends the list");

// The module this table is built for (SWINGKIT_MODULE_NAME, a name of
// kModules), or every row of the list when no module is named: the library
// that the tests link.
#if defined(SWINGKIT_MODULE_NAME)
constexpr uint8_t kModule = ModuleBit(SWINGKIT_MODULE_NAME);
static_assert(kModule != 0, "SWINGKIT_MODULE_NAME names a module of kModules");
#else
constexpr uint8_t kModule = 0xFF;
#endif

// The rows of the list that the module takes, then the end row.
constexpr std::size_t CountTableRows() {
    std::size_t n = 1;
    for (std::size_t k = 0; k + 1 < kRows; ++k) n += (kFormulaList[k].modules & kModule) != 0;
    return n;
}
constexpr std::size_t kTableRows = CountTableRows();

struct RowsOfList {
    std::size_t row[kTableRows];
};

constexpr RowsOfList TableRowsOfList() {
    RowsOfList rows{};
    std::size_t j = 0;
    for (std::size_t k = 0; k < kRows; ++k) {
        if (k + 1 == kRows || (kFormulaList[k].modules & kModule) != 0) rows.row[j++] = k;
    }
    return rows;
}
constexpr RowsOfList kTableRowsOfList = TableRowsOfList();

struct PackedTable {
    FormulaEntry rows[kTableRows];
};

template <std::size_t... J>
constexpr PackedTable Pack(std::index_sequence<J...>) {
    return PackedTable{{FormulaEntry{kFormulaList[kTableRowsOfList.row[J]].number,
                                     kFormulaList[kTableRowsOfList.row[J]].func}...}};
}

// The rows the terminal reads, constant-initialised: nothing runs at load.
constexpr PackedTable FormulaTable = Pack(std::make_index_sequence<kTableRows>());
static_assert(sizeof(FormulaTable) == kTableRows * (2 + sizeof(void*)),
              "rows follow each other unpadded");

}  // namespace
}  // namespace swingkit

extern "C" int32_t SWINGKIT_CDECL RegisterTdxFunc(const swingkit::FormulaEntry** table) {
    if (*table != nullptr) {
        return 0;
    }
    *table = swingkit::FormulaTable.rows;
    return 1;
}

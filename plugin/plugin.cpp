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

struct PackedTable {
    FormulaEntry rows[kRows];
};

template <std::size_t... K>
constexpr PackedTable Pack(std::index_sequence<K...>) {
    return PackedTable{{FormulaEntry{kFormulaList[K].number, kFormulaList[K].func}...}};
}

// The rows the terminal reads, constant-initialised: nothing runs at load.
constexpr PackedTable FormulaTable = Pack(std::make_index_sequence<kRows>());
static_assert(sizeof(FormulaTable) == kRows * (2 + sizeof(void*)), "rows follow each other unpadded");

}  // namespace
}  // namespace swingkit

extern "C" int32_t SWINGKIT_CDECL RegisterTdxFunc(const swingkit::FormulaEntry** table) {
    if (*table != nullptr) {
        return 0;
    }
    *table = swingkit::FormulaTable.rows;
    return 1;
}

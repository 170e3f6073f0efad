// Checks of the calling contract and of hand-worked results that every build
// runs against every formula: natively by direct call, and through the
// loaded module in the stand-in host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness/case_file.h"
#include "plugin/formula_list.h"

namespace swingkit::harness {

// Runs `c` through `func` (formula `info`, as the list describes it) with
// guard values after every series and returns what went wrong (nothing when
// the case passes): `out` bits differing from the expected ones, anything
// written past `count`, an input changed. A formula that never reads inB or
// inC runs again with NaN-filled inB and inC, and one that writes every bar
// again with garbage in `out`; both must give the same bits. A case without
// expected values checks everything but the result.
std::vector<std::string> CheckCase(const FormulaCase& c, const FormulaInfo& info, FormulaFunc func);

// Calls formula `number` with count 0, -1 and INT32_MIN, null inputs and a
// filled `out`: nothing may be read or written.
std::vector<std::string> CheckEmptyCounts(int number, FormulaFunc func);

}  // namespace swingkit::harness

// The binary contract between the terminal and the module: the formula
// function type and the packed rows of the formula table.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define SWINGKIT_CDECL __cdecl
#else
#define SWINGKIT_CDECL
#endif

namespace swingkit {

// One formula: `count` bars, the output series and three input series. The
// caller owns every series; a formula writes only `out`.
using FormulaFunc = void(SWINGKIT_CDECL*)(int32_t count, float* out, const float* inA,
                                          const float* inB, const float* inC);

#pragma pack(push, 1)
// One row of the table: 2-byte number, then the function address at offset 2.
struct FormulaEntry {
    int16_t number;
    FormulaFunc func;
};
#pragma pack(pop)

static_assert(offsetof(FormulaEntry, number) == 0, "the number opens a table row");
static_assert(offsetof(FormulaEntry, func) == 2,
              "the function address follows the number unpadded");
static_assert(sizeof(FormulaEntry) == 2 + sizeof(void*),
              "table rows have no padding after the address");

}  // namespace swingkit

// The binary contract between the terminal and the module: the formula
// function type and the packed rows of the formula table. The formula logic
// includes this header only for the calling convention of its entry points.
#pragma once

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

static_assert(sizeof(FormulaEntry) == 2 + sizeof(void*), "formula table rows must be packed");

}  // namespace swingkit

// The module's one export. The terminal passes the address of its table
// pointer; a null pointer receives the table and the call returns 1, any
// other value is left as it is and the call returns 0.
#pragma once

#include <cstdint>

#include "plugin/formula_abi.h"

#if defined(_WIN32)
#define SWINGKIT_EXPORT  // exported through the module's .def file, by name and ordinal 1
#else
#define SWINGKIT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SWINGKIT_EXPORT int32_t SWINGKIT_CDECL
RegisterTdxFunc(const swingkit::FormulaEntry** table);

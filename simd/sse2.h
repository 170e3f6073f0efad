// SSE2 is the one instruction set every build may assume: the 32-bit DLL is
// built with -msse2 -mfpmath=sse (/arch:SSE2 with MSVC) and every x64 target
// has it. Where the compiler offers it, a few loops of the formulas use it,
// and only in ways that give exactly the bits of their scalar forms:
// compares, bit masks, min/max and element-wise float operations each
// rounded on its own. SWINGKIT_NO_SSE2 builds the scalar forms instead; the
// build tests that variant too.
#pragma once

#if !defined(SWINGKIT_NO_SSE2) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define SWINGKIT_SSE2 1
#include <emmintrin.h>
#else
#define SWINGKIT_SSE2 0
#endif

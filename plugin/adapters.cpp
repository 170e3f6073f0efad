// The terminal's entry points over the typed formulas, which cannot fail.
// Each runs its formula in the default floating-point environment and gives
// the host's back as it was.
#include <swingkit/swingkit.h>

#include "plugin/formula_list.h"
#include "plugin/fp_guard.h"

namespace swingkit::abi {

extern "C" void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA,
                                              const float* inB, const float* inC) {
    const FpBoundaryGuard guard;
    if (count <= 0) {
        return;
    }
    (void)swingkit::StrokeVertices(count, out, inA, inB, inC[0]);
}

extern "C" void SWINGKIT_CDECL VertexLine(int32_t count, float* out, const float* inA,
                                          const float*, const float*) {
    const FpBoundaryGuard guard;
    if (count <= 0) {
        return;
    }
    (void)swingkit::VertexLine(count, out, inA);
}

extern "C" void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA,
                                           const float*, const float*) {
    const FpBoundaryGuard guard;
    if (count <= 0) {
        return;
    }
    (void)swingkit::SegmentLine(count, out, inA);
}

}  // namespace swingkit::abi

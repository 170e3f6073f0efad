// The terminal's entry points over the typed formulas, which cannot fail.
#include <swingkit/swingkit.h>

#include "plugin/formula_list.h"

namespace swingkit::abi {

extern "C" void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA,
                                              const float* inB, const float* inC) {
    if (count <= 0) {
        return;
    }
    (void)swingkit::StrokeVertices(count, out, inA, inB, inC[0]);
}

extern "C" void SWINGKIT_CDECL VertexLine(int32_t count, float* out, const float* inA,
                                          const float*, const float*) {
    if (count <= 0) {
        return;
    }
    (void)swingkit::VertexLine(count, out, inA);
}

extern "C" void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA,
                                           const float*, const float*) {
    if (count <= 0) {
        return;
    }
    (void)swingkit::SegmentLine(count, out, inA);
}

}  // namespace swingkit::abi

// The adapters of the formula list: each formula's typed call behind the
// terminal's signature. Their entry points (formula_list.h) guard them.
#include <swingkit/swingkit.h>

#include "plugin/formula_list.h"

namespace swingkit::abi {

void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA, const float* inB,
                                   const float* inC) {
    // The qualification is needed: inside abi the plain name finds this adapter, not the typed
    // formula. Reading inC[0] relies on a count above 0, which EntryPoint checks before calling.
    swingkit::StrokeVertices(count, out, inA, inB, inC[0]);
}

// The unnamed series stay in the signature because every adapter must match FormulaFunc to be a
// template argument of EntryPoint.
void SWINGKIT_CDECL VertexLine(int32_t count, float* out, const float* inA, const float*,
                               const float*) {
    // The formula list marks this one as not writing every bar, so bars it skips keep what the
    // caller had in out.
    swingkit::VertexLine(count, out, inA);
}

void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA, const float*,
                                const float*) {
    swingkit::SegmentLine(count, out, inA);
}

void SWINGKIT_CDECL SegmentVertices(int32_t count, float* out, const float* inA, const float*,
                                    const float*) {
    swingkit::SegmentVertices(count, out, inA);
}

void SWINGKIT_CDECL KnownStrokeKinds(int32_t count, float* out, const float* inA, const float* inB,
                                     const float*) {
    // Takes no first close, unlike the segment version below, so inC is left unread.
    swingkit::KnownStrokeKinds(count, out, inA, inB);
}

void SWINGKIT_CDECL KnownSegmentKinds(int32_t count, float* out, const float* inA, const float* inB,
                                      const float* inC) {
    // Only the first close is passed, by value; later values of inC play no part.
    swingkit::KnownSegmentKinds(count, out, inA, inB, inC[0]);
}

void SWINGKIT_CDECL StrokeZoneTops(int32_t count, float* out, const float* inA, const float*,
                                   const float*) {
    // The four zone adapters share two typed functions, and the level argument alone separates
    // stroke from segment zones. A wrong level would still compile, so check it against the
    // adapter's name.
    swingkit::ZoneTops(count, out, inA, VertexLevel::Stroke);
}

void SWINGKIT_CDECL StrokeZoneBottoms(int32_t count, float* out, const float* inA, const float*,
                                      const float*) {
    swingkit::ZoneBottoms(count, out, inA, VertexLevel::Stroke);
}

void SWINGKIT_CDECL SegmentZoneTops(int32_t count, float* out, const float* inA, const float*,
                                    const float*) {
    swingkit::ZoneTops(count, out, inA, VertexLevel::Segment);
}

void SWINGKIT_CDECL SegmentZoneBottoms(int32_t count, float* out, const float* inA, const float*,
                                       const float*) {
    swingkit::ZoneBottoms(count, out, inA, VertexLevel::Segment);
}

void SWINGKIT_CDECL StrokeVerticesAtPriceBars(int32_t count, float* out, const float* inA,
                                              const float* inB, const float* inC) {
    // Takes the same inputs as StrokeVertices, including the single first close.
    swingkit::StrokeVerticesAtPriceBars(count, out, inA, inB, inC[0]);
}

void SWINGKIT_CDECL KnownStrokeZonePlaces(int32_t count, float* out, const float* inA,
                                          const float* inB, const float* inC) {
    // Here inC goes on as a whole series, since each bar's close is compared with a zone, so it
    // must hold count values.
    swingkit::KnownZonePlaces(count, out, inA, inB, inC, VertexLevel::Stroke);
}

void SWINGKIT_CDECL KnownSegmentZonePlaces(int32_t count, float* out, const float* inA,
                                           const float* inB, const float* inC) {
    // Highs, lows and closes share one pointer type, so the compiler would not notice if their
    // order were changed.
    swingkit::KnownZonePlaces(count, out, inA, inB, inC, VertexLevel::Segment);
}

}  // namespace swingkit::abi

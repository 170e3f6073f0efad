// The formulas of the module, listed once. The packed table that the terminal
// reads is built from this list, and every driver that runs the formulas (the
// tests, the stand-in host, the benchmarks) loops over it. Adding a formula
// is one adapter and one row here, plus its hand-worked cases.
#pragma once

#include <cstdint>

#include "plugin/formula_abi.h"

namespace swingkit {
namespace abi {

// The terminal's entry points: each returns at once for a count of 0 or less
// and ignores the series it does not read.
extern "C" {
// Formula 1: `inA` highs, `inB` lows; `inC`[0] goes to `out`[0].
void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA, const float* inB,
                                   const float* inC);
// Formula 2: the vertex line of `inA`.
void SWINGKIT_CDECL VertexLine(int32_t count, float* out, const float* inA, const float* inB,
                               const float* inC);
// Formula 3: the segment line of the stroke-vertex series `inA`.
void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA, const float* inB,
                                const float* inC);
}

}  // namespace abi

// What a formula reads besides `count`.
enum class FormulaInput : int32_t {
    None = 0,      // the end row
    Bars,          // `inA` highs, `inB` lows, the first value of `inC`
    VertexSeries,  // `inA` only; `inB` and `inC` are never read
};

struct FormulaInfo {
    int16_t number;  // as the terminal calls it; 0 ends the list
    const char* name;
    FormulaFunc func;
    FormulaInput input;
    // True when every bar of `out` is written, so that the result does not
    // depend on what `out` held; false when bars outside the vertices keep it.
    bool writesEveryBar;
};

// Ended by a row of zeros, like the table built from it.
inline constexpr FormulaInfo kFormulaList[] = {
    {1, "StrokeVertices", &abi::StrokeVertices, FormulaInput::Bars, true},
    {2, "VertexLine", &abi::VertexLine, FormulaInput::VertexSeries, false},
    {3, "SegmentLine", &abi::SegmentLine, FormulaInput::VertexSeries, true},
    {0, nullptr, nullptr, FormulaInput::None, false},
};

// The row of formula `number`, or null.
inline const FormulaInfo* FindFormula(int number) {
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        if (f->number == number) return f;
    }
    return nullptr;
}

}  // namespace swingkit

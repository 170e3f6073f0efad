// The formulas of the module, listed once. The packed table that the terminal
// reads is built from this list, and every driver that runs the formulas (the
// tests, the stand-in host, the fuzz target, the benchmarks) loops over it.
// Adding a formula is one adapter (adapters.cpp, declared below) and one row
// here, plus its hand-worked cases and, in the harness, its plain reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/formula_abi.h"
#include "plugin/fp_guard.h"

namespace swingkit {
namespace abi {

// The adapters: each formula's typed call behind the terminal's signature,
// for a count above 0 and in the default floating-point environment. Each
// ignores the series its formula does not read.
// Formula 1: `inA` highs, `inB` lows; `inC`[0] goes to `out`[0].
void SWINGKIT_CDECL StrokeVertices(int32_t count, float* out, const float* inA, const float* inB,
                                   const float* inC);
// Formula 2: the vertex line of `inA`.
void SWINGKIT_CDECL VertexLine(int32_t count, float* out, const float* inA, const float* inB,
                               const float* inC);
// Formula 3: the segment line of the stroke-vertex series `inA`.
void SWINGKIT_CDECL SegmentLine(int32_t count, float* out, const float* inA, const float* inB,
                                const float* inC);
// Formula 4: the segment vertices of the stroke-vertex series `inA`.
void SWINGKIT_CDECL SegmentVertices(int32_t count, float* out, const float* inA, const float* inB,
                                    const float* inC);
// Formula 5: the kind of the last stroke vertex known at each bar, of highs
// `inA` and lows `inB`.
void SWINGKIT_CDECL KnownStrokeKinds(int32_t count, float* out, const float* inA, const float* inB,
                                     const float* inC);
// Formula 6: the same for the segments; `inC`[0] is the first close, as in
// formula 1.
void SWINGKIT_CDECL KnownSegmentKinds(int32_t count, float* out, const float* inA, const float* inB,
                                      const float* inC);
// Formulas 7 and 8: the top (7) or bottom (8) of each stroke zone of the
// vertex series `inA` over the zone's bars.
void SWINGKIT_CDECL StrokeZoneTops(int32_t count, float* out, const float* inA, const float* inB,
                                   const float* inC);
void SWINGKIT_CDECL StrokeZoneBottoms(int32_t count, float* out, const float* inA, const float* inB,
                                      const float* inC);
// Formulas 9 and 10: the same for the segment zones of `inA`.
void SWINGKIT_CDECL SegmentZoneTops(int32_t count, float* out, const float* inA, const float* inB,
                                    const float* inC);
void SWINGKIT_CDECL SegmentZoneBottoms(int32_t count, float* out, const float* inA,
                                       const float* inB, const float* inC);
// Formula 11: formula 1's vertices at their price bars, of highs `inA`, lows
// `inB` and the first close `inC`[0].
void SWINGKIT_CDECL StrokeVerticesAtPriceBars(int32_t count, float* out, const float* inA,
                                              const float* inB, const float* inC);
// Formulas 12 and 13: each close of `inC` against the last stroke (12) or
// segment (13) zone known at its bar, of highs `inA` and lows `inB`.
void SWINGKIT_CDECL KnownStrokeZonePlaces(int32_t count, float* out, const float* inA,
                                          const float* inB, const float* inC);
void SWINGKIT_CDECL KnownSegmentZonePlaces(int32_t count, float* out, const float* inA,
                                           const float* inB, const float* inC);

// The entry point the terminal calls for the adapter `Adapter`: it returns at
// once for a count of 0 or less, and runs the adapter in the default
// floating-point environment, giving the host's back as it was (fp_guard.h).
template <FormulaFunc Adapter>
void SWINGKIT_CDECL EntryPoint(int32_t count, float* out, const float* inA, const float* inB,
                               const float* inC) {
    const FpBoundaryGuard guard;
    if (count <= 0) {
        return;
    }
    Adapter(count, out, inA, inB, inC);
}

}  // namespace abi

// What a formula reads besides `count`.
enum class FormulaInput : int32_t {
    None = 0,      // the end row
    Bars,          // `inA` highs, `inB` lows, `inC` closes: formulas 1, 6 and 11 read
                   // only its first value, formula 5 none of it
    VertexSeries,  // `inA` only; `inB` and `inC` are never read
};

// The modules a formula is built into, as bits of FormulaInfo::modules.
inline constexpr uint8_t kInSwingkit = 1;      // swingkit.dll, libswingkit.so
inline constexpr uint8_t kInSwingkitPlus = 2;  // swingkit-plus.dll, libswingkit-plus.so
inline constexpr uint8_t kInBoth = kInSwingkit | kInSwingkitPlus;

struct ModuleInfo {
    const char* name;  // of its file, without "lib" and the extension
    uint8_t bit;
};

inline constexpr ModuleInfo kModules[] = {
    {"swingkit", kInSwingkit},
    {"swingkit-plus", kInSwingkitPlus},
};

// The bit of the module named `name`, or 0.
constexpr uint8_t ModuleBit(const char* name) {
    for (const ModuleInfo& m : kModules) {
        std::size_t k = 0;
        while (m.name[k] != '\0' && m.name[k] == name[k]) ++k;
        if (m.name[k] == name[k]) return m.bit;
    }
    return 0;
}

// The adapter of a row, as its constructor takes it.
template <FormulaFunc Adapter>
struct AdapterOf {};

struct FormulaInfo {
    int16_t number = 0;  // as the terminal calls it; 0 ends the list
    const char* name = nullptr;
    FormulaFunc func = nullptr;     // the entry point
    FormulaFunc adapter = nullptr;  // the same call without the entry point's guard
    FormulaInput input = FormulaInput::None;
    // True when every bar of `out` is written, so that the result does not
    // depend on what `out` held; false when bars outside the vertices keep it.
    bool writesEveryBar = false;
    uint8_t modules = 0;  // the kIn... bits of the modules that take it

    constexpr FormulaInfo() = default;
    template <FormulaFunc Adapter>
    constexpr FormulaInfo(int16_t number_, const char* name_, AdapterOf<Adapter>,
                          FormulaInput input_, bool writesEveryBar_, uint8_t modules_)
        : number(number_), name(name_), func(&abi::EntryPoint<Adapter>), adapter(Adapter),
          input(input_), writesEveryBar(writesEveryBar_), modules(modules_) {}
};

// Ended by a row of zeros, like the table built from it.
inline constexpr FormulaInfo kFormulaList[] = {
    {1, "StrokeVertices", AdapterOf<&abi::StrokeVertices>{}, FormulaInput::Bars, true, kInBoth},
    {2, "VertexLine", AdapterOf<&abi::VertexLine>{}, FormulaInput::VertexSeries, false, kInBoth},
    {3, "SegmentLine", AdapterOf<&abi::SegmentLine>{}, FormulaInput::VertexSeries, true, kInBoth},
    {4, "SegmentVertices", AdapterOf<&abi::SegmentVertices>{}, FormulaInput::VertexSeries, true,
     kInSwingkitPlus},
    {5, "KnownStrokeKinds", AdapterOf<&abi::KnownStrokeKinds>{}, FormulaInput::Bars, true,
     kInSwingkitPlus},
    {6, "KnownSegmentKinds", AdapterOf<&abi::KnownSegmentKinds>{}, FormulaInput::Bars, true,
     kInSwingkitPlus},
    {7, "StrokeZoneTops", AdapterOf<&abi::StrokeZoneTops>{}, FormulaInput::VertexSeries, true,
     kInSwingkitPlus},
    {8, "StrokeZoneBottoms", AdapterOf<&abi::StrokeZoneBottoms>{}, FormulaInput::VertexSeries, true,
     kInSwingkitPlus},
    {9, "SegmentZoneTops", AdapterOf<&abi::SegmentZoneTops>{}, FormulaInput::VertexSeries, true,
     kInSwingkitPlus},
    {10, "SegmentZoneBottoms", AdapterOf<&abi::SegmentZoneBottoms>{}, FormulaInput::VertexSeries,
     true, kInSwingkitPlus},
    {11, "StrokeVerticesAtPriceBars", AdapterOf<&abi::StrokeVerticesAtPriceBars>{},
     FormulaInput::Bars, true, kInSwingkitPlus},
    {12, "KnownStrokeZonePlaces", AdapterOf<&abi::KnownStrokeZonePlaces>{}, FormulaInput::Bars,
     true, kInSwingkitPlus},
    {13, "KnownSegmentZonePlaces", AdapterOf<&abi::KnownSegmentZonePlaces>{}, FormulaInput::Bars,
     true, kInSwingkitPlus},
    {},
};

// The formula whose output the drivers give the vertex formulas: the stroke
// vertices.
inline constexpr int kStrokeVerticesFormula = 1;

// The row of formula `number`, or null.
inline const FormulaInfo* FindFormula(int number) {
    for (const FormulaInfo* f = kFormulaList; f->number != 0; ++f) {
        if (f->number == number) return f;
    }
    return nullptr;
}

}  // namespace swingkit

// The formulas by table number, called directly.
#pragma once

#include "lines/vertex_line.h"
#include "plugin/formula_abi.h"
#include "segments/segment_line.h"
#include "strokes/stroke_vertices.h"

namespace swingkit::test {

inline FormulaFunc FormulaByNumber(int number) {
    switch (number) {
        case 1: return &StrokeVertices;
        case 2: return &VertexLine;
        case 3: return &SegmentLine;
        default: return nullptr;
    }
}

}  // namespace swingkit::test

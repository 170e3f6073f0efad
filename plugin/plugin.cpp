#include "plugin/plugin.h"

#include "lines/vertex_line.h"
#include "segments/segment_line.h"
#include "strokes/stroke_vertices.h"

namespace swingkit {
namespace {

// Formula numbers as the terminal calls them, ended by a zero row.
const FormulaEntry FormulaTable[] = {
    {1, &StrokeVertices},
    {2, &VertexLine},
    {3, &SegmentLine},
    {0, nullptr},
};

static_assert(sizeof(FormulaTable) == 4 * sizeof(FormulaEntry), "three formulas and the end row");

}  // namespace
}  // namespace swingkit

extern "C" int32_t SWINGKIT_CDECL RegisterTdxFunc(const swingkit::FormulaEntry** table) {
    if (*table != nullptr) {
        return 0;
    }
    *table = swingkit::FormulaTable;
    return 1;
}

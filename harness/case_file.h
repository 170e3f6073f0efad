// Hand-worked formula cases kept as a text file, shared by the stand-in host
// (through a loaded module) and the unit tests (through direct calls).
//
// A case is a block of lines:
//   case <name>
//   formula <number>     a number of the formula list
//   inA <values>          the bar count is the number of values here
//   inB <values>          optional: without it the formula gets a null inB
//   inC <values>          optional, likewise
//   out <values>          optional: `out` before the call, zeros by default
//   expect <values>       `out` after the call, compared bit for bit
// A value is a decimal number (1, -2.5, 1e-30, inf, nan, -0), or 0x and eight
// hex digits giving the float's bits; `value*k` repeats it k times.
// `#` starts a comment that runs to the end of the line.
#pragma once

#include <string>
#include <vector>

#include <swingkit/swingkit.h>

namespace swingkit::harness {

struct FormulaCase {
    std::string name;
    std::string where;  // "file:line" of the case's first line
    int formula = 0;
    std::vector<float> inA;
    std::vector<float> inB;
    std::vector<float> inC;
    bool hasB = false;
    bool hasC = false;
    std::vector<float> outBefore;
    std::vector<float> expected;
};

// Reads every case in `path`. On a malformed file returns false with
// "path:line: what is wrong" in `error`.
bool ReadCaseFile(const std::string& path, std::vector<FormulaCase>& cases, std::string& error);

// Hand-worked zones of a vertex series, kept as a text file of blocks:
//   case <name>
//   series <values>       a vertex series, values as above
//   levels strokes|segments|all   optional, strokes by default: the levels
//                         whose zones the case lists, all of them
//   zone stroke|segment FIRST LAST TOP BOTTOM HIGH LOW MOVES up|down|open
//                         one line per zone, each level in bar order; no
//                         zone line: the levels have no zone
struct ZoneCase {
    std::string name;
    std::string where;  // "file:line" of the case's first line
    std::vector<float> series;
    VertexLevels levels = VertexLevels::Strokes;
    std::vector<Zone> zones;  // strokes first
};

bool ReadZoneCaseFile(const std::string& path, std::vector<ZoneCase>& cases, std::string& error);

}  // namespace swingkit::harness

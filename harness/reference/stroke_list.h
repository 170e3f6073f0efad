// The stroke list: one entry per vertex of a vertex series, each the move
// from that vertex to the next.
#pragma once

#include <cstdint>

namespace swingkit::reference {

// Direction of a stroke (its codes differ from the merge and kind codes).
enum class StrokeDirection : int32_t { Rising = 0, FallingOrFlat = 1 };

struct Stroke {
    float low;                  // lower of the two vertex prices
    float high;                 // higher of the two vertex prices
    StrokeDirection direction;  // Rising when the end price is strictly above the start price
    int32_t startBar;
    int32_t endBar;
};

// Fills `strokes` (room for `count` records) from the vertices of `inA` and
// returns their number n. Entries 0 .. n - 2 are complete; entry n - 1 holds
// only its `startBar`.
int32_t BuildStrokeList(int32_t count, const float* inA, Stroke* strokes);

}  // namespace swingkit::reference

// The stroke list (BuildStrokeList), streamed: each vertex of the series
// completes the stroke from the vertex before it, and only the strokes that
// the turning-point test can still look at are kept.
#pragma once

#include <cstdint>

namespace swingkit {

enum : int32_t { kStrokeRising = 0, kStrokeFallingOrFlat = 1 };

struct Stroke {
    float low;          // lower of the two vertex prices
    float high;         // higher of the two vertex prices
    int32_t direction;  // kStrokeRising when the end price is strictly above the start price
    int32_t startBar;
};

// The last eight strokes: the turning-point test looks five strokes back.
// Stroke k runs from vertex k to vertex k + 1 and sits at index k % 8.
struct StrokeWindow {
    Stroke strokes[8];
    int32_t vertices;  // vertices read so far
    int32_t lastBar;   // bar of the last vertex
    float lastPrice;   // its price
};

inline const Stroke& StrokeAt(const StrokeWindow& window, int32_t k) {
    return window.strokes[k & 7];
}

// Adds the vertex at `bar` and returns the position of the stroke that it
// completes, or -1 for the first vertex.
inline int32_t AddVertex(StrokeWindow& window, int32_t bar, float price) {
    const int32_t completed = window.vertices - 1;
    if (completed >= 0) {
        Stroke& stroke = window.strokes[completed & 7];
        const float s = window.lastPrice;
        stroke = price > s ? Stroke{s, price, kStrokeRising, window.lastBar}
                           : Stroke{price, s, kStrokeFallingOrFlat, window.lastBar};
    }
    ++window.vertices;
    window.lastBar = bar;
    window.lastPrice = price;
    return completed;
}

}  // namespace swingkit

// A C++ program on the formula core as a package installs it
// (find_package(swingkit), swingkit::core): the stroke vertices and the
// segment line of a small chart, one bar a line.
#include <cstdio>

#include <swingkit/swingkit.h>

int main() {
    // Strokes of four bars between these turning points, each bar half a
    // point either side of its step: a rise, a fall and a rise of segments.
    const float turns[] = {10, 14, 12, 16, 14, 18, 13, 15, 11, 13, 9, 12, 10, 15, 13, 17, 15, 19};
    constexpr int kSteps = 4;
    constexpr int kCount = (sizeof turns / sizeof turns[0] - 1) * kSteps + 1;
    float high[kCount], low[kCount];
    for (int i = 0; i < kCount; ++i) {
        const int stroke = i / kSteps < kCount / kSteps ? i / kSteps : kCount / kSteps - 1;
        const float from = turns[stroke], to = turns[stroke + 1];
        const float mid = from + (to - from) * static_cast<float>(i - stroke * kSteps) / kSteps;
        high[i] = mid + 0.5f;
        low[i] = mid - 0.5f;
    }
    float strokes[kCount], segments[kCount];
    swingkit::StrokeVertices(kCount, strokes, high, low, 10.0f);
    swingkit::SegmentLine(kCount, segments, strokes);
    std::printf("bar high low stroke segment\n");
    for (int i = 0; i < kCount; ++i)
        std::printf("%d %g %g %g %g\n", i, high[i], low[i], strokes[i], segments[i]);
    return 0;
}

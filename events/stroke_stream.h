// The stroke vertices as they become known, bar by bar, in formula 1's one
// streaming pass: the merge and the turning-point test a block at a time,
// then the choice of vertices, each change handed to a sink with the bar at
// which it became known.
#pragma once

#include <cstdint>

#include <swingkit/swingkit.h>

#include "strokes/merge_bars.h"
#include "strokes/select_stroke_vertices.h"

namespace swingkit {

// Runs formula 1's pass over the bars and calls, in bar order,
//   sink.Change(knownBar, choice, old, now)  for every turning point that is
//       accepted (choice Accepted) or replaces the last vertex (Replaced):
//       `old` is the last vertex before it (kind None before the first),
//       `now` the new last vertex; knownBar is now.bar + 1, the bar that
//       opened the next merged bar;
//   sink.Through(bar)  once every change known before `bar` has been handed
//       over, with `bar` rising to `count` at the last call.
// Reads the bars of a block only while it merges them: Through(bar) comes
// after every read of the bars before `bar`, so a sink may write an output
// that overlaps the inputs there. `count` > 0.
template <typename Sink>
void StreamStrokes(int32_t count, const float* high, const float* low, Sink& sink) {
    MergedList list;
    list.size = 0;
    list.firstPos = 0;
    TurningPoints points;
    AcceptedVertex last{VertexKind::None, 0, 0, 0, 0.0f};
    // The choice for the entries with both neighbours in the list; the next
    // entry's turning point is known at the bar that opened its next run,
    // list.startBar[list.size], and not before.
    const auto choose = [&]() {
        FindTurningPoints(list, points);
        for (int32_t t = 0; t < points.size; ++t) {
            const AcceptedVertex old = last;
            const StrokeChoice choice = ChooseVertex(list, points.entry[t], last);
            if (choice != StrokeChoice::Ignored) {
                sink.Change(last.bar + 1, choice, old, last);
            }
        }
    };
    OpenRun run{0, high[0], low[0], MergeDirection::None};
    for (int32_t first = 1; first < count; first += kBlockBars) {
        const int32_t end = count - first > kBlockBars ? first + kBlockBars : count;
        MergeBars(run, list, high, low, first, end);
        choose();
        sink.Through(list.startBar[list.size]);
        KeepLastTwo(list);
    }
    AppendRun(list, run);
    list.startBar[list.size] = count;
    choose();
    sink.Through(count);
}

}  // namespace swingkit

// The vertices known at each bar against the formulas over the whole chart,
// on seeded charts of three shapes (realistic, many inside bars, many ties
// and signed zeros) of 1e4, 1e6 and 1e7 bars. Each round times, one after
// the other on the same arrays, the floors (formula 1, then formula 3 over
// its output: "1+3"; formula 1 alone: "1") and the calls, and each call's
// time is reported as the ratio of its best time over the rounds to its
// floor's, so that this machine's load, which comes and goes, cancels out:
//   stroke events    VertexEvents of the strokes           against 1+3
//   all events       VertexEvents of strokes and segments  against 1+3
//   stroke kinds     KnownStrokeKinds                      against 1
//   segment kinds    KnownSegmentKinds                     against 1+3
// and the most heap any call had in use at once (none expected).
//   swingkit_known_vertices_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/chart_shapes.h"
#include "harness/counting_new.h"
#include "timing.h"

namespace {

using namespace swingkit;
using Clock = std::chrono::steady_clock;

struct EventTally {
    int64_t events = 0;
    int64_t bars = 0;
};

void Tally(void* context, const VertexEvent& event) {
    auto* tally = static_cast<EventTally*>(context);
    ++tally->events;
    tally->bars += event.bar;
}

template <typename Call>
double Seconds(Call&& call) {
    const Clock::time_point start = Clock::now();
    call();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Timing {
    const char* name;
    int floor;  // 0: formulas 1+3, 1: formula 1
    double best = 1e300;
    std::size_t heap = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = swingkit::bench::RoundsArgument(argc, argv, 5);
    std::printf("%-13s %9s %12s %12s %14s %12s %14s %14s %12s\n", "shape", "bars", "1+3 ns/bar",
                "1 ns/bar", "stroke events", "all events", "stroke kinds", "segment kinds",
                "peak heap");
    for (const harness::ChartShape shape : harness::kTimedChartShapes) {
        for (const int32_t count : bench::kTimedBars) {
            const harness::Chart chart = harness::MakeChart(shape, 42, count);
            const float* high = chart.high.data();
            const float* low = chart.low.data();
            const float firstClose = chart.close[0];
            std::vector<float> strokes(static_cast<std::size_t>(count)), line(strokes.size()),
                kinds(strokes.size());
            EventTally tally;
            Timing calls[] = {
                {"stroke events", 0}, {"all events", 0}, {"stroke kinds", 1}, {"segment kinds", 0}};
            double bestFloor[2] = {1e300, 1e300};
            // Small charts get more rounds, so that each is timed for about as long.
            const int repeat = count <= 10000 ? 100 : 1;
            for (int round = 0; round < rounds; ++round) {
                for (int r = 0; r < repeat; ++r) {
                    const double one = Seconds([&] {
                        (void)StrokeVertices(count, strokes.data(), high, low, firstClose);
                    });
                    const double three =
                        Seconds([&] { (void)SegmentLine(count, line.data(), strokes.data()); });
                    const double floors[2] = {one + three, one};
                    for (Timing& t : calls) {
                        harness::ResetHeapPeak();
                        const std::size_t heapBefore = harness::HeapBytesInUse();
                        const double s = Seconds([&] {
                            if (&t == &calls[0]) {
                                VertexEvents(count, high, low, firstClose, VertexLevels::Strokes,
                                             &Tally, &tally);
                            } else if (&t == &calls[1]) {
                                VertexEvents(count, high, low, firstClose, VertexLevels::All,
                                             &Tally, &tally);
                            } else if (&t == &calls[2]) {
                                KnownStrokeKinds(count, kinds.data(), high, low);
                            } else {
                                KnownSegmentKinds(count, kinds.data(), high, low, firstClose);
                            }
                        });
                        const std::size_t peak = harness::HeapPeak() - heapBefore;
                        if (peak > t.heap) t.heap = peak;
                        if (s < t.best) t.best = s;
                    }
                    if (floors[0] < bestFloor[0]) bestFloor[0] = floors[0];
                    if (floors[1] < bestFloor[1]) bestFloor[1] = floors[1];
                }
            }
            std::printf("%-13s %9d %12.2f %12.2f %13.2fx %11.2fx %13.2fx %13.2fx %12zu\n",
                        harness::ShapeName(shape), count, bestFloor[0] * 1e9 / count,
                        bestFloor[1] * 1e9 / count, calls[0].best / bestFloor[0],
                        calls[1].best / bestFloor[0], calls[2].best / bestFloor[1],
                        calls[3].best / bestFloor[0],
                        std::max(std::max(calls[0].heap, calls[1].heap),
                                 std::max(calls[2].heap, calls[3].heap)));
            if (tally.events == 0) std::printf("  (no events)\n");
        }
    }
    return 0;
}

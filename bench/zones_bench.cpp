// Formulas 7 to 13 against the formulas they are built on, through their
// entry points, on seeded charts of three shapes (realistic, many inside
// bars, many ties and signed zeros) of 1e4, 1e6 and 1e7 bars. Each round
// times, one after the other on the same arrays, every floor and every
// call, and each call's time is reported as the ratio of its best time over
// the rounds to its floor's best, so that this machine's load, which comes
// and goes, cancels out:
//   formulas 7 to 10 (zone tops and bottoms)   against formula 3 over the same strokes
//   formula 3                                  against a pass that reads the strokes and
//                                              writes `out` ("stream"), what any formula
//                                              that reads a series and writes every bar costs
//   the listing of formulas 7 and 8 ("list")   against formula 3: their pass over the
//                                              strokes with no zone, the vertices listed
//                                              and `out` cleared, what bounds them
//   the segment pass of formulas 9 and 10      against formula 3: formula 3's pass as
//   ("segments")                               they run it, listing and clearing as they
//                                              do, with no zone, what bounds them
//   formula 11 (vertices at their price bars)  against formula 1
//   formula 12 (stroke zone places)            against formula 5
//   formula 13 (segment zone places)           against formula 6
// and the most heap any call had in use at once (none expected). Each call
// is timed right after the one it is measured against, over the same
// arrays, so that both find their inputs equally warm in the caches.
//   swingkit_zones_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "harness/chart_shapes.h"
#include "harness/counting_new.h"
#include "lines/vertex_scan.h"
#include "plugin/formula_list.h"
#include "segments/segment_pass.h"
#include "timing.h"
#include "zones/zone_stream.h"

namespace {

using namespace swingkit;
using Clock = std::chrono::steady_clock;

// The floor of the vertex formulas: one pass that reads the series and
// writes `out`, as memory traffic costs it.
void SWINGKIT_CDECL StreamSeries(int32_t count, float* out, const float* series, const float*,
                                 const float*) {
    for (int32_t i = 0; i < count; ++i) out[i] = series[i] > 0.0f ? series[i] : 0.0f;
}
constexpr int kStream = 0;  // its number in the table below

// The floor of formulas 7 and 8: their listing of the series, stretch by
// stretch, clearing `out` on the way; the vertices' prices are summed into
// out[0] so that the listing is not left out.
void SWINGKIT_CDECL ListingFloor(int32_t count, float* out, const float* series, const float*,
                                 const float*) {
    int32_t bars[kZoneStretchBars + 3];
    float sum = 0.0f;
    for (int32_t first = 0; first < count; first += kZoneStretchBars) {
        const int32_t end = count - first > kZoneStretchBars ? first + kZoneStretchBars : count;
        const int32_t found = ListFewVertices<true>(series, first, end, bars, out);
        for (int32_t k = 0; k < found; ++k) sum += series[bars[k]];
    }
    out[0] = sum;
}
constexpr int kListing = -1;

// The floor of formulas 9 and 10: formula 3's segment pass in their
// stretches, listing and clearing as they do, the segment vertices' prices
// summed into out[0].
void SWINGKIT_CDECL SegmentPassFloor(int32_t count, float* out, const float* series, const float*,
                                     const float*) {
    struct Sum {
        float sum;
        void Keep(const SegmentVertex& vertex) { sum += vertex.price; }
    } sum{0.0f};
    using List = VertexListOf<kZoneStretchBars>;
    StreamSegments<List>(count, series, sum,
                         [&](List& list, const float* in, int32_t first, int32_t end) {
                             AppendFewVertices<true>(list, in, first, end, out);
                         });
    out[0] = sum.sum;
}
constexpr int kSegmentPass = -2;

FormulaFunc FuncOf(int number) {
    if (number == kStream) return &StreamSeries;
    if (number == kListing) return &ListingFloor;
    if (number == kSegmentPass) return &SegmentPassFloor;
    return FindFormula(number)->func;
}

struct Timed {
    int number;  // of the formula, or kStream
    int floor;   // the formula its time is divided by
    bool onBars;
    double best = 1e300;
    std::size_t heap = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = swingkit::bench::RoundsArgument(argc, argv, 5);
    std::printf("%-13s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s %10s\n", "shape",
                "bars", "3 ns/bar", "3/stream", "7/3", "8/3", "list/3", "9/3", "10/3", "segs/3",
                "1 ns/bar", "11/1", "5 ns/bar", "12/5", "6 ns/bar", "13/6", "peak heap");
    for (const harness::ChartShape shape : harness::kTimedChartShapes) {
        for (const int32_t count : bench::kTimedBars) {
            const harness::Chart chart = harness::MakeChart(shape, 42, count);
            const std::size_t n = static_cast<std::size_t>(count);
            std::vector<float> strokes(n), out(n);
            FindFormula(kStrokeVerticesFormula)
                ->func(count, strokes.data(), chart.high.data(), chart.low.data(),
                       chart.close.data());
            // Each call right after its floor, timed like the calls.
            Timed timed[] = {{kStream, kStream, false},
                             {3, kStream, false},
                             {7, 3, false},
                             {8, 3, false},
                             {kListing, 3, false},
                             {9, 3, false},
                             {10, 3, false},
                             {kSegmentPass, 3, false},
                             {1, 1, true},
                             {11, 1, true},
                             {5, 5, true},
                             {12, 5, true},
                             {6, 6, true},
                             {13, 6, true}};
            // Small charts get more rounds, so that each is timed for about as long.
            const int repeat = count <= 10000 ? 100 : 1;
            for (int round = 0; round < rounds * repeat; ++round) {
                for (Timed& t : timed) {
                    const FormulaFunc func = FuncOf(t.number);
                    const float* a = t.onBars ? chart.high.data() : strokes.data();
                    harness::ResetHeapPeak();
                    const std::size_t heapBefore = harness::HeapBytesInUse();
                    const Clock::time_point start = Clock::now();
                    func(count, out.data(), a, chart.low.data(), chart.close.data());
                    const double s = std::chrono::duration<double>(Clock::now() - start).count();
                    t.heap = std::max(t.heap, harness::HeapPeak() - heapBefore);
                    t.best = std::min(t.best, s);
                }
            }
            const auto best = [&](int number) {
                for (const Timed& t : timed) {
                    if (t.number == number) return t.best;
                }
                return 0.0;
            };
            const auto ratio = [&](int number) {
                for (const Timed& t : timed) {
                    if (t.number == number) return t.best / best(t.floor);
                }
                return 0.0;
            };
            std::size_t heap = 0;
            for (const Timed& t : timed) heap = std::max(heap, t.heap);
            const double perBar = 1e9 / count;
            std::printf("%-13s %9d %9.2f %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx %9.2f "
                        "%8.2fx %9.2f %8.2fx %9.2f %8.2fx %10zu\n",
                        harness::ShapeName(shape), count, best(3) * perBar, ratio(3), ratio(7),
                        ratio(8), ratio(kListing), ratio(9), ratio(10), ratio(kSegmentPass),
                        best(1) * perBar, ratio(11), best(5) * perBar, ratio(12), best(6) * perBar,
                        ratio(13), heap);
        }
    }
    return 0;
}

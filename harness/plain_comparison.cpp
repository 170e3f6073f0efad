/*
 * Pairs each formula of the list with a plain reference and compares the two, bit for bit, on the
 * same inputs. Small wrappers give the references the terminal's signature, so that Run can call a
 * formula and its reference alike, and a table maps each formula number to its wrapper and its
 * longest input. ComparisonCharts makes the charts, ComparisonSeries derives vertex series from
 * them and adds random ones, and CompareWithPlain takes both and collects the messages.
 */
#include "harness/plain_comparison.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>

#include "harness/chart_shapes.h"
#include "harness/float_bits.h"
#include "harness/reference/plain_formulas.h"

namespace swingkit::harness {
namespace {

// The plain reference of each formula behind the terminal's signature, like
// the formula's entry point (without its guard).
void SWINGKIT_CDECL PlainStrokeVertices(int32_t count, float* out, const float* inA,
                                        const float* inB, const float* inC) {
    // The test has to come before the call because inC[0] is read to form an argument, and with a
    // count of 0 there is no first close to read.
    if (count > 0) (void)reference::StrokeVertices(count, out, inA, inB, inC[0]);
}

void SWINGKIT_CDECL PlainVertexLine(int32_t count, float* out, const float* inA, const float*,
                                    const float*) {
    if (count > 0) (void)reference::VertexLine(count, out, inA);
}

void SWINGKIT_CDECL PlainSegmentLine(int32_t count, float* out, const float* inA, const float*,
                                     const float*) {
    if (count > 0) (void)reference::SegmentLine(count, out, inA);
}

void SWINGKIT_CDECL PlainSegmentVertices(int32_t count, float* out, const float* inA, const float*,
                                         const float*) {
    if (count > 0) (void)reference::SegmentVertices(count, out, inA);
}

void SWINGKIT_CDECL PlainKnownStrokeKinds(int32_t count, float* out, const float* inA,
                                          const float* inB, const float*) {
    if (count > 0) (void)reference::KnownStrokeKinds(count, out, inA, inB);
}

void SWINGKIT_CDECL PlainKnownSegmentKinds(int32_t count, float* out, const float* inA,
                                           const float* inB, const float* inC) {
    if (count > 0) (void)reference::KnownSegmentKinds(count, out, inA, inB, inC[0]);
}

void SWINGKIT_CDECL PlainStrokeZoneTops(int32_t count, float* out, const float* inA, const float*,
                                        const float*) {
    // The level is fixed here, since the terminal's signature has no parameter for it; formulas 7
    // to 10 are two references, each run with either level.
    if (count > 0) (void)reference::ZoneTops(count, out, inA, VertexLevel::Stroke);
}

void SWINGKIT_CDECL PlainStrokeZoneBottoms(int32_t count, float* out, const float* inA,
                                           const float*, const float*) {
    if (count > 0) (void)reference::ZoneBottoms(count, out, inA, VertexLevel::Stroke);
}

void SWINGKIT_CDECL PlainSegmentZoneTops(int32_t count, float* out, const float* inA, const float*,
                                         const float*) {
    if (count > 0) (void)reference::ZoneTops(count, out, inA, VertexLevel::Segment);
}

void SWINGKIT_CDECL PlainSegmentZoneBottoms(int32_t count, float* out, const float* inA,
                                            const float*, const float*) {
    if (count > 0) (void)reference::ZoneBottoms(count, out, inA, VertexLevel::Segment);
}

void SWINGKIT_CDECL PlainStrokeVerticesAtPriceBars(int32_t count, float* out, const float* inA,
                                                   const float* inB, const float* inC) {
    if (count > 0) (void)reference::StrokeVerticesAtPriceBars(count, out, inA, inB, inC[0]);
}

void SWINGKIT_CDECL PlainKnownStrokeZonePlaces(int32_t count, float* out, const float* inA,
                                               const float* inB, const float* inC) {
    if (count > 0) (void)reference::KnownZonePlaces(count, out, inA, inB, inC, VertexLevel::Stroke);
}

void SWINGKIT_CDECL PlainKnownSegmentZonePlaces(int32_t count, float* out, const float* inA,
                                                const float* inB, const float* inC) {
    if (count > 0) {
        (void)reference::KnownZonePlaces(count, out, inA, inB, inC, VertexLevel::Segment);
    }
}

struct PlainRow {
    int number;
    FormulaFunc func;
    int32_t mostBars;  // the longest input it is run on
};

constexpr int32_t kAnyLength = INT32_MAX;

// Every formula of the list, by number in the list's order. The known kinds
// and the known zones' places recompute formulas 1 and 3 on every prefix of
// the chart, a time that grows with the square of the bars.
constexpr PlainRow kPlainFormulas[] = {
    {1, &PlainStrokeVertices, kAnyLength},
    {2, &PlainVertexLine, kAnyLength},
    {3, &PlainSegmentLine, kAnyLength},
    {4, &PlainSegmentVertices, kAnyLength},
    {5, &PlainKnownStrokeKinds, kPrefixPlainBars},
    {6, &PlainKnownSegmentKinds, kPrefixPlainBars},
    {7, &PlainStrokeZoneTops, kAnyLength},
    {8, &PlainStrokeZoneBottoms, kAnyLength},
    {9, &PlainSegmentZoneTops, kAnyLength},
    {10, &PlainSegmentZoneBottoms, kAnyLength},
    {11, &PlainStrokeVerticesAtPriceBars, kAnyLength},
    {12, &PlainKnownStrokeZonePlaces, kPrefixPlainBars},
    {13, &PlainKnownSegmentZonePlaces, kPrefixPlainBars},
};

// Evaluated at compile time, so a list row without its reference stops the build. The bound is
// tested before kPlainFormulas[k] is read: were there 14 listed formulas and 13 rows, k = 13 would
// return false there. The final comparison catches the reverse: with 12 listed formulas the loop
// ends at k = 12, which is not 13.
constexpr bool CoversTheList() {
    std::size_t k = 0;
    for (; kFormulaList[k].number != 0; ++k) {
        if (k >= std::size(kPlainFormulas) || kPlainFormulas[k].number != kFormulaList[k].number) {
            return false;
        }
    }
    return k == std::size(kPlainFormulas);
}
static_assert(CoversTheList(), "every formula of the list has its plain reference, in list order");

// `func` on `inA` (and the chart's lows and closes when given), with `out`
// filled with a NaN that no formula writes.
std::vector<float> Run(FormulaFunc func, const std::vector<float>& inA, const Chart* chart) {
    std::vector<float> out(inA.size(), GuardValue());
    // A null `chart` means a vertex formula, which gets null for the second and third series, so a
    // formula that reads them must not be run this way. With a chart, its lows and closes must be
    // as long as inA, whose size alone gives the count.
    func(static_cast<int32_t>(inA.size()), out.data(), inA.data(),
         chart != nullptr ? chart->low.data() : nullptr,
         chart != nullptr ? chart->close.data() : nullptr);
    return out;
}

}  // namespace

// CompareWithPlain calls the result without a null test, since CoversTheList has proved that every
// listed number has a row.
FormulaFunc PlainFormula(int number) {
    for (std::size_t k = 0; k < std::size(kPlainFormulas); ++k) {
        if (kPlainFormulas[k].number == number) return kPlainFormulas[k].func;
    }
    return nullptr;
}

int32_t PlainMostBars(int number) {
    for (std::size_t k = 0; k < std::size(kPlainFormulas); ++k) {
        if (kPlainFormulas[k].number == number) return kPlainFormulas[k].mostBars;
    }
    return 0;
}

std::vector<float> FirstValues(const std::vector<float>& series, int32_t most) {
    // `most` must not be negative: the cast would make it huge and nothing would be cut. With
    // 1024, a series of 1500 values keeps the first 1024 and one of 600 keeps all.
    const std::size_t n = std::min(series.size(), static_cast<std::size_t>(most));
    return std::vector<float>(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(n));
}

std::vector<NamedChart> ComparisonCharts(uint64_t seeds, bool longCharts) {
    std::vector<NamedChart> charts;
    for (uint64_t seed = 0; seed < seeds; ++seed) {
        charts.push_back({"random chart " + std::to_string(seed), MakeRandomChart(seed)});
        // One generator per seed is drawn from once for each shape, so the lengths depend on the
        // seed and on the order of kChartShapes; a shape inserted in the middle shifts the draws
        // of those after it.
        Rng rng{seed};
        for (const ChartShape shape : kChartShapes) {
            // Seeds 7, 107, 207 and so on are the long ones, so fewer than 8 seeds give no long
            // chart. Below(20000) yields 0 to 19999, hence 2000 to 21999 bars; the other branch
            // gives 1 to 600, never an empty chart.
            const int32_t count = longCharts && seed % 100 == 7
                                      ? static_cast<int32_t>(2000 + rng.Below(20000))
                                      : static_cast<int32_t>(1 + rng.Below(600));
            charts.push_back({std::string(ShapeName(shape)) + " chart " + std::to_string(seed),
                              MakeChart(shape, seed, count)});
        }
    }
    return charts;
}

std::vector<NamedSeries> ComparisonSeries(const std::vector<NamedChart>& charts, uint64_t seeds) {
    std::vector<NamedSeries> series;
    for (const NamedChart& c : charts) {
        // The strokes come from the reference, not from the function being compared, so a wrong
        // stroke formula cannot alter the input on which the vertex formulas are judged.
        series.push_back({"strokes of " + c.name,
                          Run(PlainFormula(kStrokeVerticesFormula), c.chart.high, &c.chart)});
    }
    for (uint64_t seed = 0; seed < 4 * seeds; ++seed) {
        series.push_back({"vertex series " + std::to_string(seed), MakeRandomVertexSeries(seed)});
        series.push_back({"odd vertex series " + std::to_string(seed), MakeOddVertexSeries(seed)});
    }
    return series;
}

std::string FirstDifference(const std::string& what, const std::vector<float>& actual,
                            const std::vector<float>& plain) {
    const std::vector<std::string> d = BitDifferences(what, actual, plain, actual.size(), 1);
    return d.empty() ? std::string() : d.front();
}

std::vector<std::string> CompareWithPlain(const FormulaFunc funcs[],
                                          const std::vector<NamedChart>& charts,
                                          const std::vector<NamedSeries>& series,
                                          std::size_t limit) {
    std::vector<std::string> problems;
    // `f` indexes the list and `funcs` together, so `funcs` needs an entry for every row before
    // the one numbered 0 that ends the list. A `limit` of 0 runs nothing.
    for (std::size_t f = 0; kFormulaList[f].number != 0 && problems.size() < limit; ++f) {
        if (funcs[f] == nullptr) continue;
        const FormulaInfo& info = kFormulaList[f];
        const FormulaFunc plain = PlainFormula(info.number);
        const int32_t most = PlainMostBars(info.number);
        const std::string name = std::string(info.name) + " on ";
        if (info.input == FormulaInput::Bars) {
            for (const NamedChart& c : charts) {
                // All three series are cut alike and both functions get this cut chart, so a
                // reference capped at 1024 bars is set against a formula that saw the same 1024
                // bars, not against the start of a longer result.
                const Chart cut{FirstValues(c.chart.high, most), FirstValues(c.chart.low, most),
                                FirstValues(c.chart.close, most)};
                const std::string d = FirstDifference(name + c.name, Run(funcs[f], cut.high, &cut),
                                                      Run(plain, cut.high, &cut));
                if (!d.empty()) problems.push_back(d);
                // Leaves only the inner loop; the outer condition then finds the limit reached and
                // stops as well.
                if (problems.size() >= limit) break;
            }
        } else {
            for (const NamedSeries& s : series) {
                const std::vector<float> cut = FirstValues(s.series, most);
                const std::string d = FirstDifference(name + s.name, Run(funcs[f], cut, nullptr),
                                                      Run(plain, cut, nullptr));
                if (!d.empty()) problems.push_back(d);
                if (problems.size() >= limit) break;
            }
        }
    }
    return problems;
}

}  // namespace swingkit::harness

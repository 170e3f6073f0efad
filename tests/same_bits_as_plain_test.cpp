// The formula core against the plain references, bit for bit: `out` of every
// formula through its entry point, and the kinds of the typed calls, on
// seeded charts of every shape (many inside bars, ties and signed zeros,
// NaN, infinities and denormals) and on vertex series with odd values. The
// hand-worked cases are compared in cases_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "harness/float_bits.h"
#include "harness/known_comparison.h"
#include "harness/plain_comparison.h"
#include "harness/reference/plain_formulas.h"
#include "harness/vertex_kinds.h"
#include "plugin/formula_list.h"

namespace swingkit::test {
namespace {

constexpr uint64_t kSeeds = 2000;
const VertexKind kGarbageKind = static_cast<VertexKind>(harness::kGuardInt);

const std::vector<harness::NamedChart>& Charts() {
    static const std::vector<harness::NamedChart> charts = harness::ComparisonCharts(kSeeds);
    return charts;
}

const std::vector<harness::NamedSeries>& Series() {
    static const std::vector<harness::NamedSeries> series =
        harness::ComparisonSeries(Charts(), kSeeds);
    return series;
}

struct Result {
    std::vector<float> out;
    std::vector<VertexKind> kinds;
};

// The first bar whose kind differs, as a message; empty when all agree.
std::string FirstKindDifference(const std::vector<VertexKind>& actual,
                                const std::vector<VertexKind>& plain) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (actual[i] != plain[i]) {
            return "kind at bar " + std::to_string(i) + ": " + KindName(actual[i]) + ", plain " +
                   KindName(plain[i]);
        }
    }
    return {};
}

TEST(SameBitsAsPlain, EveryFormulaThroughItsEntryPoint) {
    FormulaFunc funcs[std::size(kFormulaList)];
    for (std::size_t f = 0; f < std::size(kFormulaList); ++f) funcs[f] = kFormulaList[f].func;
    for (const std::string& problem : harness::CompareWithPlain(funcs, Charts(), Series())) {
        ADD_FAILURE() << problem;
    }
}

TEST(SameBitsAsPlain, StrokeVerticesWithKinds) {
    for (const harness::NamedChart& c : Charts()) {
        const harness::Chart& chart = c.chart;
        const int32_t count = static_cast<int32_t>(chart.high.size());
        Result fast{std::vector<float>(chart.high.size(), harness::GuardValue()),
                    std::vector<VertexKind>(chart.high.size(), kGarbageKind)};
        Result plain = fast;
        StrokeVertices(count, fast.out.data(), chart.high.data(), chart.low.data(), chart.close[0],
                       fast.kinds.data());
        ASSERT_TRUE(reference::StrokeVertices(count, plain.out.data(), chart.high.data(),
                                              chart.low.data(), chart.close[0],
                                              plain.kinds.data()));
        const std::string d = harness::FirstDifference("out", fast.out, plain.out) +
                              FirstKindDifference(fast.kinds, plain.kinds);
        ASSERT_TRUE(d.empty()) << c.name << ": " << d;
    }
}

TEST(SameBitsAsPlain, SegmentVerticesWithAndWithoutKinds) {
    for (const harness::NamedSeries& s : Series()) {
        const int32_t count = static_cast<int32_t>(s.series.size());
        Result fast{std::vector<float>(s.series.size(), harness::GuardValue()),
                    std::vector<VertexKind>(s.series.size(), kGarbageKind)};
        Result plain = fast;
        std::vector<float> withoutKinds = fast.out;
        SegmentVertices(count, fast.out.data(), s.series.data(), fast.kinds.data());
        SegmentVertices(count, withoutKinds.data(), s.series.data());
        ASSERT_TRUE(reference::SegmentVertices(count, plain.out.data(), s.series.data(),
                                               plain.kinds.data()));
        const std::string d =
            harness::FirstDifference("out", fast.out, plain.out) +
            harness::FirstDifference("out without kinds", withoutKinds, plain.out) +
            FirstKindDifference(fast.kinds, plain.kinds);
        ASSERT_TRUE(d.empty()) << s.name << ": " << d;
    }
}

// The formulas that may write over their vertex series (the public
// header), with `out` the series itself: the plain formula's bits, with
// `out` holding the series where a formula writes nothing.
TEST(SameBitsAsPlain, VertexFormulasOverTheirSeries) {
    for (const int number : {2, 3, 7, 8, 9, 10}) {
        const FormulaInfo* f = FindFormula(number);
        ASSERT_NE(f, nullptr) << number;
        for (const harness::NamedSeries& s : Series()) {
            const int32_t count = static_cast<int32_t>(s.series.size());
            std::vector<float> over = s.series, plain = s.series;
            f->func(count, over.data(), over.data(), nullptr, nullptr);
            harness::PlainFormula(number)(count, plain.data(), s.series.data(), nullptr, nullptr);
            const std::string d = harness::FirstDifference("out", over, plain);
            ASSERT_TRUE(d.empty()) << f->name << " over " << s.name << ": " << d;
        }
    }
}

// The zones of both levels of every series, record by record.
TEST(SameBitsAsPlain, VertexZones) {
    const auto collect = [](void* context, const Zone& zone) {
        static_cast<std::vector<Zone>*>(context)->push_back(zone);
    };
    for (const harness::NamedSeries& s : Series()) {
        const int32_t count = static_cast<int32_t>(s.series.size());
        std::vector<Zone> zones, plain;
        VertexZones(count, s.series.data(), VertexLevels::All, collect, &zones);
        ASSERT_TRUE(
            reference::VertexZones(count, s.series.data(), VertexLevels::All, collect, &plain));
        const std::string d = harness::FirstZoneDifference(zones, plain);
        ASSERT_TRUE(d.empty()) << s.name << ": " << d;
    }
}

// Formula 1 with `out` overlapping its highs or lows: the very series, or
// starting a few bars before it. Cleared first, as the plain formula does,
// whatever the input then holds.
TEST(SameBitsAsPlain, StrokeVerticesOverOverlappingSeries) {
    for (std::size_t k = 0; k < Charts().size(); k += 97) {
        const harness::Chart& chart = Charts()[k].chart;
        const std::size_t n = chart.high.size();
        const int32_t count = static_cast<int32_t>(n);
        for (const bool overLows : {false, true}) {
            for (const std::size_t inAt : {std::size_t{0}, std::size_t{3}}) {
                // One buffer holds `out` and, `inAt` bars into it, the
                // overlapped series.
                const std::vector<float>& overlapped = overLows ? chart.low : chart.high;
                std::vector<float> fast(n + inAt, 5.0f);
                std::copy(overlapped.begin(), overlapped.end(),
                          fast.begin() + static_cast<std::ptrdiff_t>(inAt));
                std::vector<float> plain = fast;
                const auto call = [&](auto formula, std::vector<float>& buffer) {
                    const float* in = buffer.data() + inAt;
                    (void)formula(count, buffer.data(), overLows ? chart.high.data() : in,
                                  overLows ? in : chart.low.data(), chart.close[0], nullptr);
                };
                call(&StrokeVertices, fast);
                call(&reference::StrokeVertices, plain);
                const std::string d = harness::FirstDifference("buffer", fast, plain);
                ASSERT_TRUE(d.empty())
                    << Charts()[k].name << (overLows ? " over the lows" : " over the highs") << ", "
                    << inAt << " bars after out: " << d;
            }
        }
    }
}

// The typed calls with no bar: nothing read or written.
TEST(SameBitsAsPlain, CountsBelowOneTouchNothing) {
    for (const int32_t count : {0, -1, INT32_MIN}) {
        float out = 7.0f;
        VertexKind kind = kGarbageKind;
        StrokeVertices(count, &out, nullptr, nullptr, 1.0f, &kind);
        VertexLine(count, &out, nullptr);
        SegmentVertices(count, &out, nullptr, &kind);
        SegmentLine(count, &out, nullptr);
        StrokeVerticesAtPriceBars(count, &out, nullptr, nullptr, 1.0f);
        ZoneTops(count, &out, nullptr, VertexLevel::Segment);
        ZoneBottoms(count, &out, nullptr, VertexLevel::Stroke);
        KnownZonePlaces(count, &out, nullptr, nullptr, nullptr, VertexLevel::Segment);
        VertexZones(count, nullptr, VertexLevels::All,
                    [](const Zone&) noexcept { ADD_FAILURE() << "a zone of no bar"; });
        KnownZones(count, nullptr, nullptr, 1.0f, VertexLevels::All,
                   [](const KnownZone&) noexcept { ADD_FAILURE() << "a known zone of no bar"; });
        EXPECT_EQ(harness::BitsOf(out), harness::BitsOf(7.0f)) << count;
        EXPECT_EQ(kind, kGarbageKind) << count;
    }
}

}  // namespace
}  // namespace swingkit::test

/*
 * Calls one formula function on series that carry guard values behind their data and turns each
 * broken expectation into a text. CheckCase compares a first call with the expected bits, then
 * uses that first output as the yardstick for up to two repeat calls, one with other inB and inC
 * and one with another starting `out`. CheckEmptyCounts covers negative counts, which CheckCase
 * can't reach because it takes its count from a vector's size. Failures are gathered, so one
 * broken rule doesn't hide the next.
 */
#include "harness/formula_checks.h"

#include <algorithm>
#include <cstddef>

#include "harness/float_bits.h"

namespace swingkit::harness {
namespace {

// A write up to 8 floats past `count` lands in memory the vector owns and shows up as changed
// bits. The guard also keeps data() non-null for a series of no values.
constexpr std::size_t kGuard = 8;

// A series of `count` values followed by guard values.
std::vector<float> Guarded(const std::vector<float>& values) {
    std::vector<float> series(values);
    series.insert(series.end(), kGuard, GuardValue());
    return series;
}

std::vector<float> Filled(std::size_t count, uint32_t bits) {
    return Guarded(std::vector<float>(count, FloatOf(bits)));
}

// Calls `func` as the terminal does and returns `out` after the call; a null
// inB or inC is passed as a null series.
std::vector<float> Run(FormulaFunc func, std::size_t count, std::vector<float> out,
                       const std::vector<float>& inA, const std::vector<float>* inB,
                       const std::vector<float>* inC) {
    func(static_cast<int32_t>(count), out.data(), inA.data(),
         inB != nullptr ? inB->data() : nullptr, inC != nullptr ? inC->data() : nullptr);
    return out;
}

}  // namespace

std::vector<std::string> CheckCase(const FormulaCase& c, const FormulaInfo& info,
                                   FormulaFunc func) {
    std::vector<std::string> failures;
    const std::size_t count = c.inA.size();
    const std::vector<float> inA = Guarded(c.inA);
    const std::vector<float> inB = Guarded(c.inB);
    const std::vector<float> inC = Guarded(c.inC);
    // The function gets these copies, while inA, inB and inC stay untouched for the comparison
    // after the call.
    std::vector<float> a = inA, b = inB, cc = inC;

    const std::vector<float>* passB = c.hasB ? &b : nullptr;
    const std::vector<float>* passC = c.hasC ? &cc : nullptr;
    const std::vector<float> out = Run(func, count, Guarded(c.outBefore), a, passB, passC);
    // Without expected values only the contract is checked: the guard after
    // `out` stays as it was.
    std::vector<float> wanted = Guarded(c.expected);
    if (c.expected.empty()) {
        // Copying `out` makes the first `count` values match by construction. With count 3,
        // indexes 0 to 2 are copied and 3 to 10 are guards.
        wanted = out;
        std::fill(wanted.begin() + static_cast<std::ptrdiff_t>(count), wanted.end(), GuardValue());
    }
    for (std::string& d : BitDifferences("out", out, wanted, count))
        failures.push_back(std::move(d));
    if (!SameBits(a, inA)) failures.push_back("inA was changed");
    if (c.hasB && !SameBits(b, inB)) failures.push_back("inB was changed");
    if (c.hasC && !SameBits(cc, inC)) failures.push_back("inC was changed");

    if (info.input == FormulaInput::VertexSeries) {
        const std::vector<float> nanB = Filled(count, 0x7FC00001u),
                                 nanC = Filled(count, 0xFFC00002u);
        const std::vector<float> again = Run(func, count, Guarded(c.outBefore), a, &nanB, &nanC);
        if (!SameBits(again, out)) failures.push_back("result changes when inB and inC hold NaN");
    }
    if (info.writesEveryBar) {
        std::vector<float> garbage(count);
        for (std::size_t i = 0; i < count; ++i) {
            garbage[i] = FloatOf(i % 2 == 0 ? 0xFFC00000u : 0xC2C80000u);  // NaN, -100
        }
        std::vector<float> again = Run(func, count, Guarded(garbage), a, passB, passC);
        // Takes the guards from the first output, so a write past `count`, reported above, isn't
        // reported again as a dependence on `out`.
        for (std::size_t i = count; i < again.size(); ++i) again[i] = out[i];
        if (!SameBits(again, out)) failures.push_back("result depends on what out held on entry");
    }
    return failures;
}

std::vector<std::string> CheckEmptyCounts(int number, FormulaFunc func) {
    std::vector<std::string> failures;
    for (const int32_t count : {int32_t{0}, int32_t{-1}, INT32_MIN}) {
        // No values, just the guards, so `out` is a valid pointer and a write to any of its 8
        // floats is seen.
        std::vector<float> out = Filled(0, kGuardBits);
        const std::vector<float> before = out;
        func(count, out.data(), nullptr, nullptr, nullptr);
        if (!SameBits(out, before)) {
            failures.push_back("formula " + std::to_string(number) + " wrote out with count " +
                               std::to_string(count));
        }
    }
    return failures;
}

}  // namespace swingkit::harness

/*
 * Runs one formula on prepared arrays and returns a message for each broken rule, so an empty list
 * means a pass. CheckCase works on guarded copies of a case's arrays: it calls the formula once,
 * compares output, guard and inputs bit for bit, then calls it again with other contents in arrays
 * the result must not depend on. CheckEmptyCounts and CheckRejectedCount pass counts for which
 * nothing may be written and look for changes in a buffer made of guard values alone.
 */
#include "host/formula_checks.h"

#include <algorithm>
#include <cstddef>

#include "host/float_bits.h"

namespace swingkit::host {
namespace {

// A stray write is noticed only within this many floats past the count.
constexpr std::size_t kGuard = 8;

// A series of `count` values followed by guard values.
std::vector<float> Guarded(const std::vector<float>& values) {
    std::vector<float> series(values);
    series.insert(series.end(), kGuard, FloatOf(kGuardBits));
    return series;
}

std::vector<float> Filled(std::size_t count, uint32_t bits) {
    return Guarded(std::vector<float>(count, FloatOf(bits)));
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Comparing bits lets a NaN equal itself and keeps 0 and -0 apart, which == on floats
        // would not.
        if (BitsOf(a[i]) != BitsOf(b[i])) return false;
    }
    return true;
}

// `actual` must be at least as long as `wanted`, which holds the bars and then the guard. With
// count 5, index 5 is reported as guard 0 past count.
void CompareSeries(const char* what, const std::vector<float>& actual,
                   const std::vector<float>& wanted, std::size_t count,
                   std::vector<std::string>& failures) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (BitsOf(actual[i]) != BitsOf(wanted[i])) {
            std::string where = i < count ? "bar " + std::to_string(i)
                                          : "guard " + std::to_string(i - count) + " past count";
            failures.push_back(std::string(what) + " at " + where + ": got " +
                               DescribeFloat(actual[i]) + ", want " + DescribeFloat(wanted[i]));
            // The limit also counts messages that were in `failures` before the call; the 21st is
            // the last one added.
            if (failures.size() > 20) return;
        }
    }
}

// Formula 1 reads inC; formulas 2 and 3 never read inB or inC.
bool ReadsBC(int formula) { return formula == 1; }
// Formula 3 writes every bar and reads `out` only after writing it.
bool IgnoresOutOnEntry(int formula) { return formula == 3; }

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

std::vector<std::string> CheckCase(const FormulaCase& c, FormulaFunc func) {
    std::vector<std::string> failures;
    const std::size_t count = c.inA.size();
    const std::vector<float> inA = Guarded(c.inA);
    const std::vector<float> inB = Guarded(c.inB);
    const std::vector<float> inC = Guarded(c.inC);
    // The formula gets these copies, while inA, inB and inC stay as the originals to compare with
    // afterwards.
    std::vector<float> a = inA, b = inB, cc = inC;

    const std::vector<float>* passB = c.hasB ? &b : nullptr;
    const std::vector<float>* passC = c.hasC ? &cc : nullptr;
    const std::vector<float> out = Run(func, count, Guarded(c.outBefore), a, passB, passC);
    // Without expected values only the contract is checked: the guard after
    // `out` stays as it was.
    std::vector<float> wanted = Guarded(c.expected);
    // With `wanted` taken from `out` itself the bars match by construction, so only the guard can
    // differ.
    if (c.expected.empty()) {
        wanted = out;
        std::fill(wanted.begin() + static_cast<std::ptrdiff_t>(count), wanted.end(), FloatOf(kGuardBits));
    }
    CompareSeries("out", out, wanted, count, failures);
    if (!SameBits(a, inA)) failures.push_back("inA was changed");
    if (c.hasB && !SameBits(b, inB)) failures.push_back("inB was changed");
    if (c.hasC && !SameBits(cc, inC)) failures.push_back("inC was changed");

    if (!ReadsBC(c.formula)) {
        // Two NaNs with different bits, passed even where the case passes null, so a result that
        // picks up either input no longer matches `out`.
        const std::vector<float> nanB = Filled(count, 0x7FC00001u), nanC = Filled(count, 0xFFC00002u);
        const std::vector<float> again = Run(func, count, Guarded(c.outBefore), a, &nanB, &nanC);
        if (!SameBits(again, out)) failures.push_back("result changes when inB and inC hold NaN");
    }
    if (IgnoresOutOnEntry(c.formula)) {
        std::vector<float> garbage(count);
        for (std::size_t i = 0; i < count; ++i) {
            garbage[i] = FloatOf(i % 2 == 0 ? 0xFFC00000u : 0xC2C80000u);  // NaN, -100
        }
        std::vector<float> again = Run(func, count, Guarded(garbage), a, passB, passC);
        // The guard was already judged after the first call; copying it from `out` limits this
        // comparison to the bars.
        for (std::size_t i = count; i < again.size(); ++i) again[i] = out[i];
        if (!SameBits(again, out)) failures.push_back("result depends on what out held on entry");
    }
    return failures;
}

std::vector<std::string> CheckEmptyCounts(int number, FormulaFunc func) {
    std::vector<std::string> failures;
    // INT32_MIN is the extreme case: negating it or subtracting 1 overflows 32 bits.
    for (const int32_t count : {int32_t{0}, int32_t{-1}, INT32_MIN}) {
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

std::vector<std::string> CheckRejectedCount(int number, FormulaFunc func, int32_t count) {
    std::vector<std::string> failures;
    std::vector<float> out = Filled(0, kGuardBits);
    const std::vector<float> before = out;
    const std::vector<float> in = Filled(0, 0x3F800000u);
    // The arrays hold just the 8 guard floats whatever `count` says, so `func` has to return
    // before it touches them.
    func(count, out.data(), in.data(), in.data(), in.data());
    if (!SameBits(out, before)) {
        failures.push_back("formula " + std::to_string(number) + " wrote out with count " +
                           std::to_string(count) + " although its working arrays cannot exist");
    }
    return failures;
}

}  // namespace swingkit::host

/*
 * Picks the divisor for integer prices from a symbol's two market letters and the first two or
 * three digits of its code.
 */
#include "reader/price_scale.h"

#include "reader/ascii.h"

namespace swingkit::reader {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t PriceScaleOf(std::string_view symbol) {
    if (symbol.size() != 8) {
        return 0;
    }
    // The prefix arithmetic below subtracts '0' from these characters, so they must be known
    // digits first.
    for (std::size_t i = 2; i < 8; ++i) {
        if (!IsDigit(symbol[i])) {
            return 0;
        }
    }
    const char m0 = LowerAscii(symbol[0]);
    const char m1 = LowerAscii(symbol[1]);
    const int two = (symbol[2] - '0') * 10 + (symbol[3] - '0');
    // "sz159915" gives two = 15 and three = 159, hence 1000.
    const int three = two * 10 + (symbol[4] - '0');
    if (m0 == 's' && m1 == 'h') {
        // Shares 60, 68; indices 000, 88, 999: hundredths.
        // Funds 50-58, bonds 01 and 10-14, B shares 900: thousandths.
        if (two == 60 || two == 68 || three == 0 || two == 88 || three == 999) return 100;
        if ((two >= 50 && two <= 58) || two == 1 || (two >= 10 && two <= 14) || three == 900) {
            return 1000;
        }
        return 0;
    }
    if (m0 == 's' && m1 == 'z') {
        // Shares 000-003, 300-302, B shares 200, indices 399: hundredths.
        // Funds 15-18, bonds 10-14: thousandths.
        if (three <= 3 || (three >= 300 && three <= 302) || three == 200 || three == 399)
            return 100;
        if ((two >= 15 && two <= 18) || (two >= 10 && two <= 14)) return 1000;
        return 0;
    }
    if (m0 == 'b' && m1 == 'j') {
        // No prefix is looked up here: any six digits pass.
        return 100;
    }
    // A 0 must not reach ScaledPrice, which divides by it; the minute layout reads 0 as float
    // prices.
    return 0;
}

}  // namespace swingkit::reader

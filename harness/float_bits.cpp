/*
 * Describes floats and lists differences by bit pattern, so 0 and -0, or two NaNs with different
 * payloads, count as different.
 */
#include "harness/float_bits.h"

#include <cstdio>

namespace swingkit::harness {

std::string DescribeFloat(float value) {
    char text[48];
    // Nine significant digits are enough to tell any two finite floats apart; NaN payloads show
    // only in the hex part.
    std::snprintf(text, sizeof text, "0x%08X (%.9g)", static_cast<unsigned>(BitsOf(value)),
                  static_cast<double>(value));
    return text;
}

std::vector<std::string> BitDifferences(const std::string& what, const std::vector<float>& actual,
                                        const std::vector<float>& wanted, std::size_t count,
                                        std::size_t limit) {
    std::vector<std::string> differences;
    if (actual.size() != wanted.size()) {
        differences.push_back(what + " has " + std::to_string(actual.size()) + " values, want " +
                              std::to_string(wanted.size()));
        return differences;
    }
    for (std::size_t i = 0; i < wanted.size() && differences.size() < limit; ++i) {
        if (BitsOf(actual[i]) != BitsOf(wanted[i])) {
            // With a count of 5, index 4 is "bar 4" and index 7 is "guard 2 past count", so guard
            // numbers start at 0.
            const std::string where = i < count
                                          ? "bar " + std::to_string(i)
                                          : "guard " + std::to_string(i - count) + " past count";
            differences.push_back(what + " at " + where + ": got " + DescribeFloat(actual[i]) +
                                  ", want " + DescribeFloat(wanted[i]));
        }
    }
    return differences;
}

}  // namespace swingkit::harness

// Float values as their IEEE bits, for bit-exact comparison and printing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace swingkit::harness {

inline uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float FloatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline const float kNaN = std::numeric_limits<float>::quiet_NaN();
inline const float kInf = std::numeric_limits<float>::infinity();

// Fills memory that a formula must leave alone: a NaN no formula computes.
// As an integer it guards integer fields the same way.
constexpr uint32_t kGuardBits = 0x7FA5A5A5u;
constexpr int32_t kGuardInt = static_cast<int32_t>(kGuardBits);
inline float GuardValue() { return FloatOf(kGuardBits); }

// "0x3F800000 (1)": the bits first, then a readable value.
std::string DescribeFloat(float value);

// The positions where `actual` and `wanted` differ in their bits, one line
// each ("<what> at bar 3: got 0x... (..), want 0x... (..)"), at most
// `limit` of them; positions from `count` on are named as guards past the
// end. Vectors of different sizes differ in their size first. Empty when
// every bit agrees.
std::vector<std::string> BitDifferences(const std::string& what, const std::vector<float>& actual,
                                        const std::vector<float>& wanted, std::size_t count,
                                        std::size_t limit = 20);

inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace swingkit::harness

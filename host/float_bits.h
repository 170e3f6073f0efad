// Float values as their IEEE bits, for bit-exact comparison and printing.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace swingkit::host {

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
constexpr uint32_t kGuardBits = 0x7FA5A5A5u;

// "0x3F800000 (1)": the bits first, then a readable value.
std::string DescribeFloat(float value);

}  // namespace swingkit::host

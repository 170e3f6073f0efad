// Float values as their IEEE bits, for bit-exact comparison and printing.
#pragma once

#include <cstdint>
#include <cstring>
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

// "0x3F800000 (1)": the bits first, then a readable value.
std::string DescribeFloat(float value);

}  // namespace swingkit::host

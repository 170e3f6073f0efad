/*
 * Formats a float for failure messages; nine significant digits tell any two finite floats apart.
 */
#include "host/float_bits.h"

#include <cstdio>

namespace swingkit::host {

std::string DescribeFloat(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%08X (%.9g)", static_cast<unsigned>(BitsOf(value)),
                  static_cast<double>(value));
    return text;
}

}  // namespace swingkit::host

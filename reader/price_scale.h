// The scale of the integer prices in daily files, by market and code, and the
// conversion of a scaled integer to the price the terminal shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace swingkit::reader {

// 100 (hundredths) or 1000 (thousandths) for a symbol of a two-letter market
// ("sh", "sz", "bj", any case) and a six-digit code, such as "sh600000";
// 0 when the symbol has another form or the table has no entry for its code.
int32_t PriceScaleOf(std::string_view symbol);

// The float nearest to n / scale (ties to even), for every n and for
// 1 <= scale < 2^28.
inline float ScaledPrice(uint32_t n, int32_t scale) {
    // The double quotient differs from n / scale by at most 2^-53 of its size.
    // A quotient that is not halfway between two floats lies farther than
    // 2^-25 / scale of its size from every halfway point, so the double falls
    // on the same side of them; a halfway quotient is itself a double. Either
    // way, rounding the double to float gives the float nearest n / scale.
    return static_cast<float>(static_cast<double>(n) / static_cast<double>(scale));
}

}  // namespace swingkit::reader

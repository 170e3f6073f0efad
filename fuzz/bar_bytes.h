// The bytes of the formula fuzz target as a bar count and three series. The
// decoding makes the values that break formulas common: runs of equal
// prices, inside and inverted bars, 0 and -0, infinities, NaNs with payloads,
// denormals, negative prices.
//
// Byte 0, flags:
//   bits 0-1  price of a level: 0 level / 100, 1 level / 8, 2 the level
//             itself, 3 the float whose bits are the level (tiny and
//             denormal prices; a negative level sets the sign bit)
//   bit 2     a count of 0 or less: the bar count negated, INT32_MIN without bars
//   bits 3-7  the starting level: 50 + 100 * value
// Then bars, while bytes are left, one code each for high, low and close
// (bytes past the end read as 0). A code from 0xE0 on is a special value,
// some with bytes of their own (see kSpecial in bar_bytes.cpp); below that:
//   high   the level moves by (code >> 3) - 14 and the high is its price
//   low    the price of level - ((code >> 3) - 4): mostly below the high,
//          code 0x20 to 0x27 gives low = high, codes below that a low above it
//   close  below 0x80 it is 0 (no vertex), else the price of
//          level + ((code - 0x80) >> 2) - 12
// The close series also serves as a raw vertex series for the formulas that
// read one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swingkit::fuzz {

constexpr int32_t kMaxBars = 4096;

// A short chart: the most bars that a plain reference recomputing every
// prefix (a time in the square of the bars) is fuzzed on, so that an input
// costs about as much as its bars whatever formulas the list holds.
constexpr int32_t kPrefixBars = 64;

struct FuzzBars {
    int32_t count = 0;  // the bars below, or a count of 0 or less with none
    std::vector<float> high, low, close;
};

FuzzBars DecodeBars(const uint8_t* data, std::size_t size);

// Bytes that DecodeBars turns into exactly these bits (the series have one
// size, at most kMaxBars).
std::vector<uint8_t> EncodeBars(const std::vector<float>& high, const std::vector<float>& low,
                                const std::vector<float>& close);

}  // namespace swingkit::fuzz

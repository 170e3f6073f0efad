#include "fuzz/bar_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "harness/float_bits.h"

namespace swingkit::fuzz {
namespace {

using harness::BitsOf;
using harness::FloatOf;

constexpr uint8_t kFirstSpecial = 0xE0;
// Levels stay where int32 to float conversion is exact.
constexpr int32_t kLevelLimit = (1 << 24) - 1;

// Special codes, kFirstSpecial + the index.
enum Special : uint8_t {
    kPlusZero,
    kMinusZero,
    kPlusInf,
    kMinusInf,
    kQuietNaN,
    kNegativeQuietNaN,
    kQuietNaNPayload,  // 3 bytes: payload, bit 23 the sign
    kSignallingNaN,    // 3 bytes: payload (0 becomes 1), bit 23 the sign
    kSmallestDenormal,
    kLargestDenormal,
    kDenormalPayload,  // 3 bytes: mantissa, bit 23 the sign
    kSmallestNormal,
    kLargest,
    kMinusLargest,
    kRawBits,       // 4 bytes, little-endian
    kSameAsBefore,  // this series' bits at the bar before (0 at bar 0)
    kMinusLevel,    // minus the price of the level
    kLevelJump,     // 2 bytes, signed: the high's level moves that far;
                    // the low and close are the price that far off it
    kAtLevel,       // the price of the level; as do all codes above
};

// Fixed bits of the specials that carry no bytes, or 0 for the others.
constexpr uint32_t kFixedBits[] = {
    0x00000000u, 0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00000u, 0xFFC00000u, 0,
    0,           0x00000001u, 0x007FFFFFu, 0,           0x00800000u, 0x7F7FFFFFu, 0xFF7FFFFFu,
};

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t Bytes(int n) {
        uint32_t value = 0;
        for (int k = 0; k < n; ++k) value |= static_cast<uint32_t>(Byte()) << (8 * k);
        return value;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

int32_t ClampLevel(int64_t level) {
    if (level > kLevelLimit) return kLevelLimit;
    if (level < -kLevelLimit) return -kLevelLimit;
    return static_cast<int32_t>(level);
}

// Values travel as bits: on 32-bit x86 a float returned by value passes
// through the x87 stack, which turns a signalling NaN into a quiet one.
uint32_t PriceOf(int32_t level, int scale) {
    switch (scale) {
        case 0: return BitsOf(static_cast<float>(level) / 100.0f);
        case 1: return BitsOf(static_cast<float>(level) * 0.125f);
        case 2: return BitsOf(static_cast<float>(level));
        default:
            return level >= 0 ? static_cast<uint32_t>(level)
                              : 0x80000000u | static_cast<uint32_t>(-level);
    }
}

void Append(std::vector<float>& series, uint32_t bits) {
    series.emplace_back();
    std::memcpy(&series.back(), &bits, sizeof bits);
}

enum class Series { High, Low, Close };

struct DecodeState {
    int scale = 0;
    int32_t level = 0;
};

// The value of a special code; moves the level for the high's kLevelJump.
uint32_t SpecialValue(uint8_t index, Series series, uint32_t before, DecodeState& s, Reader& in) {
    switch (index) {
        case kQuietNaNPayload: {
            const uint32_t b = in.Bytes(3);
            return 0x7FC00000u | (b & 0x3FFFFFu) | ((b & 0x800000u) << 8);
        }
        case kSignallingNaN: {
            const uint32_t b = in.Bytes(3);
            const uint32_t payload = (b & 0x3FFFFFu) == 0 ? 1u : (b & 0x3FFFFFu);
            return 0x7F800000u | payload | ((b & 0x800000u) << 8);
        }
        case kDenormalPayload: {
            const uint32_t b = in.Bytes(3);
            return (b & 0x7FFFFFu) | ((b & 0x800000u) << 8);
        }
        case kRawBits: return in.Bytes(4);
        case kSameAsBefore: return before;
        case kMinusLevel: return PriceOf(s.level, s.scale) ^ 0x80000000u;
        case kLevelJump: {
            const int32_t jump = static_cast<int16_t>(in.Bytes(2));
            const int32_t level = ClampLevel(int64_t{s.level} + jump);
            if (series == Series::High) s.level = level;
            return PriceOf(level, s.scale);
        }
        default:
            if (index < kQuietNaNPayload || (index > kSignallingNaN && index < kRawBits)) {
                return kFixedBits[index];
            }
            return PriceOf(s.level, s.scale);
    }
}

uint32_t DecodeValue(Series series, uint32_t before, DecodeState& s, Reader& in) {
    const uint8_t code = in.Byte();
    if (code >= kFirstSpecial) {
        return SpecialValue(static_cast<uint8_t>(code - kFirstSpecial), series, before, s, in);
    }
    switch (series) {
        case Series::High:
            s.level = ClampLevel(int64_t{s.level} + (code >> 3) - 14);
            return PriceOf(s.level, s.scale);
        case Series::Low: return PriceOf(ClampLevel(int64_t{s.level} - ((code >> 3) - 4)), s.scale);
        case Series::Close:
            if (code < 0x80) return 0;
            return PriceOf(ClampLevel(int64_t{s.level} + ((code - 0x80) >> 2) - 12), s.scale);
    }
    return 0;
}

}  // namespace

FuzzBars DecodeBars(const uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const uint8_t flags = in.Byte();
    DecodeState s;
    s.scale = flags & 3;
    s.level = 50 + 100 * (flags >> 3);
    FuzzBars bars;
    // At most one bar per byte.
    const std::size_t most = std::min(size, static_cast<std::size_t>(kMaxBars));
    for (std::vector<float>* series : {&bars.high, &bars.low, &bars.close}) series->reserve(most);
    while (!in.Empty() && bars.high.size() < static_cast<std::size_t>(kMaxBars)) {
        const bool first = bars.high.empty();
        Append(bars.high, DecodeValue(Series::High, first ? 0 : BitsOf(bars.high.back()), s, in));
        Append(bars.low, DecodeValue(Series::Low, first ? 0 : BitsOf(bars.low.back()), s, in));
        Append(bars.close,
               DecodeValue(Series::Close, first ? 0 : BitsOf(bars.close.back()), s, in));
    }
    const int32_t n = static_cast<int32_t>(bars.high.size());
    if ((flags & 4) != 0) {
        bars = FuzzBars{};
        bars.count = n == 0 ? std::numeric_limits<int32_t>::min() : -n;
    } else {
        bars.count = n;
    }
    return bars;
}

namespace {

// Codes for one value as the decoder at state `s` reads them: the shortest
// of the price codes, the specials and the raw bits.
void EncodeValue(uint32_t bits, Series series, uint32_t before, DecodeState& s,
                 std::vector<uint8_t>& out) {
    const float value = FloatOf(bits);
    auto special = [&](uint8_t index) {
        out.push_back(static_cast<uint8_t>(kFirstSpecial + index));
    };
    if (series == Series::Close && bits == 0) {
        out.push_back(0);
        return;
    }
    // A price of the walk (scale 0: level / 100).
    const double ticks = static_cast<double>(value) * 100.0;
    if (std::isfinite(ticks) && std::fabs(ticks) < kLevelLimit) {
        const int32_t t = static_cast<int32_t>(std::lround(ticks));
        if (PriceOf(t, 0) == bits) {
            const int32_t d = t - s.level;
            if (series == Series::High && d >= -14 && d <= 13) {
                s.level = t;
                out.push_back(static_cast<uint8_t>((d + 14) << 3));
                return;
            }
            if (series == Series::Low && -d >= -4 && -d <= 23) {
                out.push_back(static_cast<uint8_t>((-d + 4) << 3));
                return;
            }
            if (series == Series::Close && d >= -12 && d <= 11) {
                out.push_back(static_cast<uint8_t>(0x80 + ((d + 12) << 2)));
                return;
            }
            if (d >= -32768 && d <= 32767) {
                special(kLevelJump);
                out.push_back(static_cast<uint8_t>(d & 0xFF));
                out.push_back(static_cast<uint8_t>((d >> 8) & 0xFF));
                if (series == Series::High) s.level = t;
                return;
            }
        }
    }
    for (uint8_t k = 0; k < kRawBits; ++k) {
        if ((kFixedBits[k] != 0 || k == kPlusZero) && kFixedBits[k] == bits) {
            special(k);
            return;
        }
    }
    if (before == bits) {
        special(kSameAsBefore);
        return;
    }
    special(kRawBits);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

}  // namespace

std::vector<uint8_t> EncodeBars(const std::vector<float>& high, const std::vector<float>& low,
                                const std::vector<float>& close) {
    std::vector<uint8_t> out{0};  // scale 0, starting level 50
    DecodeState s;
    s.level = 50;
    for (std::size_t i = 0; i < high.size(); ++i) {
        EncodeValue(BitsOf(high[i]), Series::High, i == 0 ? 0 : BitsOf(high[i - 1]), s, out);
        EncodeValue(BitsOf(low[i]), Series::Low, i == 0 ? 0 : BitsOf(low[i - 1]), s, out);
        EncodeValue(BitsOf(close[i]), Series::Close, i == 0 ? 0 : BitsOf(close[i - 1]), s, out);
    }
    return out;
}

}  // namespace swingkit::fuzz

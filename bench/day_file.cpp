/*
 * Builds a chart file in memory, one record of eight 32-bit fields per bar, with prices and dates
 * stepped together so that the same arguments give the same bytes.
 */
#include "day_file.h"

#include <cstring>

namespace swingkit::bench {
namespace {

void Put32(std::vector<unsigned char>& out, uint32_t v) {
    // Low byte first whatever the host's byte order: 20000103 (0x01312D67) goes out as 67 2D 31
    // 01.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

}  // namespace

std::vector<unsigned char> DayFile(std::size_t bars, uint64_t seed) {
    std::vector<unsigned char> bytes;
    bytes.reserve(bars * 32);
    // Xorshift never leaves a zero state; the 1 added keeps seed 0 usable.
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&state](uint32_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state % bound);
    };
    int year = 2000, month = 1, day = 3, weekday = 0;  // Monday
    int64_t mid = 1000 + next(5000), drift = 0;
    for (std::size_t i = 0; i < bars; ++i) {
        if (next(20) == 0) drift = static_cast<int64_t>(next(21)) - 10;
        mid += drift + static_cast<int64_t>(next(31)) - 15;
        // The floor of 300, with half at most 25, keeps low at 275 or more, so the unsigned
        // subtraction can't wrap.
        if (mid < 300) mid = 300 + next(100);
        const uint32_t half = 1 + next(25);
        const uint32_t high = static_cast<uint32_t>(mid) + half,
                       low = static_cast<uint32_t>(mid) - half;
        Put32(bytes, static_cast<uint32_t>(year * 10000 + month * 100 + day));
        // An offset of 0 to 2 * half keeps this price within low and high, both included.
        Put32(bytes, low + next(half * 2 + 1));
        Put32(bytes, high);
        Put32(bytes, low);
        Put32(bytes, low + next(half * 2 + 1));
        const float amount = 1.0e6f;
        uint32_t amountBits;
        std::memcpy(&amountBits, &amount, 4);
        Put32(bytes, amountBits);
        Put32(bytes, 10000 + next(100000));
        Put32(bytes, 0);
        // The next weekday.
        do {
            // Steps at least one day; from Friday (4) it passes 5 and 6 and stops at Monday (0).
            weekday = (weekday + 1) % 7;
            static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            const int inMonth = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
            if (++day > inMonth) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        } while (weekday >= 5);
    }
    return bytes;
}

}  // namespace swingkit::bench

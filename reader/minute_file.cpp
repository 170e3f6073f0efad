// Minute files: 32-byte little-endian records without a header.
//   0 uint16 date as (year - 2004) * 2048 + month * 100 + day
//   2 uint16 minutes since midnight of the bar's closing minute
//   4 open, high, low, close: float32 (.lc1, .lc5) or uint32 hundredths (.1, .5)
//  20 float32 amount
//  24 uint32 volume
//  28 uint32 reserved
#include "reader/price_scale.h"
#include "reader/records.h"

namespace swingkit::reader::detail {
namespace {

// The years a packed date can hold: 2004 + 65535 / 2048 is 2035.
constexpr int32_t kFirstPackedDate = 20040101;
constexpr int32_t kLastPackedDate = 20351231;

std::string TwoDigits(int32_t value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

// YYYYMMDD of a packed date; its parts may be out of range.
int32_t UnpackDate(uint16_t packed) {
    return (2004 + packed / 2048) * 10000 + packed % 2048 / 100 * 100 + packed % 2048 % 100;
}

struct MinuteLayout {
    int32_t scale;             // 0: float prices
    int32_t validPacked = -1;  // the last packed date found valid

    bool QuickTime(const unsigned char* r, BarTime& t) {
        const uint16_t packed = LoadU16(r);
        const uint16_t minute = LoadU16(r + 2);
        t = BarTime{UnpackDate(packed), minute};
        if (packed != validPacked) {
            if (!IsValidDate(t.date)) return false;
            validPacked = packed;
        }
        return minute < 1440;
    }

    void Prices(const unsigned char* r, float p[4]) const {
        if (scale == 0) {
            for (int k = 0; k < 4; ++k) p[k] = LoadF32(r + 4 + 4 * k);
        } else {
            for (int k = 0; k < 4; ++k) p[k] = ScaledPrice(LoadU32(r + 4 + 4 * k), scale);
        }
    }

    static bool CheckTime(const Place& place, const unsigned char* r, BarTime& t,
                          std::string& error) {
        const uint16_t packed = LoadU16(r);
        const int32_t date = UnpackDate(packed);
        if (!IsValidDate(date)) {
            error = At(place) + "impossible date " + std::to_string(date / 10000) + "-" +
                    TwoDigits(date / 100 % 100) + "-" + TwoDigits(date % 100) + " (stored as " +
                    std::to_string(packed) + ")";
            return false;
        }
        const uint16_t minute = LoadU16(r + 2);
        if (minute >= 1440) {
            error = At(place) + "impossible time of day: minute " + std::to_string(minute) +
                    " (0 to 1439)";
            return false;
        }
        t = BarTime{date, minute};
        return true;
    }
};

}  // namespace

std::uint64_t MaxMinuteRecords() {
    // One bar a minute at most, on the days a packed date can hold.
    const int64_t days = DayNumber(kLastPackedDate) - DayNumber(kFirstPackedDate) + 1;
    return static_cast<std::uint64_t>(days) * 1440u;
}

bool ReadMinuteRecords(const std::string& name, BlockSource& source, int32_t scale, Chart& chart,
                       WarningList& warnings, std::string& error) {
    return ReadRecords(name, MinuteLayout{scale}, source, chart, warnings, error);
}

}  // namespace swingkit::reader::detail

// Minute files: 32-byte little-endian records without a header.
//   0 uint16 date as (year - 2004) * 2048 + month * 100 + day
//   2 uint16 minutes since midnight of the bar's closing minute
//   4 open, high, low, close: float32 (.lc1, .lc5) or uint32 hundredths (.1, .5)
//  20 float32 amount
//  24 uint32 volume
//  28 uint32 reserved
#include "reader/formats.h"
#include "reader/price_scale.h"

namespace swingkit::reader::detail {
namespace {

float Price(const unsigned char* p, int32_t scale) {
    return scale == 0 ? LoadF32(p) : ScaledPrice(LoadU32(p), scale);
}

std::string TwoDigits(int32_t value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
           static_cast<char>('0' + value % 10);
}

// YYYYMMDD of a packed date; its parts may be out of range.
int32_t UnpackDate(uint16_t packed) {
    return (2004 + packed / 2048) * 10000 + packed % 2048 / 100 * 100 + packed % 2048 % 100;
}

// The checks of one record with their messages, for a record the quick
// checks of the loop did not pass: false with `error` for a fault, true
// (perhaps with warnings) for a record that is only unusual.
SWINGKIT_READER_COLD bool CheckRecord(const Place& place, const unsigned char* r, BarTime previous, int32_t scale,
                 WarningList& warnings, std::string& error) {
    if (IsZeroRecord(r)) {
        error = At(place) + "all 32 bytes are zero";
        return false;
    }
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
    if (!CheckOrder(place, previous, place.number - 1, BarTime{date, minute}, error)) {
        return false;
    }
    return CheckPrices(place, Price(r + 4, scale), Price(r + 8, scale), Price(r + 12, scale),
                       Price(r + 16, scale), warnings, error) &&
           CheckAmount(place, LoadF32(r + 20), error);
}

}  // namespace

bool ReadMinuteRecords(const std::string& name, const unsigned char* data, std::size_t size,
                       int32_t scale, Chart& chart, WarningList& warnings, std::string& error) {
    std::size_t records = 0;
    if (!CountRecords(name, size, records, warnings, error)) {
        return false;
    }
    SizeChart(chart, records, true);
    RecordColumns columns(chart);
    BarTime previous{0, -1};
    int32_t validPacked = -1;  // the last packed date found valid
    for (std::size_t i = 0; i < records; ++i) {
        const unsigned char* r = data + i * kRecordBytes;
        const uint16_t packed = LoadU16(r);
        const uint16_t minute = LoadU16(r + 2);
        const int32_t date = UnpackDate(packed);
        const BarTime t{date, minute};
        float p[4];  // open, high, low, close
        if (scale == 0) {
            for (int k = 0; k < 4; ++k) p[k] = LoadF32(r + 4 + 4 * k);
        } else {
            for (int k = 0; k < 4; ++k) p[k] = ScaledPrice(LoadU32(r + 4 + 4 * k), scale);
        }
        const float o = p[0], h = p[1], l = p[2], c = p[3];
        const float a = LoadF32(r + 20);
        const bool dateFine = packed == validPacked || IsValidDate(date);
        if (!(dateFine && minute < 1440 && previous < t && PricesInOrder(o, h, l, c) && AmountFine(a)) &&
            !CheckRecord(Place{name, false, i + 1}, r, previous, scale, warnings, error)) {
            return false;
        }
        validPacked = packed;
        columns.Store(i, t, o, h, l, c, a, r);
        previous = t;
    }
    return true;
}

}  // namespace swingkit::reader::detail

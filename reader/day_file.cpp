// Daily files: 32-byte little-endian records without a header.
//   0 uint32 date YYYYMMDD
//   4 uint32 open, high, low, close, scaled integers
//  20 float32 amount
//  24 uint32 volume
//  28 uint32 reserved (can mark the volume as lots)
#include "reader/formats.h"
#include "reader/price_scale.h"

namespace swingkit::reader::detail {
namespace {

// The checks of one record with their messages, for a record the quick
// checks of the loop did not pass: false with `error` for a fault, true
// (perhaps with warnings) for a record that is only unusual.
SWINGKIT_READER_COLD bool CheckRecord(const Place& place, const unsigned char* r, BarTime previous, int32_t scale,
                 WarningList& warnings, std::string& error) {
    if (IsZeroRecord(r)) {
        error = At(place) + "all 32 bytes are zero";
        return false;
    }
    const uint32_t date = LoadU32(r);
    if (date > 29991231u || !IsValidDate(static_cast<int32_t>(date))) {
        error = At(place) + "impossible date " + std::to_string(date) + " (YYYYMMDD)";
        return false;
    }
    if (!CheckOrder(place, previous, place.number - 1, BarTime{static_cast<int32_t>(date), -1}, error)) {
        return false;
    }
    return CheckPrices(place, ScaledPrice(LoadU32(r + 4), scale), ScaledPrice(LoadU32(r + 8), scale),
                       ScaledPrice(LoadU32(r + 12), scale), ScaledPrice(LoadU32(r + 16), scale),
                       warnings, error) &&
           CheckAmount(place, LoadF32(r + 20), error);
}

}  // namespace

bool ReadDayRecords(const std::string& name, const unsigned char* data, std::size_t size,
                    int32_t scale, Chart& chart, WarningList& warnings, std::string& error) {
    std::size_t records = 0;
    if (!CountRecords(name, size, records, warnings, error)) {
        return false;
    }
    SizeChart(chart, records, true);
    RecordColumns columns(chart);
    DateCheck dates;
    uint32_t previous = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const unsigned char* r = data + i * kRecordBytes;
        const uint32_t date = LoadU32(r);
        float p[4];  // open, high, low, close: a loop the compiler turns into vector divisions
        for (int k = 0; k < 4; ++k) {
            p[k] = ScaledPrice(LoadU32(r + 4 + 4 * k), scale);
        }
        const float o = p[0], h = p[1], l = p[2], c = p[3];
        const float a = LoadF32(r + 20);
        if (!(date > previous && dates.Valid(date) && PricesInOrder(o, h, l, c) && AmountFine(a)) &&
            !CheckRecord(Place{name, false, i + 1}, r, BarTime{static_cast<int32_t>(previous), -1},
                         scale, warnings, error)) {
            return false;
        }
        columns.Store(i, BarTime{static_cast<int32_t>(date), -1}, o, h, l, c, a, r);
        previous = date;
    }
    return true;
}

}  // namespace swingkit::reader::detail

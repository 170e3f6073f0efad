// Daily files: 32-byte little-endian records without a header.
//   0 uint32 date YYYYMMDD
//   4 uint32 open, high, low, close, scaled integers
//  20 float32 amount
//  24 uint32 volume
//  28 uint32 reserved (can mark the volume as lots)
#include "reader/price_scale.h"
#include "reader/records.h"

namespace swingkit::reader::detail {
namespace {

struct DayLayout {
    int32_t scale;
    DateCheck dates;

    bool QuickTime(const unsigned char* r, BarTime& t) {
        const uint32_t date = LoadU32(r);
        t = BarTime{static_cast<int32_t>(date), -1};
        return dates.Valid(date);
    }

    void Prices(const unsigned char* r, float p[4]) const {
        for (int k = 0; k < 4; ++k) {  // a loop the compiler turns into vector divisions
            p[k] = ScaledPrice(LoadU32(r + 4 + 4 * k), scale);
        }
    }

    static bool CheckTime(const Place& place, const unsigned char* r, BarTime& t,
                          std::string& error) {
        const uint32_t date = LoadU32(r);
        if (date > static_cast<uint32_t>(kLastDate) || !IsValidDate(static_cast<int32_t>(date))) {
            error = At(place) + "impossible date " + std::to_string(date) + " (YYYYMMDD)";
            return false;
        }
        t = BarTime{static_cast<int32_t>(date), -1};
        return true;
    }
};

}  // namespace

std::uint64_t MaxDayRecords() {
    // One bar a day at most, as every bar has a later date than the one before.
    return static_cast<std::uint64_t>(DayNumber(kLastDate) - DayNumber(kFirstDate) + 1);
}

bool ReadDayRecords(const std::string& name, BlockSource& source, int32_t scale, Chart& chart,
                    WarningList& warnings, std::string& error) {
    return ReadRecords(name, DayLayout{scale, {}}, source, chart, warnings, error);
}

}  // namespace swingkit::reader::detail

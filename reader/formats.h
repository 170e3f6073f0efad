// The readers of each file format behind ReadChartBytes, and what they share:
// the checks of one bar and the wording of their messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "reader/calendar.h"
#include "reader/chart.h"
#include "reader/chart_reader.h"
#include "reader/input_file.h"

namespace swingkit::reader::detail {

// The file name without its folder. Only the platform's own separators split
// a path: on Linux a backslash is part of a name.
std::string_view BaseName(std::string_view name);

// Where a message points: "NAME: record N: " for binary files, "NAME:N: " for
// text files, "NAME: " when `number` is 0.
struct Place {
    const std::string& name;
    bool line;
    std::size_t number;
};

std::string At(const Place& place);

// Warnings of one file; slips (an open or close outside its bar's range)
// beyond the first kMaxListedWarnings are only counted.
struct WarningList {
    std::vector<std::string> listed;
    std::size_t slips = 0;
    std::size_t unlistedSlips = 0;
};

// Appends the list to `warnings`, ending with a count of unlisted slips.
void FlushWarnings(const std::string& name, WarningList& list, std::vector<std::string>& warnings);

// The shortest decimal that reads back as `value`.
std::string FloatText(float value);

// At most a short piece of `text` for a message, in single quotes, with
// control characters and broken UTF-8 replaced by '?'.
std::string Quote(std::string_view text);

// Checks that every price is finite and above 0 (or, with
// `allowNonPositive`, finite) and that the high is not below the low; an open
// or close outside [low, high] is a warning.
bool CheckPrices(const Place& place, float open, float high, float low, float close,
                 WarningList& warnings, std::string& error, bool allowNonPositive = false);

// Checks that `time` comes after `previous`, the time of the bar numbered
// `previousNumber` (no check when `previousNumber` is 0).
bool CheckOrder(const Place& place, BarTime previous, std::size_t previousNumber, BarTime time,
                std::string& error);

// The quick checks of a bar: prices finite and above 0, open and close
// within [low, high]. A bar that fails them goes through CheckPrices.
inline bool PricesInOrder(float open, float high, float low, float close) {
    return low > 0.0f && high <= std::numeric_limits<float>::max() && open >= low && open <= high &&
           close >= low && close <= high;
}

inline bool AmountFine(float amount) {
    return amount >= 0.0f && amount <= std::numeric_limits<float>::max();
}

// Checks that the amount is finite and 0 or more.
bool CheckAmount(const Place& place, float amount, std::string& error);

// Validity of YYYYMMDD dates, quick for a date in the month of the last
// valid one.
struct DateCheck {
    uint32_t month = 0;  // YYYYMM of the last valid date
    uint32_t days = 0;   // days in that month
    bool Valid(uint32_t date) {
        const uint32_t yearMonth = date / 100;
        const uint32_t day = date - yearMonth * 100;
        if (yearMonth == month) {
            return day >= 1 && day <= days;
        }
        if (date > static_cast<uint32_t>(kLastDate) || !IsValidDate(static_cast<int32_t>(date))) {
            return false;
        }
        month = yearMonth;
        days = static_cast<uint32_t>(DaysInMonth(static_cast<int32_t>(yearMonth / 100),
                                                 static_cast<int32_t>(yearMonth % 100)));
        return true;
    }
};

// Record layouts, little-endian, 32 bytes a record.
inline constexpr std::size_t kRecordBytes = 32;

// The bytes of a chart in blocks: from memory, or read from an open file a
// block at a time. Every block but the last holds whole records.
class BlockSource {
public:
    BlockSource(const unsigned char* data, std::size_t size) : data_(data), left_(size) {}
    explicit BlockSource(InputFile& file) : left_(file.Size()), file_(&file) {}

    // The next block; `size` 0 at the end. False with `error` when reading fails.
    bool Next(const unsigned char*& data, std::size_t& size, std::string& error);

private:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    const unsigned char* data_ = nullptr;
    std::uint64_t left_ = 0;  // bytes not yet handed out
    InputFile* file_ = nullptr;
    std::vector<unsigned char> buffer_;
};

// After the records of `bytes` bytes were read: a partial record at the end
// is a warning, a file without a whole record an error.
bool CheckRecordCount(const std::string& name, std::uint64_t bytes, WarningList& warnings,
                      std::string& error);

// Whether the 32 bytes at `record` are all zero.
bool IsZeroRecord(const unsigned char* record);

// The most records a valid file of each format can hold: its times strictly
// increase over the dates it can hold, one a day or one a minute.
std::uint64_t MaxDayRecords();
std::uint64_t MaxMinuteRecords();

// .day: `scale` is the price scale, already known to be valid.
bool ReadDayRecords(const std::string& name, BlockSource& source, int32_t scale, Chart& chart,
                    WarningList& warnings, std::string& error);

// .lc1, .lc5 (float prices, scale 0) and .1, .5 (integer prices divided by `scale`).
bool ReadMinuteRecords(const std::string& name, BlockSource& source, int32_t scale, Chart& chart,
                       WarningList& warnings, std::string& error);

class TextSource;

// CSV or tab-separated text with a header row, read a piece at a time. A
// header naming none of the price columns is refused as ReadFault::NotAChart,
// a text without bars as ReadFault::Empty.
bool ReadCsvText(const std::string& name, TextSource& source, Chart& chart, WarningList& warnings,
                 ReadError& error);

inline uint32_t LoadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline uint16_t LoadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline float LoadF32(const unsigned char* p) {
    const uint32_t bits = LoadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// For the checks with messages, called only for a record the quick checks
// refuse: out of line, the loop around them keeps its values in registers.
#if defined(_MSC_VER)
#define SWINGKIT_READER_COLD __declspec(noinline)
#elif defined(__GNUC__)
#define SWINGKIT_READER_COLD __attribute__((noinline, cold))
#else
#define SWINGKIT_READER_COLD
#endif

// The volume of a binary record: a reserved field of the form 0xC36400nn
// marks a volume counted in lots of 100, plus nn.
inline double RecordVolume(uint32_t volume, uint32_t reserved) {
    if ((reserved & 0xFFFFFF00u) == 0xC3640000u) {
        return static_cast<double>(volume) * 100.0 + static_cast<double>(reserved & 0xFFu);
    }
    return static_cast<double>(volume);
}

// The columns of a chart sized for the records of a binary file, written one
// record at a time once the record's checks have passed.
struct RecordColumns {
    explicit RecordColumns(Chart& chart)
        : time(chart.time.data()), open(chart.open.data()), high(chart.high.data()),
          low(chart.low.data()), close(chart.close.data()), volume(chart.volume.data()),
          amount(chart.amount.data()) {}

    // Bar `i` from its time, prices and amount, and the volume and reserved
    // fields of `record` (bytes 24 to 31, the same in every layout).
    void Store(std::size_t i, BarTime t, float o, float h, float l, float c, float a,
               const unsigned char* record) {
        time[i] = t;
        open[i] = o;
        high[i] = h;
        low[i] = l;
        close[i] = c;
        volume[i] = RecordVolume(LoadU32(record + 24), LoadU32(record + 28));
        amount[i] = static_cast<double>(a);
    }

    BarTime* time;
    float *open, *high, *low, *close;
    double *volume, *amount;
};

}  // namespace swingkit::reader::detail

// A chart read from a file: one entry per bar in every series, in time order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace swingkit::reader {

// Bar period. Minute: minute bars of unknown spacing (a CSV with times).
enum class Period : int32_t { Day, Minute1, Minute5, Minute };

// "day", "1min", "5min" or "min".
const char* PeriodName(Period period);

// The time of a bar: date as YYYYMMDD; minute since midnight of the bar's
// closing minute (0 to 1439), or -1 for daily bars.
struct BarTime {
    int32_t date;
    int32_t minute;
};

inline bool operator==(BarTime a, BarTime b) { return a.date == b.date && a.minute == b.minute; }
inline bool operator<(BarTime a, BarTime b) {
    return a.date < b.date || (a.date == b.date && a.minute < b.minute);
}

// Days in a month (1 to 12) of a year, leap years counted.
int32_t DaysInMonth(int32_t year, int32_t month);

// Dates from 1800-01-01 to 2999-12-31 with a real month and day of the month.
bool IsValidDate(int32_t yyyymmdd);

// "YYYY-MM-DD" for daily bars, "YYYY-MM-DD HH:MM" for minute bars.
std::string FormatTime(BarTime time);

struct Chart {
    std::string symbol;  // the file name without folder and extension: "sh600000"
    Period period = Period::Day;
    std::vector<BarTime> time;  // strictly increasing
    std::vector<float> open, high, low, close;  // finite and above 0; high >= low
    std::vector<double> volume;  // whole numbers >= 0
    std::vector<double> amount;  // empty when the file has no amount column
};

}  // namespace swingkit::reader

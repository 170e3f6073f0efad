// A chart read from a file: one entry per bar in every series, in time order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swingkit::reader {

// Bar period. Minute: minute bars of unknown spacing (a CSV with times).
enum class Period : int32_t {
    Day,
    Minute1,
    Minute5,
    Minute,
    Week,
    Month,
    Quarter,
    Year,
    Minute15,
    Minute30,
    Minute60
};

// "day", "1min", "5min", "min", "week", "month", "quarter", "year", "15min",
// "30min" or "60min".
const char* PeriodName(Period period);

// Whether bars of the period have a time of day.
bool IsIntraday(Period period);

// How the prices are adjusted for dividends and splits, as a text export's
// title says; Unstated when the file does not say.
enum class Adjustment : int32_t { Unstated, None, Forward, Backward };

// "", "none", "forward" or "backward".
const char* AdjustmentName(Adjustment adjustment);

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

// "YYYY-MM-DD" for daily bars, "YYYY-MM-DD HH:MM" for minute bars.
std::string FormatTime(BarTime time);

struct Chart {
    std::string symbol;  // the file name without folder and extension: "sh600000"
    Period period = Period::Day;
    // From a text export's title line, empty when it has none: the code
    // ("600000") and the security's name as UTF-8.
    std::string code, name;
    Adjustment adjustment = Adjustment::Unstated;
    std::vector<BarTime> time;  // strictly increasing
    // Finite and above 0, except in forward-adjusted history, which can reach
    // 0 or below; high >= low.
    std::vector<float> open, high, low, close;
    std::vector<double> volume;  // whole numbers >= 0
    std::vector<double> amount;  // empty when the file has no amount column

    std::size_t Bars() const { return time.size(); }

    // Every series `bars` long, amount included or left empty; the values
    // are left for the caller to write.
    void Resize(std::size_t bars, bool hasAmount);

    // Room for `bars` bars in every series, amount included or not.
    void Reserve(std::size_t bars, bool hasAmount);

    // One bar at the end; `amount` is kept only when the chart has amounts.
    void Append(BarTime t, float o, float h, float l, float c, double v, double a, bool hasAmount) {
        time.push_back(t);
        open.push_back(o);
        high.push_back(h);
        low.push_back(l);
        close.push_back(c);
        volume.push_back(v);
        if (hasAmount) amount.push_back(a);
    }

    // Empties every series and what names the chart, keeping the series'
    // capacity.
    void Clear();
};

}  // namespace swingkit::reader

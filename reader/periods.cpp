#include "reader/periods.h"

#include <cstdint>
#include <vector>

#include "reader/calendar.h"

namespace swingkit::reader {
namespace {

// Minutes of one bar for minute periods, 0 for the others; Minute (a CSV's
// minute bars of unknown spacing) counts as 1, since every closing minute
// lies on the 1-minute grid.
int32_t StepMinutes(Period period) {
    switch (period) {
        case Period::Minute:
        case Period::Minute1: return 1;
        case Period::Minute5: return 5;
        case Period::Minute15: return 15;
        case Period::Minute30: return 30;
        case Period::Minute60: return 60;
        case Period::Day:
        case Period::Week:
        case Period::Month:
        case Period::Quarter:
        case Period::Year: break;
    }
    return 0;
}

// Calendar periods from finest to coarsest; a period can be built from any
// finer one it is made of whole (not a month from weeks).
int32_t CalendarRank(Period period) {
    switch (period) {
        case Period::Day: return 1;
        case Period::Week: return 2;
        case Period::Month: return 3;
        case Period::Quarter: return 4;
        case Period::Year: return 5;
        default: return 0;
    }
}

// The trading minutes: 1 to 120 close 09:31 to 11:30, 121 to 240 close
// 13:01 to 15:00; 0 for any other closing minute.
constexpr int32_t kMorningOpen = 9 * 60 + 30, kMorningClose = 11 * 60 + 30;
constexpr int32_t kAfternoonOpen = 13 * 60, kAfternoonClose = 15 * 60;
constexpr int32_t kSessionMinutes = kMorningClose - kMorningOpen;

int32_t TradingMinute(int32_t minute) {
    if (minute > kMorningOpen && minute <= kMorningClose) return minute - kMorningOpen;
    if (minute > kAfternoonOpen && minute <= kAfternoonClose) {
        return kSessionMinutes + minute - kAfternoonOpen;
    }
    return 0;
}

int32_t ClosingMinute(int32_t tradingMinute) {
    return tradingMinute <= kSessionMinutes ? kMorningOpen + tradingMinute
                                            : kAfternoonOpen + tradingMinute - kSessionMinutes;
}

constexpr double kExactVolumeLimit = 9007199254740992.0;  // 2^53

// The week of a date. Day numbers come from the calendar once a month:
// within a month a later date is as many days on as it is larger.
struct WeekKeys {
    int32_t month = -1;  // YYYYMM of `first`
    int32_t first = 0;   // a date of that month
    int64_t firstDay = 0;
    const int64_t firstWeek = WeekNumber(DayNumber(kFirstDate));

    int64_t Of(int32_t date) {
        if (date / 100 != month) {
            month = date / 100;
            first = date;
            firstDay = DayNumber(date);
        }
        // Weeks before 1970 have negative numbers, and a negative key means a
        // refused bar: count from the week of the first date a chart may hold.
        return WeekNumber(firstDay + (date - first)) - firstWeek;
    }
};

// Built bars gathered a block at a time and appended to the chart's series
// in one insertion each: appending them one by one cost more than grouping.
struct BuiltBars {
    static constexpr int kBlock = 256;
    BarTime time[kBlock];
    float open[kBlock], high[kBlock], low[kBlock], close[kBlock];
    double volume[kBlock], amount[kBlock];
    int n = 0;

    template <class T>
    static void Put(std::vector<T>& series, const T* values, int n) {
        series.insert(series.end(), values, values + n);
    }
    void Flush(Chart& out, bool hasAmount) {
        Put(out.time, time, n);
        Put(out.open, open, n);
        Put(out.high, high, n);
        Put(out.low, low, n);
        Put(out.close, close, n);
        Put(out.volume, volume, n);
        if (hasAmount) Put(out.amount, amount, n);
        n = 0;
    }
};

// Bars with the same key(i), one run after another, become one bar timed by
// timeOf(its last bar). A key of -1 stops with `refuse` (its caller names
// the bar); so does a volume beyond what a volume holds exactly.
template <bool hasAmount, class Key, class TimeOf, class Refuse>
bool GroupRuns(const Chart& chart, Key& key, TimeOf& timeOf, Chart& out, Refuse& refuse) {
    const std::size_t bars = chart.Bars();
    const float* const high = chart.high.data();
    const float* const low = chart.low.data();
    const double* const volume = chart.volume.data();
    const double* const amount = chart.amount.data();
    BuiltBars built;
    std::size_t i = 0;
    int64_t next = bars > 0 ? key(0) : 0;  // the key of bar i, from the run before
    while (i < bars) {
        const int64_t k = next;
        if (k < 0) {
            out.Clear();
            return false;
        }
        float h = high[i], l = low[i];
        double v = 0, a = 0;
        std::size_t j = i;
        do {
            h = high[j] > h ? high[j] : h;
            l = low[j] < l ? low[j] : l;
            v += volume[j];  // whole numbers: exact while the sum stays within 2^53
            if constexpr (hasAmount) a += amount[j];
            ++j;
        } while (j < bars && (next = key(j)) == k);
        if (v >= kExactVolumeLimit) {
            // At 2^53 a double sum may have rounded: sum again as integers.
            uint64_t whole = 0;
            for (std::size_t m = i; m < j && whole <= (uint64_t{1} << 53); ++m) {
                whole += static_cast<uint64_t>(chart.volume[m]);
            }
            if (whole > static_cast<uint64_t>(kExactVolumeLimit)) {
                return refuse("the volume of the bar ending " + FormatTime(chart.time[j - 1]) +
                              " adds up to more than 2^53, beyond what a volume holds exactly");
            }
        }
        built.time[built.n] = timeOf(j - 1);
        built.open[built.n] = chart.open[i];
        built.high[built.n] = h;
        built.low[built.n] = l;
        built.close[built.n] = chart.close[j - 1];
        built.volume[built.n] = v;
        built.amount[built.n] = a;
        if (++built.n == BuiltBars::kBlock) built.Flush(out, hasAmount);
        i = j;
    }
    built.Flush(out, hasAmount);
    return true;
}

template <class Key, class TimeOf, class Refuse>
bool Group(const Chart& chart, Key&& key, TimeOf&& timeOf, Chart& out, Refuse&& refuse) {
    return chart.amount.empty() ? GroupRuns<false>(chart, key, timeOf, out, refuse)
                                : GroupRuns<true>(chart, key, timeOf, out, refuse);
}

}  // namespace

bool ParsePeriod(const std::string& text, Period& period) {
    for (const Period p : kBuildablePeriods) {
        if (text == PeriodName(p)) {
            period = p;
            return true;
        }
    }
    return false;
}

bool BuildPeriod(const Chart& chart, Period period, Chart& out, std::string& error) {
    return BuildPeriod(chart.symbol.empty() ? std::string("the chart") : chart.symbol, chart,
                       period, out, error);
}

bool BuildPeriod(const std::string& name, const Chart& chart, Period period, Chart& out,
                 std::string& error) {
    const auto refuse = [&](const std::string& why) {
        error = name + ": cannot build " + PeriodName(period) + " bars from " +
                PeriodName(chart.period) + " bars: " + why;
        out.Clear();
        return false;
    };
    const int32_t from = StepMinutes(chart.period), to = StepMinutes(period);
    if (to != 0 && (from == 0 || to % from != 0)) {
        return refuse(from == 0 ? "they have no time of day"
                                : "its minutes are not a multiple of theirs");
    }
    if (to == 0 && from == 0 && CalendarRank(period) < CalendarRank(chart.period)) {
        return refuse("they are longer");
    }
    if (to == 0 && from == 0 && chart.period == Period::Week && period != Period::Week) {
        return refuse("weeks do not make up months");
    }

    out.Clear();
    out.symbol = chart.symbol;
    out.code = chart.code;
    out.name = chart.name;
    out.adjustment = chart.adjustment;
    out.period = period;
    out.Reserve(chart.Bars(), !chart.amount.empty());  // at most one built bar a bar
    if (to == 0) {
        // The key of a bar is its calendar period; the built bar has the date of
        // its last bar.
        const auto timeOf = [&](std::size_t i) { return BarTime{chart.time[i].date, -1}; };
        const auto date = [&](std::size_t i) -> int64_t { return chart.time[i].date; };
        switch (period) {
            case Period::Week: {
                WeekKeys weeks;
                return Group(
                    chart, [&](std::size_t i) { return weeks.Of(chart.time[i].date); }, timeOf, out,
                    refuse);
            }
            case Period::Month: {
                const auto month = [&](std::size_t i) { return date(i) / 100; };
                return Group(chart, month, timeOf, out, refuse);
            }
            case Period::Quarter: {
                const auto quarter = [&](std::size_t i) {
                    return date(i) / 10000 * 4 + (date(i) / 100 % 100 - 1) / 3;
                };
                return Group(chart, quarter, timeOf, out, refuse);
            }
            case Period::Year: {
                const auto year = [&](std::size_t i) { return date(i) / 10000; };
                return Group(chart, year, timeOf, out, refuse);
            }
            default: return Group(chart, date, timeOf, out, refuse);
        }
    }
    // The key of a bar is its date and its slot of `to` trading minutes, or -1
    // when the bar lies off the sessions or off the grid.
    int32_t slots[2 * kSessionMinutes + 1] = {};  // by trading minute, from 1; 0 off the grid
    for (int32_t m = from; m <= 2 * kSessionMinutes; m += from) slots[m] = (m + to - 1) / to;
    std::size_t bad = chart.Bars();
    const auto key = [&](std::size_t i) -> int64_t {
        const int32_t slot = slots[TradingMinute(chart.time[i].minute)];
        if (slot == 0) {
            bad = i;
            return -1;
        }
        return int64_t{chart.time[i].date} * 1000 + slot;
    };
    const auto timeOf = [&](std::size_t i) {
        const int32_t slot = (TradingMinute(chart.time[i].minute) + to - 1) / to;
        return BarTime{chart.time[i].date, ClosingMinute(slot * to)};
    };
    if (Group(chart, key, timeOf, out, refuse)) {
        return true;
    }
    if (bad < chart.Bars()) {
        const BarTime t = chart.time[bad];
        return refuse("bar " + std::to_string(bad + 1) + " at " + FormatTime(t) +
                      (TradingMinute(t.minute) == 0
                           ? " lies outside the sessions 09:30-11:30 and 13:00-15:00"
                           : " is not on the " + std::to_string(from) + "-minute grid"));
    }
    return false;
}

bool FinishesPeriod(BarTime time, Period from, Period to) {
    if (from == to) return true;
    const int32_t step = StepMinutes(to);
    const int32_t minute = TradingMinute(time.minute);
    if (step != 0) return minute != 0 && minute % step == 0;
    // A minute bar finishes its day only at the session's close.
    if (IsIntraday(from) && minute != 2 * kSessionMinutes) return false;
    if (to == Period::Day) return true;
    const int64_t day = DayNumber(time.date);
    if (to == Period::Week) return Weekday(day) >= 4;  // Friday, or a weekend bar
    // The period's last month, and the last weekday of it.
    const int32_t year = time.date / 10000, month = time.date / 100 % 100;
    const int32_t lastMonth = to == Period::Month  ? month
                              : to == Period::Year ? 12
                                                   : (month + 2) / 3 * 3;
    if (month != lastMonth) return false;
    const int32_t lastDay = year * 10000 + month * 100 + DaysInMonth(year, month);
    const int32_t weekday = Weekday(DayNumber(lastDay));
    const int32_t lastWeekday = lastDay - (weekday >= 5 ? weekday - 4 : 0);
    return time.date >= lastWeekday;
}

}  // namespace swingkit::reader

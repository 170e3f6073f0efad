#include "reader/periods.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "reader/calendar.h"

namespace swingkit::reader {
namespace {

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

// "09:35": a minute of the day.
std::string ClockText(int32_t minute) {
    const std::string text = FormatTime(BarTime{20000101, minute});
    return text.substr(text.size() - 5);
}

// The source's bars for messages: "5min", or "3-minute" and "minute" for
// minute bars of another spacing or of none known.
std::string SourceName(Period period, int32_t minutes) {
    if (period != Period::Minute) return PeriodName(period);
    return minutes == 0 ? std::string("minute") : std::to_string(minutes) + "-minute";
}

constexpr double kExactVolumeLimit = 9007199254740992.0;  // 2^53
constexpr double kMaxAmount = std::numeric_limits<double>::max();

// The week of a date, as whole weeks from the Monday that opens the week of
// the first date a chart may hold, which the calendar gives, so that no key
// is negative (a negative key means a refused bar). Day numbers come from the
// calendar once a month: within a month a later date is as many days on as
// it is larger.
struct WeekKeys {
    int32_t month = -1;  // YYYYMM of `first`
    int32_t first = 0;   // a date of that month
    int64_t firstDay = 0;
    const int64_t firstMonday = WeekFirstDay(WeekNumber(DayNumber(kFirstDate)));

    int64_t Of(int32_t date) {
        if (date / 100 != month) {
            month = date / 100;
            first = date;
            firstDay = DayNumber(date);
        }
        const int64_t days = firstDay + (date - first) - firstMonday;  // 0 or more
        return static_cast<int64_t>(static_cast<uint64_t>(days) / 7);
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
// timeOf(its last bar). A negative key stops the grouping, false, for the
// caller to name the bar; a sum of volumes beyond what a volume holds
// exactly, or of amounts beyond what a double holds, stops it through
// `refuse`, which says why.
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
    // Amounts are finite and 0 or more, so a sum beyond a double is the
    // infinity it stays: the built bars show it, the runs need no check.
    if constexpr (hasAmount) {
        for (std::size_t k = 0; k < out.amount.size(); ++k) {
            if (!(out.amount[k] <= kMaxAmount)) {
                return refuse("the amount of the bar ending " + FormatTime(out.time[k]) +
                              " adds up to more than a number holds (about 1.8e308)");
            }
        }
    }
    return true;
}

template <class Key, class TimeOf, class Refuse>
bool Group(const Chart& chart, Key&& key, TimeOf&& timeOf, Chart& out, Refuse&& refuse) {
    return chart.amount.empty() ? GroupRuns<false>(chart, key, timeOf, out, refuse)
                                : GroupRuns<true>(chart, key, timeOf, out, refuse);
}

// Bars of a calendar period (or of days, from minute bars) from `chart`, into
// `out`, made ready for them; `refuse` says why they cannot be built.
template <class Refuse>
bool BuildCalendar(const Chart& chart, Period period, Chart& out, Refuse& refuse) {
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

}  // namespace

void BarSpacing::Add(BarTime previous, BarTime next) {
    if (previous.date != next.date || previous.minute < 0) return;
    const int32_t from = TradingMinute(previous.minute), to = TradingMinute(next.minute);
    if (from != 0 && to > from) ++counts_[to - from];
}

int32_t BarSpacing::Minutes() const {
    int32_t most = 0;
    for (int32_t gap = 1; gap < 24 * 60; ++gap) {
        if (counts_[gap] > counts_[most]) most = gap;
    }
    return most;
}

int32_t SpacingMinutes(const Chart& chart) {
    BarSpacing spacing;
    for (std::size_t i = 1; i < chart.Bars(); ++i) spacing.Add(chart.time[i - 1], chart.time[i]);
    return spacing.Minutes();
}

int32_t PeriodMinutes(Period period) {
    switch (period) {
        case Period::Minute1: return 1;
        case Period::Minute5: return 5;
        case Period::Minute15: return 15;
        case Period::Minute30: return 30;
        case Period::Minute60: return 60;
        case Period::Minute:
        case Period::Day:
        case Period::Week:
        case Period::Month:
        case Period::Quarter:
        case Period::Year: break;
    }
    return 0;
}

Period MinutePeriod(int32_t minutes) {
    for (const Period p :
         {Period::Minute1, Period::Minute5, Period::Minute15, Period::Minute30, Period::Minute60}) {
        if (PeriodMinutes(p) == minutes) return p;
    }
    return Period::Minute;
}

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
    // Minute bars of no spacing known (one bar a date) are taken as 1-minute
    // ones: every closing minute lies on that grid.
    const bool intraday = IsIntraday(chart.period);
    const int32_t spacing =
        chart.period == Period::Minute ? SpacingMinutes(chart) : PeriodMinutes(chart.period);
    const int32_t from = intraday ? (spacing > 0 ? spacing : 1) : 0;
    const int32_t to = PeriodMinutes(period);
    const std::string source = SourceName(chart.period, spacing);
    const auto refuse = [&](const std::string& why) {
        error = name + ": cannot build " + PeriodName(period) + " bars from " + source +
                " bars: " + why;
        out.Clear();
        return false;
    };
    if (period == Period::Minute) {
        return refuse("bars of no fixed spacing are not built");
    }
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
    if (to == 0) return BuildCalendar(chart, period, out, refuse);
    // The key of a bar is its date and its slot of `to` trading minutes, or -1
    // when the bar lies off the sessions or off the grid. A bar closing at
    // 09:30, the opening auction, goes with the first bar of the morning.
    int32_t slots[2 * kSessionMinutes + 1] = {};  // by trading minute, from 1; 0 off the grid
    for (int32_t m = from; m <= 2 * kSessionMinutes; m += from) slots[m] = (m + to - 1) / to;
    const auto tradingMinute = [&](std::size_t i) {
        const int32_t minute = chart.time[i].minute;
        return minute == kMorningOpen ? from : TradingMinute(minute);
    };
    std::size_t bad = chart.Bars();
    const auto key = [&](std::size_t i) -> int64_t {
        const int32_t slot = slots[tradingMinute(i)];
        if (slot == 0) {
            bad = i;
            return -1;
        }
        return int64_t{chart.time[i].date} * 1000 + slot;
    };
    const auto timeOf = [&](std::size_t i) {
        const int32_t slot = (tradingMinute(i) + to - 1) / to;
        return BarTime{chart.time[i].date, ClosingMinute(slot * to)};
    };
    if (Group(chart, key, timeOf, out, refuse)) {
        return true;
    }
    if (bad < chart.Bars()) {
        const BarTime t = chart.time[bad];
        const std::string first = "the first " + source + " bar of a session closes at " +
                                  ClockText(kMorningOpen + from) + " or " +
                                  ClockText(kAfternoonOpen + from);
        return refuse(
            "bar " + std::to_string(bad + 1) + " closes at " + FormatTime(t) +
            (TradingMinute(t.minute) == 0
                 ? ", outside the sessions 09:30-11:30 and 13:00-15:00 (" + first + ")"
                 : ", not on the " + std::to_string(from) + "-minute grid (" + first + ")"));
    }
    return false;
}

bool FinishesPeriod(BarTime time, Period from, Period to) {
    if (from == to) return true;
    const int32_t step = PeriodMinutes(to);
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

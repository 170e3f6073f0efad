// Bars of a coarser period built from the bars of a chart, as the terminal
// builds them: the open of the first bar, the highest high, the lowest low,
// the close of the last, volumes and amounts summed.
//   week                 Monday to Sunday; month, quarter and year: calendar ones.
//                        Each bar has the date of its last trading day.
//   day                  from minute bars: the bars of one date.
//   1, 5, 15, 30, 60 min over this market's sessions, 09:30 to 11:30 and 13:00 to
//                        15:00, each bar timed by its closing minute: 60-minute
//                        bars close at 10:30, 11:30, 14:00 and 15:00. A bar
//                        closing at 09:30 (the opening auction) belongs to the
//                        first bar of the morning.
// The last period is included even when it is not finished.
#pragma once

#include <cstdint>
#include <string>

#include "reader/chart.h"

namespace swingkit::reader {

// The periods bars can be built into, in the order they are listed to a user.
inline constexpr Period kBuildablePeriods[] = {
    Period::Day,     Period::Week,    Period::Month,    Period::Quarter,  Period::Year,
    Period::Minute1, Period::Minute5, Period::Minute15, Period::Minute30, Period::Minute60};

// Parses the name of one of kBuildablePeriods: "day", "week", "month",
// "quarter", "year", "1min", "5min", "15min", "30min" or "60min".
bool ParsePeriod(const std::string& text, Period& period);

// The spacing of minute bars, in minutes: the most common gap between two
// bars of one date (the smaller of gaps equally common), so that a missing
// bar, a stray one or the first bar of a session does not change it. A gap is
// counted in trading minutes, between bars that both lie in the sessions
// (11:30 to 13:05 is 5 minutes); a gap between dates, or to a bar outside the
// sessions (the 09:30 auction among them), is not counted. 0 while there is
// no such gap.
class BarSpacing {
public:
    void Add(BarTime previous, BarTime next);
    int32_t Minutes() const;

private:
    uint32_t counts_[24 * 60] = {};  // by gap in minutes, 1 to 240
};

// The spacing of a chart's bars (BarSpacing over all of them); 0 for bars
// without a time of day.
int32_t SpacingMinutes(const Chart& chart);

// The minutes of one bar of a minute period (1 for 1min, ..., 60 for 60min);
// 0 for Period::Minute and the periods of days and longer.
int32_t PeriodMinutes(Period period);

// The period of minute bars `minutes` apart: 1min, 5min, 15min, 30min or
// 60min, or Period::Minute for any other spacing (or 0, unknown).
Period MinutePeriod(int32_t minutes);

// Builds `out` (symbol, code, name and adjustment copied) with bars of
// `period` from `chart`. False with `error` naming the chart's symbol when
// the period cannot be built from these bars: a finer period than the
// chart's, minute bars whose spacing (the period's, or SpacingMinutes for
// Period::Minute) the period is not a multiple of, a bar off that spacing's
// grid or outside the sessions, or a sum of volumes beyond what a volume
// holds exactly or of amounts beyond what a double holds.
// `out` may not be `chart`.
bool BuildPeriod(const Chart& chart, Period period, Chart& out, std::string& error);

// The same with `name` (a file's path, say) standing for the chart in the
// error.
bool BuildPeriod(const std::string& name, const Chart& chart, Period period, Chart& out,
                 std::string& error);

// Whether a bar of period `from` at `time` finishes the bar of period `to`
// that it is built into: always when `to` is `from`; for a week, a bar of a
// Friday or later; for a month, a quarter or a year, one of its last weekday
// (the last day that is not a Saturday or Sunday) or later; for a day, a
// minute bar closing at 15:00, which a minute bar needs for every calendar
// period too; for a minute period, a bar at its closing minute (60min:
// 10:30, 11:30, 14:00 and 15:00). Holidays are not known: a month whose
// last weekday is a holiday stays unfinished until the next month's first bar.
bool FinishesPeriod(BarTime time, Period from, Period to);

}  // namespace swingkit::reader

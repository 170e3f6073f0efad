// Bars of a coarser period built from the bars of a chart, as the terminal
// builds them: the open of the first bar, the highest high, the lowest low,
// the close of the last, volumes and amounts summed.
//   week                 Monday to Sunday; month, quarter and year: calendar ones.
//                        Each bar has the date of its last trading day.
//   day                  from minute bars: the bars of one date.
//   5, 15, 30, 60 min    over this market's sessions, 09:30 to 11:30 and 13:00 to
//                        15:00, each bar timed by its closing minute: 60-minute
//                        bars close at 10:30, 11:30, 14:00 and 15:00.
// The last period is included even when it is not finished.
#pragma once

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

// Builds `out` (symbol, code, name and adjustment copied) with bars of
// `period` from `chart`. False with `error` naming the chart's symbol when
// the period cannot be built from these bars: a finer period than the
// chart's, minute bars not on a grid the period is a multiple of, a bar
// outside the sessions, or a volume sum beyond what a volume holds exactly.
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

/*
 * Converts between YYYYMMDD integers, day numbers counted from 1970-01-01, and Monday-based weeks.
 * Dates enter through Civil, which splits the digits unchecked, so callers run IsValidDate before
 * DayNumber; weekday and week functions then work on the day number alone.
 */
#include "reader/calendar.h"

#include <date/date.h>

namespace swingkit::reader {
namespace {

date::year_month_day Civil(int32_t yyyymmdd) {
    // 20240229 gives year 2024, month 202402 % 100 = 2 and day 29.
    return date::year_month_day{date::year{yyyymmdd / 10000},
                                date::month{static_cast<unsigned>(yyyymmdd / 100 % 100)},
                                date::day{static_cast<unsigned>(yyyymmdd % 100)}};
}

date::sys_days Day(int64_t dayNumber) {
    return date::sys_days{date::days{static_cast<date::days::rep>(dayNumber)}};
}

}  // namespace

int32_t DaysInMonth(int32_t year, int32_t month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    const date::year_month_day_last last{
        date::year{year}, date::month_day_last{date::month{static_cast<unsigned>(month)}}};
    return static_cast<int32_t>(static_cast<unsigned>(last.day()));
}

bool IsValidDate(int32_t yyyymmdd) {
    // The range test runs first, so Civil only sees years 1800 to 2999; ok() then rejects dates
    // such as 20230229.
    return yyyymmdd >= kFirstDate && yyyymmdd <= kLastDate && Civil(yyyymmdd).ok();
}

int64_t DayNumber(int32_t yyyymmdd) {
    return date::sys_days{Civil(yyyymmdd)}.time_since_epoch().count();
}

int32_t DateOfDayNumber(int64_t dayNumber) {
    const date::year_month_day ymd{Day(dayNumber)};
    return static_cast<int32_t>(ymd.year()) * 10000 +
           static_cast<int32_t>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int32_t>(static_cast<unsigned>(ymd.day()));
}

int32_t Weekday(int64_t dayNumber) {
    // iso_encoding: Monday 1 to Sunday 7.
    return static_cast<int32_t>(date::weekday{Day(dayNumber)}.iso_encoding()) - 1;
}

// Monday 1969-12-29 opens the week of day 0, week 0.
constexpr date::sys_days kWeekZero{date::year{1969} / date::December / 29};

int64_t WeekNumber(int64_t dayNumber) {
    const date::sys_days day = Day(dayNumber);
    // The Monday that opens the day's week (weekday differences are 0 to 6),
    // in whole weeks from week 0's.
    const date::sys_days monday = day - (date::weekday{day} - date::Monday);
    // Division truncates toward zero, so stepping back to Monday first keeps earlier weeks right:
    // day -4, a Sunday, goes to day -10, and -7 days give week -1, not 0.
    return (monday - kWeekZero) / date::weeks{1};
}

int64_t WeekFirstDay(int64_t weekNumber) {
    // Week 0 gives -3, week 1 gives 4.
    return (kWeekZero + date::weeks{weekNumber}).time_since_epoch().count();
}

}  // namespace swingkit::reader

#include "reader/calendar.h"

#include <date/date.h>

namespace swingkit::reader {
namespace {

date::year_month_day Civil(int32_t yyyymmdd) {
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

}  // namespace swingkit::reader

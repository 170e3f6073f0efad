// Calendar arithmetic on YYYYMMDD dates, proleptic Gregorian, for the
// reader's checks, the chart's date axis and anything else that counts days,
// weeks or months. The arithmetic is date.h's (Debian's
// libhowardhinnant-date-dev); this header keeps it out of its users.
#pragma once

#include <cstdint>

namespace swingkit::reader {

// The dates a chart may hold.
inline constexpr int32_t kFirstDate = 18000101;
inline constexpr int32_t kLastDate = 29991231;

// Days in a month (1 to 12) of a year, leap years counted; 0 for another month.
int32_t DaysInMonth(int32_t year, int32_t month);

// Dates from kFirstDate to kLastDate with a real month and day of the month.
bool IsValidDate(int32_t yyyymmdd);

// Days since 1970-01-01 of a valid date.
int64_t DayNumber(int32_t yyyymmdd);

// The YYYYMMDD date of a day number, the inverse of DayNumber, for day
// numbers of years 1 to 9999.
int32_t DateOfDayNumber(int64_t dayNumber);

// Monday 0 to Sunday 6.
int32_t Weekday(int64_t dayNumber);

// The number of the Monday-to-Sunday week holding a day, counted from the
// week of 1970-01-01 (week 0): two days share a week exactly when their week
// numbers are equal.
int64_t WeekNumber(int64_t dayNumber);

// The day number of the Monday that opens a week of WeekNumber.
int64_t WeekFirstDay(int64_t weekNumber);

}  // namespace swingkit::reader

// Dates and times of day as text charts spell them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/chart.h"

namespace swingkit::reader::detail {

enum class TimeFault { None, NotATime, Impossible, Seconds };

// "H:MM", "HH:MM", "HH:MM:SS" with seconds 00, or "HHMM".
TimeFault ParseTimeOfDay(std::string_view text, int32_t& minute);

enum class DateFault { None, NotADate, Impossible, TimeFault };

// "YYYY-MM-DD", "YYYY/MM/DD" (one-digit month and day too) or "YYYYMMDD",
// then optionally spaces, 'T' or '-' and a time of day; `timeFault` says what is
// wrong with that time. Without a time, `time.minute` is -1.
DateFault ParseDate(std::string_view text, BarTime& time, bool& hasTime, TimeFault& timeFault);

// The end of a message about a time of day, after the quoted time.
std::string TimeFaultText(TimeFault fault);

}  // namespace swingkit::reader::detail

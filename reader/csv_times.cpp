/*
 * Parses dates and times by walking a position through the text, with ReadDigits taking bounded
 * runs of digits and the callers checking what stands between them. ParseDate hands whatever
 * follows the date to ParseTimeOfDay and folds its result into its own. Malformed text and
 * well-formed but impossible values get different faults, so a caller can word its message
 * accordingly.
 */
#include "reader/csv_times.h"

#include "reader/calendar.h"

namespace swingkit::reader::detail {
namespace {

// Stops after `maxDigits` even if more digits follow, so the caller must check the next character.
// `pos` stays advanced on failure. With the 8 digits used here at most, the value fits in int32_t.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t minDigits,
                std::size_t maxDigits, int32_t& value) {
    std::size_t n = 0;
    value = 0;
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= minDigits;
}

}  // namespace

TimeFault ParseTimeOfDay(std::string_view text, int32_t& minute) {
    std::size_t pos = 0;
    int32_t hours = 0, minutes = 0;
    if (text.size() == 4 && ReadDigits(text, pos, 4, 4, hours)) {
        minutes = hours % 100;
        hours /= 100;
    } else {
        // A four-character text such as "9:30" has already moved `pos` to 1 in the failed HHMM
        // attempt, so parsing starts over.
        pos = 0;
        if (!ReadDigits(text, pos, 1, 2, hours) || pos >= text.size() || text[pos] != ':') {
            return TimeFault::NotATime;
        }
        ++pos;
        if (!ReadDigits(text, pos, 2, 2, minutes)) return TimeFault::NotATime;
        if (pos < text.size()) {
            int32_t seconds = 0;
            if (text[pos] != ':') return TimeFault::NotATime;
            ++pos;
            if (!ReadDigits(text, pos, 2, 2, seconds) || pos != text.size())
                return TimeFault::NotATime;
            // This comes before the range check below, so "25:00:30" is reported as Seconds; 60 to
            // 99 seconds are Impossible.
            if (seconds != 0) return seconds < 60 ? TimeFault::Seconds : TimeFault::Impossible;
        }
    }
    if (hours > 23 || minutes > 59) return TimeFault::Impossible;
    // Written only on success: "0930" is read as 930, split into 9 and 30, and gives 570.
    minute = hours * 60 + minutes;
    return TimeFault::None;
}

DateFault ParseDate(std::string_view text, BarTime& time, bool& hasTime, TimeFault& timeFault) {
    std::size_t pos = 0;
    int32_t year = 0, month = 0, day = 0;
    if (!ReadDigits(text, pos, 4, 8, year)) return DateFault::NotADate;
    // Eight digits are the compact form: 20240315 gives day 15, month 202403 % 100 = 3 and year
    // 2024. Runs of 5 to 7 digits are refused below.
    if (pos == 8) {
        day = year % 100;
        month = year / 100 % 100;
        year /= 10000;
    } else {
        if (pos != 4 || pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) {
            return DateFault::NotADate;
        }
        // The second separator must equal the first, so "2024-03/15" is not a date.
        const char separator = text[pos++];
        if (!ReadDigits(text, pos, 1, 2, month) || pos >= text.size() || text[pos] != separator) {
            return DateFault::NotADate;
        }
        ++pos;
        if (!ReadDigits(text, pos, 1, 2, day)) return DateFault::NotADate;
    }
    hasTime = false;
    time.minute = -1;
    if (pos < text.size()) {
        if (text[pos] == 'T' || text[pos] == '-') {
            ++pos;
        } else if (text[pos] == ' ') {
            while (pos < text.size() && text[pos] == ' ') ++pos;
        } else {
            return DateFault::NotADate;
        }
        // The time is judged before the calendar date, so a text with both wrong reports the time.
        // Trailing spaces alone leave an empty time, which makes the whole text NotADate.
        timeFault = ParseTimeOfDay(text.substr(pos), time.minute);
        if (timeFault == TimeFault::NotATime) return DateFault::NotADate;
        if (timeFault != TimeFault::None) return DateFault::TimeFault;
        hasTime = true;
    }
    // Packing the parts as YYYYMMDD lets one calendar check cover month and day: 2024-02-30
    // becomes 20240230.
    time.date = year * 10000 + month * 100 + day;
    if (!IsValidDate(time.date)) return DateFault::Impossible;
    return DateFault::None;
}

std::string TimeFaultText(TimeFault fault) {
    switch (fault) {
        case TimeFault::Impossible: return " is an impossible time of day (00:00 to 23:59)";
        case TimeFault::Seconds: return " is not on a whole minute";
        case TimeFault::NotATime:
        case TimeFault::None: break;
    }
    return " is not a time of day (HH:MM)";
}

}  // namespace swingkit::reader::detail

#include "reader/chart.h"

namespace swingkit::reader {

const char* PeriodName(Period period) {
    switch (period) {
        case Period::Day: return "day";
        case Period::Minute1: return "1min";
        case Period::Minute5: return "5min";
        case Period::Minute: return "min";
    }
    return "unknown";
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidDate(int32_t yyyymmdd) {
    const int32_t year = yyyymmdd / 10000;
    const int32_t month = yyyymmdd / 100 % 100;
    const int32_t day = yyyymmdd % 100;
    return year >= 1800 && year <= 2999 && day >= 1 && day <= DaysInMonth(year, month);
}

std::string FormatTime(BarTime time) {
    // Fixed-width digits of values that fit their fields; anything else (not
    // from a reader) still prints without overrunning.
    auto digits = [](std::string& out, int32_t value, int width) {
        char buffer[12];
        int n = 0;
        uint32_t v = value < 0 ? 0u : static_cast<uint32_t>(value);
        do {
            buffer[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < 11);
        while (n < width) buffer[n++] = '0';
        while (n > 0) out.push_back(buffer[--n]);
    };
    std::string text;
    text.reserve(16);
    digits(text, time.date / 10000, 4);
    text.push_back('-');
    digits(text, time.date / 100 % 100, 2);
    text.push_back('-');
    digits(text, time.date % 100, 2);
    if (time.minute >= 0) {
        text.push_back(' ');
        digits(text, time.minute / 60, 2);
        text.push_back(':');
        digits(text, time.minute % 60, 2);
    }
    return text;
}

}  // namespace swingkit::reader

/*
 * Gives periods and adjustments their text names, keeps a chart's parallel series at one length,
 * and prints bar times. Resize, Reserve and Clear treat the series as a group, with amount either
 * as long as the rest or empty. The switches list every enum value without a default, so a
 * compiler that warns about unhandled values points to them when one is added.
 */
#include "reader/chart.h"

namespace swingkit::reader {

const char* PeriodName(Period period) {
    switch (period) {
        case Period::Day: return "day";
        case Period::Minute1: return "1min";
        case Period::Minute5: return "5min";
        case Period::Minute: return "min";
        case Period::Week: return "week";
        case Period::Month: return "month";
        case Period::Quarter: return "quarter";
        case Period::Year: return "year";
        case Period::Minute15: return "15min";
        case Period::Minute30: return "30min";
        case Period::Minute60: return "60min";
    }
    // Reached only by a number outside the enum, such as one cast from an integer.
    return "unknown";
}

bool IsIntraday(Period period) {
    switch (period) {
        case Period::Minute1:
        case Period::Minute5:
        case Period::Minute:
        case Period::Minute15:
        case Period::Minute30:
        case Period::Minute60: return true;
        case Period::Day:
        case Period::Week:
        case Period::Month:
        case Period::Quarter:
        case Period::Year: break;
    }
    return false;
}

const char* AdjustmentName(Adjustment adjustment) {
    switch (adjustment) {
        case Adjustment::Unstated: return "";
        case Adjustment::None: return "none";
        case Adjustment::Forward: return "forward";
        case Adjustment::Backward: return "backward";
    }
    return "";
}

void Chart::Resize(std::size_t bars, bool hasAmount) {
    time.resize(bars);
    open.resize(bars);
    high.resize(bars);
    low.resize(bars);
    close.resize(bars);
    volume.resize(bars);
    // Shrinking to 0 rather than skipping the call drops the amounts a reused chart still held
    // from an earlier file.
    amount.resize(hasAmount ? bars : 0);
}

void Chart::Reserve(std::size_t bars, bool hasAmount) {
    time.reserve(bars);
    open.reserve(bars);
    high.reserve(bars);
    low.reserve(bars);
    close.reserve(bars);
    volume.reserve(bars);
    if (hasAmount) amount.reserve(bars);
}

void Chart::Clear() {
    symbol.clear();
    period = Period::Day;
    code.clear();
    name.clear();
    adjustment = Adjustment::Unstated;
    Resize(0, false);
}

std::string FormatTime(BarTime time) {
    // Fixed-width digits of values that fit their fields; anything else (not
    // from a reader) still prints without overrunning.
    auto digits = [](std::string& out, int32_t value, int width) {
        // A 32-bit value has at most ten digits, so 12 characters are enough. Digits are stored
        // lowest first, padded with zeros and then written backwards: 5 in width 2 is stored as 5,
        // 0 and comes out as 05.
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
    // Minute 570 prints as 09:30; the -1 of a daily bar ends the text after the date.
    if (time.minute >= 0) {
        text.push_back(' ');
        digits(text, time.minute / 60, 2);
        text.push_back(':');
        digits(text, time.minute % 60, 2);
    }
    return text;
}

}  // namespace swingkit::reader

// A plain builder of weekly bars from daily ones and 60-minute bars from
// minute ones, for the tests of the periods the reader builds.
#pragma once

#include <algorithm>
#include <cstdint>

#include "reader/chart.h"

namespace swingkit::test {

// A plain builder: bars grouped by a key computed without the reader's
// calendar or session arithmetic.
inline int64_t PlainDayNumber(int32_t date) {
    const int32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    static const int32_t kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int64_t days = 0;
    for (int32_t y = 1900; y < year; ++y) {
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    }
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return days + kBefore[month - 1] + (leap && month > 2 ? 1 : 0) + day - 1;  // 1900-01-01: 0
}

inline reader::Chart PlainBuild(const reader::Chart& chart, bool weeks) {
    static const int32_t kHourClosings[] = {10 * 60 + 30, 11 * 60 + 30, 14 * 60, 15 * 60};
    reader::Chart out;
    out.symbol = chart.symbol;
    int64_t lastKey = -1;
    for (std::size_t i = 0; i < chart.Bars(); ++i) {
        int64_t key = 0;
        reader::BarTime time{chart.time[i].date, -1};
        if (weeks) {
            key = PlainDayNumber(chart.time[i].date) / 7;  // 1900-01-01 was a Monday
        } else {
            int32_t closing = 0;
            for (const int32_t c : kHourClosings) {
                if (chart.time[i].minute <= c) {
                    closing = c;
                    break;
                }
            }
            time.minute = closing;
            key = int64_t{chart.time[i].date} * 10000 + closing;
        }
        if (key != lastKey) {
            out.Append(time, chart.open[i], chart.high[i], chart.low[i], chart.close[i],
                       chart.volume[i], chart.amount[i], true);
            lastKey = key;
            continue;
        }
        const std::size_t k = out.Bars() - 1;
        out.time[k] = time;
        out.high[k] = std::max(out.high[k], chart.high[i]);
        out.low[k] = std::min(out.low[k], chart.low[i]);
        out.close[k] = chart.close[i];
        out.volume[k] += chart.volume[i];
        out.amount[k] += chart.amount[i];
    }
    return out;
}

}  // namespace swingkit::test

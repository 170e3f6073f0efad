// Bars of coarser periods built from finer ones: hand-worked tables for the
// calendar periods and the sessions, the periods that cannot be built, and
// the sample charts built again by a plain builder of this file, with the
// same bars and the same stroke vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plain_periods.h"
#include "reader/calendar.h"
#include "reader/chart_reader.h"
#include "reader/periods.h"
#include "swingkit/swingkit.h"

namespace swingkit::test {
namespace {

using reader::BarTime;
using reader::Chart;
using reader::Period;

// Feeds small tables of bars to the period builder and compares the result with bars worked out by
// hand. A row becomes a chart in MakeChart, goes through BuildPeriod and is checked field by field
// in ExpectBars; a refused row is checked by its message and an empty chart. Further tests cover
// the spacing of minute bars, whether a last bar ends its period, and day numbers. Sample files
// are built a second time by PlainBuild, and both results must agree down to the stroke vertices.
// Times of day are minutes after midnight, and -1 marks a date without a time.
struct Bar {
    BarTime time;
    float open, high, low, close;
    double volume;
    double amount = -1;  // -1: ten times the volume

    // A merged bar can leave its amount out as well: volumes 100 and 200 stand for amounts 1000
    // and 2000, and their merged volume 300 for 3000, which is the sum.
    double Amount() const { return amount < 0 ? volume * 10 : amount; }
};

// Appends the bars in the order given. The symbol is fixed because the tests look for it again: in
// the built chart, and at the start of the message of a refusal.
Chart MakeChart(Period period, const std::vector<Bar>& bars) {
    Chart chart;
    chart.symbol = "t";
    chart.period = period;
    for (const Bar& b : bars) {
        chart.Append(b.time, b.open, b.high, b.low, b.close, b.volume, b.Amount(), true);
    }
    return chart;
}

// Prices are compared without tolerance. That works because a built open, high, low or close is
// one of the source bars' values, and the tables use only quarters, halves and whole numbers,
// which a float holds exactly.
void ExpectBars(const Chart& chart, const std::vector<Bar>& want, const std::string& what) {
    // Has to come before the loop, which indexes the chart by the length of want. A failed ASSERT
    // leaves only this function; the caller goes on with its next row.
    ASSERT_EQ(chart.Bars(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string at = what + " bar " + std::to_string(i);
        EXPECT_EQ(chart.time[i], want[i].time) << at << ": " << reader::FormatTime(chart.time[i]);
        EXPECT_EQ(chart.open[i], want[i].open) << at;
        EXPECT_EQ(chart.high[i], want[i].high) << at;
        EXPECT_EQ(chart.low[i], want[i].low) << at;
        EXPECT_EQ(chart.close[i], want[i].close) << at;
        EXPECT_EQ(chart.volume[i], want[i].volume) << at;
        EXPECT_EQ(chart.amount[i], want[i].Amount()) << at;  // amounts summed like volumes
    }
}

// M(13, 5) is 13 * 60 + 5 = 785, the form in which the tables give a bar's time of day.
constexpr int32_t M(int32_t hours, int32_t minutes) { return hours * 60 + minutes; }

// A built bar takes its open from the first source bar, its close from the last, the highest high,
// the lowest low, and the sums of volume and amount. In the first row, 09-26 and 09-27 give open
// 10, high 12, low 9, close 11 and volume 100 + 200 = 300.
TEST(Periods, HandWorkedBars) {
    // The rows show two rules for the time of a built bar. A bar of a day or longer has the date
    // of its last source bar, so the unfinished week ends on 2024-10-09. A minute bar has the
    // close of its whole slot, even when the source stops earlier: the lone 14:05 bar gives a
    // 60-minute bar at 15:00.
    const struct {
        const char* what;
        Period from, to;
        // The rows with minute bars use powers of two as volumes, so a sum tells which bars went
        // into it: 12 in the 60-minute row can only be 4 + 8, the bars of 10:35 and 11:30.
        std::vector<Bar> bars, built;
    } cases[] = {
        // 2024-10-01 to 10-07 is a holiday: the week of Monday 09-30 holds one bar,
        // and the last week is not finished.
        {"week across a holiday",
         Period::Day,
         Period::Week,
         {{{20240926, -1}, 10, 11, 9, 10.5f, 100},
          {{20240927, -1}, 10.5f, 12, 10, 11, 200},
          {{20240930, -1}, 11, 13, 10.5f, 12, 300},
          {{20241008, -1}, 12, 12.5f, 8, 9, 400},
          {{20241009, -1}, 9, 9.5f, 8.5f, 9.25f, 500}},
         {{{20240927, -1}, 10, 12, 9, 11, 300},
          {{20240930, -1}, 11, 13, 10.5f, 12, 300},
          {{20241009, -1}, 12, 12.5f, 8, 9.25f, 900}}},
        // A week runs Monday to Sunday: bars on a weekend belong to the week
        // that they end, and Monday opens the next.
        {"weekend bars",
         Period::Day,
         Period::Week,
         {{{20240926, -1}, 10, 11, 9, 10.5f, 100},
          {{20240928, -1}, 10.5f, 12, 10, 11, 200},
          {{20240929, -1}, 11, 11.5f, 10.5f, 11, 300},
          {{20240930, -1}, 11, 13, 10.5f, 12, 400},
          {{20241006, -1}, 12, 12.5f, 8, 9, 500}},
         {{{20240929, -1}, 10, 12, 9, 11, 600}, {{20241006, -1}, 11, 13, 8, 9, 900}}},
        // Weeks before 1970 count like any other: Wednesday 1850-01-02 and Friday
        // 1850-01-04 share a week, Monday 1850-01-07 opens the next.
        {"weeks before 1970",
         Period::Day,
         Period::Week,
         {{{18500102, -1}, 10, 11, 9, 10.5f, 100},
          {{18500104, -1}, 10.5f, 12, 10, 11, 200},
          {{18500107, -1}, 11, 13, 10.5f, 12, 300}},
         {{{18500104, -1}, 10, 12, 9, 11, 300}, {{18500107, -1}, 11, 13, 10.5f, 12, 300}}},
        // August 2024 ends on a Saturday: the month's bar has Friday's date.
        {"month end on a weekend",
         Period::Day,
         Period::Month,
         {{{20240829, -1}, 10, 11, 9, 10, 1},
          {{20240830, -1}, 10, 10.5f, 9.5f, 10.25f, 2},
          {{20240902, -1}, 10.25f, 11, 10, 10.75f, 4}},
         {{{20240830, -1}, 10, 11, 9, 10.25f, 3}, {{20240902, -1}, 10.25f, 11, 10, 10.75f, 4}}},
        {"quarters",
         Period::Day,
         Period::Quarter,
         {{{20240102, -1}, 1, 2, 1, 2, 1},
          {{20240329, -1}, 2, 3, 1.5f, 3, 1},
          {{20240401, -1}, 3, 4, 2, 2.5f, 1}},
         {{{20240329, -1}, 1, 3, 1, 3, 2}, {{20240401, -1}, 3, 4, 2, 2.5f, 1}}},
        {"years from months",
         Period::Month,
         Period::Year,
         {{{20231229, -1}, 5, 6, 4, 5.5f, 7}, {{20240131, -1}, 5.5f, 7, 5, 6, 8}},
         {{{20231229, -1}, 5, 6, 4, 5.5f, 7}, {{20240131, -1}, 5.5f, 7, 5, 6, 8}}},
        // 5-minute bars around the lunch break, 10:40 to 11:20 missing: 60-minute
        // bars close at 10:30, 11:30, 14:00 and 15:00.
        {"60 minutes over the lunch break",
         Period::Minute5,
         Period::Minute60,
         {{{20240102, M(10, 25)}, 10, 11, 9, 10, 1},
          {{20240102, M(10, 30)}, 10, 12, 10, 11, 2},
          {{20240102, M(10, 35)}, 11, 11, 8, 9, 4},
          {{20240102, M(11, 30)}, 9, 10, 9, 9.5f, 8},
          {{20240102, M(13, 5)}, 9.5f, 10, 9, 9.75f, 16},
          {{20240102, M(14, 0)}, 9.75f, 10, 9, 9, 32},
          {{20240102, M(14, 5)}, 9, 9.5f, 8.5f, 9.25f, 64}},
         {{{20240102, M(10, 30)}, 10, 12, 9, 11, 3},
          {{20240102, M(11, 30)}, 11, 11, 8, 9.5f, 12},
          {{20240102, M(14, 0)}, 9.5f, 10, 9, 9, 48},
          {{20240102, M(15, 0)}, 9, 9.5f, 8.5f, 9.25f, 64}}},
        {"30 minutes over the lunch break",
         Period::Minute5,
         Period::Minute30,
         {{{20240102, M(11, 25)}, 10, 11, 9, 10, 1},
          {{20240102, M(11, 30)}, 10, 12, 10, 11, 2},
          {{20240102, M(13, 5)}, 11, 11, 8, 9, 4},
          {{20240102, M(13, 35)}, 9, 10, 9, 9.5f, 8}},
         {{{20240102, M(11, 30)}, 10, 12, 9, 11, 3},
          {{20240102, M(13, 30)}, 11, 11, 8, 9, 4},
          {{20240102, M(14, 0)}, 9, 10, 9, 9.5f, 8}}},
        {"15 minutes from 1-minute bars",
         Period::Minute1,
         Period::Minute15,
         {{{20240102, M(9, 31)}, 10, 11, 9, 10, 1},
          {{20240102, M(9, 45)}, 10, 12, 10, 11, 2},
          {{20240102, M(9, 46)}, 11, 11, 8, 9, 4}},
         {{{20240102, M(9, 45)}, 10, 12, 9, 11, 3}, {{20240102, M(10, 0)}, 11, 11, 8, 9, 4}}},
        // A bar closing at 09:30, the opening auction, goes with the first bar
        // of the morning, also when that bar is missing.
        {"the opening auction in 1-minute bars",
         Period::Minute1,
         Period::Minute5,
         {{{20240102, M(9, 30)}, 10, 10, 10, 10, 1},
          {{20240102, M(9, 31)}, 10, 11, 9, 10.5f, 2},
          {{20240102, M(9, 35)}, 10.5f, 12, 10, 11, 4},
          {{20240102, M(9, 36)}, 11, 11, 8, 9, 8},
          {{20240103, M(9, 30)}, 9, 9.5f, 9, 9.5f, 16}},
         {{{20240102, M(9, 35)}, 10, 12, 9, 11, 7},
          {{20240102, M(9, 40)}, 11, 11, 8, 9, 8},
          {{20240103, M(9, 35)}, 9, 9.5f, 9, 9.5f, 16}}},
        {"the opening auction in 5-minute bars",
         Period::Minute5,
         Period::Minute15,
         {{{20240102, M(9, 30)}, 10, 10, 10, 10, 1},
          {{20240102, M(9, 35)}, 10, 11, 9, 10.5f, 2},
          {{20240102, M(9, 50)}, 10.5f, 12, 10, 11, 4}},
         {{{20240102, M(9, 45)}, 10, 11, 9, 10.5f, 3},
          {{20240102, M(10, 0)}, 10.5f, 12, 10, 11, 4}}},
        // Minute bars of a spacing that is no period's (3 minutes, one bar
        // missing) into a period that is a multiple of it.
        {"15 minutes from 3-minute bars",
         Period::Minute,
         Period::Minute15,
         {{{20240102, M(9, 33)}, 10, 11, 9, 10, 1},
          {{20240102, M(9, 36)}, 10, 12, 10, 11, 2},
          {{20240102, M(9, 45)}, 11, 11, 8, 9, 4},
          {{20240102, M(9, 48)}, 9, 10, 9, 9.5f, 8}},
         {{{20240102, M(9, 45)}, 10, 12, 8, 9, 7}, {{20240102, M(10, 0)}, 9, 10, 9, 9.5f, 8}}},
        {"days from minute bars",
         Period::Minute5,
         Period::Day,
         {{{20240102, M(9, 35)}, 10, 11, 9, 10, 1},
          {{20240102, M(15, 0)}, 10, 12, 10, 11, 2},
          {{20240103, M(9, 35)}, 11, 11, 8, 9, 4}},
         {{{20240102, -1}, 10, 12, 9, 11, 3}, {{20240103, -1}, 11, 11, 8, 9, 4}}},
    };
    for (const auto& c : cases) {
        Chart built;
        std::string error;
        // Ends the test at the first row refused, since there is then no built chart to compare.
        ASSERT_TRUE(reader::BuildPeriod(MakeChart(c.from, c.bars), c.to, built, error))
            << c.what << ": " << error;
        // The built chart has the period asked for, but keeps the symbol of its source.
        EXPECT_EQ(built.period, c.to) << c.what;
        EXPECT_EQ(built.symbol, "t") << c.what;
        ExpectBars(built, c.built, c.what);
    }
}

// A refusal has to do three things at once: return false, give the chart and the reason in the
// message, and leave no bars behind.
TEST(Periods, WhatCannotBeBuiltIsRefused) {
    // One bar is enough where the pair of periods alone decides; rows that fail on a bar's time,
    // on the spacing or on a sum bring their own bars.
    const std::vector<Bar> days = {{{20240102, -1}, 10, 11, 9, 10, 1}};
    const std::vector<Bar> fives = {{{20240102, M(9, 35)}, 10, 11, 9, 10, 1}};
    // The last two rows reach the limits of a double. 2^53 + 1 rounds back to 2^53, so the excess
    // volume cannot be seen in the rounded sum itself. The amounts 1.5e308 + 1.5e308 go past the
    // largest double, about 1.8e308, and would add up to infinity.
    const struct {
        Period from;
        std::vector<Bar> bars;
        Period to;
        const char* fault;
    } cases[] = {
        {Period::Day, days, Period::Minute5,
         "cannot build 5min bars from day bars: they have no time"},
        {Period::Week, days, Period::Day, "cannot build day bars from week bars: they are longer"},
        {Period::Week, days, Period::Month, "weeks do not make up months"},
        {Period::Minute5, fives, Period::Minute1, "its minutes are not a multiple of theirs"},
        {Period::Minute15, fives, Period::Minute5, "its minutes are not a multiple of theirs"},
        {Period::Minute5,
         {{{20240102, M(9, 35)}, 10, 11, 9, 10, 1}, {{20240102, M(9, 37)}, 10, 11, 9, 10, 1}},
         Period::Minute15,
         "from 5min bars: bar 2 closes at 2024-01-02 09:37, not on the 5-minute grid (the first "
         "5min bar of a session closes at 09:35 or 13:05)"},
        {Period::Minute1,
         {{{20240102, M(9, 29)}, 10, 11, 9, 10, 1}},
         Period::Minute5,
         "from 1min bars: bar 1 closes at 2024-01-02 09:29, outside the sessions 09:30-11:30 and "
         "13:00-15:00 (the first 1min bar of a session closes at 09:31 or 13:01)"},
        // Minute bars of no spacing known (one bar a date) are taken as 1-minute ones.
        {Period::Minute,
         {{{20240102, M(12, 0)}, 10, 11, 9, 10, 1}},
         Period::Minute60,
         "cannot build 60min bars from minute bars: bar 1 closes at 2024-01-02 12:00, outside the "
         "sessions 09:30-11:30 and 13:00-15:00 (the first minute bar of a session closes at 09:31 "
         "or 13:01)"},
        // 3-minute bars into 5 minutes: every other bar would straddle a boundary.
        {Period::Minute,
         {{{20240102, M(9, 33)}, 10, 11, 9, 10, 1}, {{20240102, M(9, 36)}, 10, 11, 9, 10, 1}},
         Period::Minute5,
         "cannot build 5min bars from 3-minute bars: its minutes are not a multiple of theirs"},
        {Period::Day,
         {{{20240102, -1}, 10, 11, 9, 10, 9007199254740992.0}, {{20240103, -1}, 10, 11, 9, 10, 1}},
         Period::Week,
         "the volume of the bar ending 2024-01-03 adds up to more than 2^53"},
        {Period::Day,
         {{{20240102, -1}, 10, 11, 9, 10, 1, 1.5e308}, {{20240103, -1}, 10, 11, 9, 10, 1, 1.5e308}},
         Period::Week,
         "the amount of the bar ending 2024-01-03 adds up to more than a number holds"},
    };
    for (const auto& c : cases) {
        // Starts with one bar in it, so that an empty chart afterwards shows that the failed call
        // cleared it, not that it was never filled.
        Chart built = MakeChart(Period::Day, days);  // left empty on failure
        std::string error;
        EXPECT_FALSE(reader::BuildPeriod(MakeChart(c.from, c.bars), c.to, built, error)) << c.fault;
        // rfind from position 0 can match only at the start, so this tests for a prefix: the
        // symbol set by MakeChart, then a colon.
        EXPECT_EQ(error.rfind("t: ", 0), 0u) << error;
        // Searched for, not compared, as some rows give only the part of the message that matters.
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(built.Bars(), 0u) << c.fault;
    }
}

// The spacing of minute bars is their most common gap within a date, in
// trading minutes: missing bars, a stray bar, the lunch break, the night and
// the first bar of a session leave it as it is.
TEST(Periods, SpacingOfMinuteBars) {
    const struct {
        const char* what;
        // Gaps are counted in trading minutes, where 11:30 and 13:00 are the same moment: 11:30 to
        // 13:05 is 5, and 11:30 to 14:00 is 60. The stray 09:37 makes gaps of 2, 3, 5 and 5, and 5
        // wins as the most common. In the first row the gaps 5 and 10 occur once each, and the
        // smaller is expected.
        std::vector<BarTime> times;
        // 0 means that no spacing is known: bars without a time, one bar a date, or bars outside
        // the sessions, even though those of the table lie an even 15 minutes apart.
        int32_t minutes;
    } cases[] = {
        {"5 minutes, one bar missing",
         {{20240102, M(9, 35)}, {20240102, M(9, 40)}, {20240102, M(9, 50)}},
         5},
        {"a stray bar",
         {{20240102, M(9, 35)},
          {20240102, M(9, 37)},
          {20240102, M(9, 40)},
          {20240102, M(9, 45)},
          {20240102, M(9, 50)}},
         5},
        {"over the lunch break",
         {{20240102, M(11, 25)},
          {20240102, M(11, 30)},
          {20240102, M(13, 5)},
          {20240102, M(13, 10)}},
         5},
        {"60 minutes",
         {{20240102, M(10, 30)}, {20240102, M(11, 30)}, {20240102, M(14, 0)}, {20240102, M(15, 0)}},
         60},
        {"over the night", {{20240102, M(14, 55)}, {20240102, M(15, 0)}, {20240103, M(9, 35)}}, 5},
        {"the opening auction",
         {{20240102, M(9, 30)}, {20240102, M(9, 31)}, {20240102, M(9, 32)}},
         1},
        {"outside the sessions",
         {{20240102, M(21, 0)}, {20240102, M(21, 15)}, {20240102, M(21, 30)}},
         0},
        {"one bar a date", {{20240102, M(15, 0)}, {20240103, M(15, 0)}}, 0},
        {"daily bars", {{20240102, -1}, {20240103, -1}}, 0},
    };
    for (const auto& c : cases) {
        Chart chart;
        // Only the times matter to the spacing, so the prices are all 1, and volume and amount are
        // 0.
        for (const BarTime t : c.times) chart.Append(t, 1, 1, 1, 1, 0, 0, false);
        EXPECT_EQ(reader::SpacingMinutes(chart), c.minutes) << c.what;
    }
}

// A text chart's minute bars take their period from their spacing, and are
// built into a period only where its minutes are a multiple of theirs.
TEST(Periods, TextChartsBuiltFromTheirSpacing) {
    // Writes part of a morning as CSV text, one bar every step minutes from first up to and
    // including 10:30. That makes 12 bars for a step of 5 from 09:35, 20 for 3 from 09:33, and 61
    // for 1 from 09:30.
    const auto csv = [](int32_t step, int32_t first) {
        std::string text = "datetime,open,high,low,close,volume\n";
        for (int32_t m = first; m <= M(10, 30); m += step) {
            // The minute is padded to two digits and the hour is not: 575 becomes 9:35 and 605
            // becomes 10:05, so the reader has to take hours of one digit too.
            text += "2024-01-02 " + std::to_string(m / 60) + ":" + (m % 60 < 10 ? "0" : "") +
                    std::to_string(m % 60) + ",10,11,9,10.5,100\n";
        }
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        Period period;
        // A spacing that no period has, such as 3 minutes, is read as plain min; the step itself
        // shows in the wording of the refusal.
        const char* read;   // the period read, before it is built
        const char* fault;  // nullptr when built
        // The minutes after 09:30 up to 10:30 make one hour, which is 4 bars of 15 minutes or 12
        // of 5. The 09:30 bar adds none, as it joins the bar ending 09:35. Refused rows do not use
        // this number.
        std::size_t bars;
    } cases[] = {
        {"5 minutes into 1", csv(5, M(9, 35)), Period::Minute1, "5min",
         "t.csv: cannot build 1min bars from 5min bars: its minutes are not a multiple of theirs",
         0},
        {"3 minutes into 5", csv(3, M(9, 33)), Period::Minute5, "min",
         "t.csv: cannot build 5min bars from 3-minute bars: its minutes are not a multiple of "
         "theirs",
         0},
        {"3 minutes into 15", csv(3, M(9, 33)), Period::Minute15, "min", nullptr, 4},
        {"1 minute from 09:30 into 5", csv(1, M(9, 30)), Period::Minute5, "1min", nullptr, 12},
    };
    for (const auto& c : cases) {
        // A view into the row's own text, not a copy; the table outlives both reads.
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.text.data());
        Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        // Read first without a period in the options, to see which one the reader takes from the
        // spacing before anything is built.
        ASSERT_TRUE(reader::ReadChartBytes("t.csv", bytes, c.text.size(), reader::ReadOptions{},
                                           chart, warnings, error))
            << c.what << ": " << error;
        EXPECT_STREQ(reader::PeriodName(chart.period), c.read) << c.what;
        reader::ReadOptions options;
        options.period = c.period;
        // Reads the same bytes into the same chart. The 4 bars expected where the first read left
        // 20 show that a read replaces what the chart held.
        const bool built =
            reader::ReadChartBytes("t.csv", bytes, c.text.size(), options, chart, warnings, error);
        EXPECT_EQ(built, c.fault == nullptr) << c.what << ": " << error;
        if (c.fault != nullptr) {
            // Compared whole, so the wording counts, and so does the prefix: here it is the name
            // passed to the reader, t.csv.
            EXPECT_EQ(error, c.fault) << c.what;
        } else {
            EXPECT_EQ(chart.Bars(), c.bars) << c.what;
        }
    }
}

// Whether a scan's last bar finishes its period (the scan's last_complete):
// the bar of the source that ends the built bar.
TEST(Periods, WhetherALastBarFinishesItsPeriod) {
    const struct {
        const char* what;
        BarTime time;
        // The source period decides how much of the last day must be there. On Friday 09-27 a
        // daily bar finishes the week, while a 5-minute bar does so at 15:00 but not at 14:55.
        // Where both periods are the same, the bar finishes itself, even at 10:05 in mid-session.
        Period from, to;
        // A weekend does not hold a period open: 2023-12-29 is a Friday and finishes its year, as
        // only a Saturday and a Sunday follow. A weekday does: after Friday 2024-09-27, Monday
        // 09-30 still belongs to the month. Within a day, 14:30 ends a 30-minute bar but falls
        // inside the 60-minute bar from 14:00 to 15:00.
        bool finished;
    } cases[] = {
        {"a daily file's own period", {20240925, -1}, Period::Day, Period::Day, true},
        {"a 5-minute file's own period mid-session",
         {20240925, M(10, 5)},
         Period::Minute5,
         Period::Minute5,
         true},
        {"a week on its Wednesday", {20240925, -1}, Period::Day, Period::Week, false},
        {"a week on its Friday", {20240927, -1}, Period::Day, Period::Week, true},
        {"a week on a Saturday", {20240928, -1}, Period::Day, Period::Week, true},
        {"a week of minute bars on Friday before the close",
         {20240927, M(14, 55)},
         Period::Minute5,
         Period::Week,
         false},
        {"a week of minute bars at Friday's close",
         {20240927, M(15, 0)},
         Period::Minute5,
         Period::Week,
         true},
        // August 2024 ends on a Saturday: Friday 08-30 is its last weekday.
        {"a month ending on a weekend, on its last weekday",
         {20240830, -1},
         Period::Day,
         Period::Month,
         true},
        {"a month ending on a weekend, the day before",
         {20240829, -1},
         Period::Day,
         Period::Month,
         false},
        {"a month ending on a Monday", {20240930, -1}, Period::Day, Period::Month, true},
        {"a month on its last Friday before a Monday end",
         {20240927, -1},
         Period::Day,
         Period::Month,
         false},
        {"a quarter at its end", {20240930, -1}, Period::Day, Period::Quarter, true},
        {"a quarter at the end of its first month",
         {20240731, -1},
         Period::Day,
         Period::Quarter,
         false},
        {"a year on its last weekday", {20231229, -1}, Period::Day, Period::Year, true},
        {"a year in November", {20241129, -1}, Period::Day, Period::Year, false},
        {"a 60-minute bar at 14:30",
         {20240927, M(14, 30)},
         Period::Minute5,
         Period::Minute60,
         false},
        {"a 60-minute bar at 15:00", {20240927, M(15, 0)}, Period::Minute5, Period::Minute60, true},
        {"a 60-minute bar at the morning close",
         {20240927, M(11, 30)},
         Period::Minute5,
         Period::Minute60,
         true},
        {"a 60-minute bar at 10:30",
         {20240927, M(10, 30)},
         Period::Minute1,
         Period::Minute60,
         true},
        {"a 30-minute bar at 14:30",
         {20240927, M(14, 30)},
         Period::Minute5,
         Period::Minute30,
         true},
        {"a 15-minute bar at 13:05",
         {20240927, M(13, 5)},
         Period::Minute5,
         Period::Minute15,
         false},
        {"a day of minute bars before the close",
         {20240927, M(14, 59)},
         Period::Minute1,
         Period::Day,
         false},
        {"a day of minute bars at the close",
         {20240927, M(15, 0)},
         Period::Minute,
         Period::Day,
         true},
    };
    for (const auto& c : cases) {
        // The answer comes from one time and two periods; no chart is passed, so the other bars
        // play no part.
        EXPECT_EQ(reader::FinishesPeriod(c.time, c.from, c.to), c.finished) << c.what;
    }
}

// Gives the stroke vertices as raw bits, so that two results are equal only when their floats are
// the same to the bit. Compared as floats, 0 and -0 would pass as equal, and a NaN would differ
// from itself. The chart needs at least one bar, since close[0] is read.
std::vector<uint32_t> StrokeBits(const Chart& chart) {
    const auto n = static_cast<int32_t>(chart.Bars());
    std::vector<float> out(chart.Bars());
    swingkit::StrokeVertices(n, out.data(), chart.high.data(), chart.low.data(), chart.close[0]);
    std::vector<uint32_t> bits(out.size());
    // memcpy is the well-defined way to read the bytes of a float as an integer. Both element
    // types have four bytes, so one size serves both arrays.
    std::memcpy(bits.data(), out.data(), out.size() * sizeof(float));
    return bits;
}

// Runs the builder on whole files, too long to work out by hand, and takes the result of
// PlainBuild as the measure.
TEST(Periods, SampleChartsBuiltAgainByAPlainBuilder) {
    const struct {
        const char* file;
        Period period;
        // Has to agree with the period of its row, since PlainBuild is not given the period
        // itself: true goes with Week, false with Minute60.
        bool weeks;
    } cases[] = {
        {"/vipdoc/sh/lday/sh600000.day", Period::Week, true},
        {"/vipdoc/sh/fzline/sh600000.lc5", Period::Minute60, false},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(SWINGKIT_DATA_DIR) + c.file;
        Chart chart, built;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(reader::ReadChartFile(path, reader::ReadOptions{}, chart, warnings, error))
            << error;
        ASSERT_TRUE(reader::BuildPeriod(chart, c.period, built, error)) << error;
        const Chart plain = PlainBuild(chart, c.weeks);
        // With the next line, guards against a comparison that proves little: more than 50 bars
        // have to come out, and fewer than went in, so that bars were really merged.
        ASSERT_GT(plain.Bars(), 50u) << path;
        ASSERT_LT(plain.Bars(), chart.Bars()) << path;
        // Has to hold before the loop, which uses one index for both charts.
        ASSERT_EQ(built.Bars(), plain.Bars()) << path;
        for (std::size_t i = 0; i < plain.Bars(); ++i) {
            // ASSERT ends the test at the first bar that differs, in place of a failure for each
            // one after it.
            ASSERT_EQ(built.time[i], plain.time[i]) << path << " bar " << i;
            ASSERT_EQ(built.open[i], plain.open[i]) << path << " bar " << i;
            ASSERT_EQ(built.high[i], plain.high[i]) << path << " bar " << i;
            ASSERT_EQ(built.low[i], plain.low[i]) << path << " bar " << i;
            ASSERT_EQ(built.close[i], plain.close[i]) << path << " bar " << i;
            ASSERT_EQ(built.volume[i], plain.volume[i]) << path << " bar " << i;
            // No tolerance here either: the sums of both builders have to agree exactly, and a
            // floating-point sum can depend on the order of adding.
            ASSERT_EQ(built.amount[i], plain.amount[i]) << path << " bar " << i;
        }
        // Reached only when the bars agree; from equal highs, lows and first close the same
        // vertices have to follow, bit for bit.
        EXPECT_EQ(StrokeBits(built), StrokeBits(plain)) << path;
    }
}

// Every date a chart may hold back from its day number, one day after
// another: month ends, leap days and century years included.
TEST(Calendar, DatesOfDayNumbersRoundTrip) {
    // Day numbers count from 1970-01-01 as 0, so earlier dates have negative ones and the type is
    // signed.
    const int64_t first = reader::DayNumber(reader::kFirstDate);
    const int64_t last = reader::DayNumber(reader::kLastDate);
    EXPECT_EQ(reader::DayNumber(19700101), 0);
    // Dates are positive numbers such as 20240229, so 0 lets the first pass of the loop meet the
    // check for a rising date.
    int32_t before = 0;
    for (int64_t day = first; day <= last; ++day) {
        const int32_t date = reader::DateOfDayNumber(day);
        ASSERT_TRUE(reader::IsValidDate(date)) << day << ": " << date;
        // Numbers written as year, month and day sort like the calendar, so a plain comparison
        // shows that the next day gives a later date.
        ASSERT_GT(date, before) << day;
        ASSERT_EQ(reader::DayNumber(date), day) << date;
        before = date;
    }
    // before now holds the date of the last pass, so the walk has ended exactly on the last date
    // allowed.
    EXPECT_EQ(before, reader::kLastDate);
    EXPECT_EQ(reader::DateOfDayNumber(first), reader::kFirstDate);
    // The loop shows that dates are valid, rise and convert back, but two functions could still
    // share a mistake; fixed dates tie them to the calendar. 2024 has a 29 February, and 1 March
    // follows it.
    EXPECT_EQ(reader::DateOfDayNumber(reader::DayNumber(20240229) + 1), 20240301);
    // 1900 is a century year not divisible by 400, so it has no 29 February and the 28th is
    // followed by 1 March.
    EXPECT_EQ(reader::DateOfDayNumber(reader::DayNumber(19000228) + 1), 19000301);
}

}  // namespace
}  // namespace swingkit::test

// Chart pictures: axis ticks, and the lines of the sample chart's SVG at
// the vertices' bars and prices through the frame's mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "pictures/frame.h"
#include "pictures/page.h"
#include "pictures/report.h"
#include "pictures/svg.h"
#include "pictures/text.h"
#include "pictures/theme.h"
#include "pictures/ticks.h"
#include "reader/ascii.h"
#include "reader/calendar.h"
#include "reader/chart_reader.h"

namespace swingkit::test {
namespace {

TEST(PriceTicks, RoundStepsThatFitWithTheChartsDecimals) {
    const struct {
        double low, high;
        int maxTicks, decimals;
        std::vector<std::string> labels;
    } cases[] = {
        {24.56, 47.3, 5, 0, {"25", "30", "35", "40", "45"}},
        {24.56,
         47.3,
         12,
         2,
         {"26.00", "28.00", "30.00", "32.00", "34.00", "36.00", "38.00", "40.00", "42.00", "44.00",
          "46.00"}},
        {9.6, 10.85, 8, 2, {"9.60", "9.80", "10.00", "10.20", "10.40", "10.60", "10.80"}},
        {0.0312, 0.0398, 5, 3, {"0.032", "0.034", "0.036", "0.038"}},
        {1200, 5600, 6, 1, {"2000.0", "3000.0", "4000.0", "5000.0"}},
        {10.001, 10.029, 10, 2, {"10.01", "10.02"}},  // no step finer than a price unit
        {3.0, 3.0, 5, 2, {}},                         // no range
    };
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        for (const pictures::PriceTick& tick :
             pictures::PriceTicks(c.low, c.high, c.maxTicks, c.decimals)) {
            EXPECT_GE(tick.value, c.low);
            EXPECT_LE(tick.value, c.high);
            EXPECT_DOUBLE_EQ(tick.value, std::stod(tick.label));
            labels.push_back(tick.label);
        }
        EXPECT_EQ(labels, c.labels) << c.low << " .. " << c.high << ", at most " << c.maxTicks;
    }
}

TEST(TimeTicks, RankPeriodBoundariesAndLabelThem) {
    const struct {
        reader::Period period;
        std::vector<reader::BarTime> times;
        std::vector<uint8_t> ranks;
        std::vector<std::string> labels;  // of bars 1 on
    } cases[] = {
        // 2025-01-06 is a Monday; 2025 is divisible by 5, 2026 by 2, 2030 by 10.
        {reader::Period::Day,
         {{20241230, -1},
          {20241231, -1},
          {20250102, -1},
          {20250103, -1},
          {20250106, -1},
          {20250203, -1},
          {20250401, -1},
          {20250701, -1},
          {20260105, -1},
          {20300102, -1}},
         {0, 1, 8, 1, 2, 3, 4, 5, 7, 9},
         {"12-31", "2025", "01-03", "01-06", "2025-02", "2025-04", "2025-07", "2026", "2030"}},
        // 5-minute bars by closing minute: Friday afternoon, then Monday,
        // the afternoon session, a quarter and a year divisible by 2.
        {reader::Period::Minute5,
         {{20250314, 895},
          {20250314, 900},
          {20250317, 575},
          {20250317, 580},
          {20250317, 605},
          {20250317, 635},
          {20250317, 650},
          {20250317, 785},
          {20250401, 575},
          {20260105, 575}},
         {0, 1, 7, 1, 4, 3, 2, 5, 9, 12},
         {"14:55", "03-17", "09:35", "10:00", "10:30", "10:45", "13:00", "2025-04", "2026"}},
        // Gaps inside one month: Wednesday to Wednesday (exactly 7 days) opens a
        // week, Monday to Sunday (6 days) does not.
        {reader::Period::Day,
         {{20250108, -1},
          {20250115, -1},
          {20250116, -1},
          {20250120, -1},
          {20250126, -1},
          {20250127, -1}},
         {0, 2, 1, 2, 1, 2},
         {"01-15", "01-16", "01-20", "01-26", "01-27"}},
    };
    for (const auto& c : cases) {
        reader::Chart chart;
        chart.period = c.period;
        chart.time = c.times;
        const std::vector<uint8_t> ranks = pictures::TimeTickRanks(chart);
        ASSERT_EQ(ranks, c.ranks) << reader::PeriodName(c.period);
        for (int32_t b = 1; b < static_cast<int32_t>(ranks.size()); ++b) {
            EXPECT_EQ(pictures::TimeTickLabel(chart, b, ranks[b]), c.labels[b - 1])
                << reader::PeriodName(c.period);
        }
    }
}

TEST(TimeTicks, TheFinestRankThatFits) {
    const std::vector<uint8_t> ranks = {0, 1, 8, 1, 2, 3, 4, 5, 7, 9};  // the daily case above
    const pictures::Window all{0, 10};
    EXPECT_EQ(pictures::ChooseTimeTickRank(ranks, all, 3), 6);  // the years: 3 ticks
    EXPECT_EQ(pictures::ChooseTimeTickRank(ranks, all, 9), 1);  // every bar but the first
    EXPECT_EQ(pictures::ChooseTimeTickRank(ranks, all, 1), 9);
    EXPECT_EQ(pictures::ChooseTimeTickRank(ranks, pictures::Window{2, 3}, 2),
              2);  // 2025-01-02 and 01-06
}

// `bars` one-minute bars, 240 a weekday (09:31 .. 11:30, 13:01 .. 15:00)
// from Tuesday 2024-01-02.
reader::Chart MinuteBars(int32_t bars) {
    reader::Chart chart;
    chart.symbol = "minutes";
    chart.period = reader::Period::Minute1;
    int32_t year = 2024, month = 1, day = 2, weekday = 1;  // Monday 0
    while (static_cast<int32_t>(chart.time.size()) < bars) {
        for (int32_t k = 0;
             k < 240 && weekday < 5 && static_cast<int32_t>(chart.time.size()) < bars; ++k) {
            chart.time.push_back(
                {year * 10000 + month * 100 + day, k < 120 ? 571 + k : 781 + k - 120});
            const float price = 10.0f + static_cast<float>(chart.time.size() % 17) / 100;
            chart.open.push_back(price);
            chart.high.push_back(price + 0.02f);
            chart.low.push_back(price - 0.02f);
            chart.close.push_back(price + 0.01f);
            chart.volume.push_back(100);
        }
        weekday = (weekday + 1) % 7;
        if (++day > reader::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
    }
    return chart;
}

TEST(TimeTicks, MinuteChartsOverDaysLabelSessionsDaysMonthsOrYears) {
    const struct {
        int32_t bars;
        std::vector<std::string> labels;
    } cases[] = {
        {720, {"13:00", "01-03", "13:00", "01-04", "13:00"}},                       // three days
        {100800, {"2024-04", "2024-07", "2024-10", "2025", "2025-04", "2025-07"}},  // 420 days
    };
    for (const auto& c : cases) {
        const reader::Chart chart = MinuteBars(c.bars);
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        std::string svg;
        pictures::WriteSvg(chart, lines, pictures::PictureOptions{}, false, svg);
        // The time labels are the axis labels with an anchor.
        std::vector<std::string> labels;
        for (std::size_t at = svg.find("text-anchor="); at != std::string::npos;
             at = svg.find("text-anchor=", at + 1)) {
            const std::size_t text = svg.find('>', at) + 1;
            labels.push_back(svg.substr(text, svg.find('<', text) - text));
        }
        EXPECT_EQ(labels, c.labels) << c.bars << " bars";
    }
}

TEST(ShortVolume, ThreeSignificantDigits) {
    const struct {
        double volume;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {2240588, "2.24M"},
        {12360000, "12.4M"},
        {12340000, "12.3M"},
        {999499, "999K"},
        {999500, "1M"},
        {99960, "100K"},
        {150000000000.0, "150B"},
        {999999999999.0, "1T"},
        // Beyond 64-bit integers the digits still round right.
        {9007199254740991.0, "9007T"},
        {9223372036854775808.0, "9223372T"},
        {1e20, "100000000T"},
    };
    for (const auto& c : cases) EXPECT_EQ(pictures::ShortVolume(c.volume), c.text) << c.volume;
    EXPECT_EQ(pictures::VolumeDigits(18446744073709551616.0), "18446744073709551616");
}

// A chart of `bars` daily bars on consecutive days from 2000-01-01, zig-zagging
// with a period of `swing` bars around `price`.
reader::Chart ZigZag(int32_t bars, int32_t swing, float price) {
    reader::Chart chart;
    chart.symbol = "zigzag";
    int32_t year = 2000, month = 1, day = 1;
    for (int32_t b = 0; b < bars; ++b) {
        chart.time.push_back({year * 10000 + month * 100 + day, -1});
        if (++day > reader::DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
        const int32_t phase = b % (2 * swing);
        const float step =
            static_cast<float>(phase < swing ? phase : 2 * swing - phase) * price / 100;
        chart.open.push_back(price + step);
        chart.close.push_back(price + step + price / 200);
        chart.high.push_back(price + step + price / 100);
        chart.low.push_back(price + step - price / 100);
        chart.volume.push_back(1000.0 + b % 7);
    }
    return chart;
}

TEST(Frame, FlatWindowsKeepARangeAroundTheirPrice) {
    for (const float price : {5.0f, 1e30f, -5.0f, -1e30f, 0.0f}) {
        reader::Chart chart = ZigZag(3, 1, 1.0f);
        for (auto* series : {&chart.open, &chart.high, &chart.low, &chart.close})
            series->assign(3, price);
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        for (auto* line : {&lines.strokeLine, &lines.segmentLine}) line->assign(3, 0.0f);
        const pictures::Frame f =
            pictures::MakeFrame(chart, lines, {0, 3}, 1200, 700, pictures::DarkTheme(), 2, false);
        EXPECT_LT(f.low, price) << price;
        EXPECT_GT(f.high, price) << price;
        EXPECT_NEAR(f.Y(price), (f.priceTop + f.priceBottom) / 2, 0.5) << price;
    }
}

TEST(Frame, LnAgreesWithTheLibrarysLogAndRefusesWhatHasNone) {
    for (const double x :
         {1e-38, 0.3, 0.5, 0.70710678, 1.0, 1.41421357, 2.0, 10.0, 47.08, 3.4e38}) {
        EXPECT_NEAR(pictures::Ln(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x))))
            << x;
    }
    for (const double x : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_TRUE(std::isnan(pictures::Ln(x))) << x;
    }
}

TEST(Frame, LogarithmicAxisSpacesEqualRatiosEquallyWithTicksApart) {
    // A 20-fold rise: 5, 10 and 20 lie equally far apart on a logarithmic axis.
    reader::Chart chart = ZigZag(300, 10, 5.0f);
    for (std::size_t i = 0; i < 300; ++i) {
        const float price = 5.0f * std::pow(20.0f, static_cast<float>(i) / 299);
        chart.open[i] = chart.close[i] = price;
        chart.high[i] = price * 1.001f;
        chart.low[i] = price * 0.999f;
    }
    chart.low[0] = 5.0f;
    chart.high[299] = 100.0f;
    pictures::ChartLines lines;
    pictures::ComputeLines(chart, lines);
    for (auto* line : {&lines.strokeLine, &lines.segmentLine}) line->assign(300, 0.0f);
    const pictures::Frame f =
        pictures::MakeFrame(chart, lines, {0, 300}, 1200, 700, pictures::DarkTheme(), 2, true);
    ASSERT_TRUE(f.log);
    EXPECT_NEAR(f.Y(5) - f.Y(10), f.Y(10) - f.Y(20), 1e-9);
    EXPECT_NEAR(f.Y(5), f.priceBottom, 1e-9);
    EXPECT_NEAR(f.Y(100), f.priceTop, 1e-9);
    const double spacing = pictures::DarkTheme().minPriceTickSpacing;
    const auto ticks = pictures::LogPriceTicks(
        f.low, f.high, 11, 2, spacing / (f.priceBottom - f.priceTop) * (f.lnHigh - f.lnLow));
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        labels.push_back(ticks[k].label);
        if (k > 0) {
            EXPECT_GE(f.Y(ticks[k - 1].value) - f.Y(ticks[k].value), spacing - 1e-9)
                << ticks[k].label;
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"5.00", "10.00", "20.00", "30.00", "40.00", "60.00",
                                                "80.00"}));
    // A window at or below 0 stays linear.
    chart.low[0] = -1.0f;
    EXPECT_FALSE(
        pictures::MakeFrame(chart, lines, {0, 300}, 1200, 700, pictures::DarkTheme(), 2, true).log);
}

TEST(Frame, DenseLinesKeepEachColumnsFirstHighestLowestAndLast) {
    // 7 bars a column: each column's points are thinned to at most four that
    // reach the same extremes and join the same neighbours.
    const reader::Chart chart = ZigZag(7000, 3, 20.0f);
    pictures::ChartLines lines;
    pictures::ComputeLines(chart, lines);
    const pictures::Frame f =
        pictures::MakeFrame(chart, lines, {0, 7000}, 1074, 700, pictures::DarkTheme(), 2, false);
    ASSERT_TRUE(f.Dense());
    pictures::Frame wide = f;
    wide.slot = 1.0;  // the same points, unthinned
    const auto thinned = pictures::LinePoints(lines.strokeLine, lines.strokeKinds, f);
    const auto all = pictures::LinePoints(lines.strokeLine, lines.strokeKinds, wide);
    ASSERT_EQ(thinned.size(), all.size());
    for (std::size_t r = 0; r < all.size(); ++r) {
        std::map<int32_t, std::vector<int32_t>> kept, every;
        for (const int32_t b : thinned[r]) kept[f.Column(b)].push_back(b);
        for (const int32_t b : all[r]) every[f.Column(b)].push_back(b);
        ASSERT_EQ(kept.size(), every.size());
        for (const auto& [column, bars] : every) {
            const std::vector<int32_t>& k = kept[column];
            ASSERT_LE(k.size(), 4u);
            EXPECT_EQ(k.front(), bars.front());
            EXPECT_EQ(k.back(), bars.back());
            auto price = [&](int32_t b) { return lines.strokeLine[static_cast<std::size_t>(b)]; };
            auto byPrice = [&](int32_t a, int32_t b) { return price(a) < price(b); };
            EXPECT_EQ(price(*std::max_element(k.begin(), k.end(), byPrice)),
                      price(*std::max_element(bars.begin(), bars.end(), byPrice)));
            EXPECT_EQ(price(*std::min_element(k.begin(), k.end(), byPrice)),
                      price(*std::min_element(bars.begin(), bars.end(), byPrice)));
            EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
        }
    }
}

TEST(Svg, MarksVerticesOnlyWhileBarsAreWideEnoughToTellThemApart) {
    const struct {
        int32_t bars;
        bool marked;
    } cases[] = {
        {400, true}, {540, true}, {600, false}, {2000, false}};  // slots 2.8, 2.04, 1.84, 0.55
    for (const auto& c : cases) {
        const reader::Chart chart = ZigZag(c.bars, 5, 10.0f);
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        std::string svg;
        pictures::WriteSvg(chart, lines, pictures::PictureOptions{}, false, svg);
        const std::size_t tops = svg.find("id=\"stroke-tops\"");
        ASSERT_NE(tops, std::string::npos);
        const bool marked = svg[svg.find(" d=\"", tops) + 4] != '"';  // path data not empty
        EXPECT_EQ(marked, c.marked) << c.bars << " bars";
        EXPECT_NE(svg.find("<polyline"), std::string::npos) << c.bars << " bars: the lines stay";
        // Bars narrower than a pixel (2000 of them) get thinner lines, so that
        // the candles show beside them.
        const bool thin = svg.find("<polyline stroke-width=\"0.8\"") != std::string::npos;
        EXPECT_EQ(thin, c.bars == 2000) << c.bars << " bars";
    }
}

// Ten bars drawn at 400 x 300 with lines given by hand: a stroke bottom at
// bar 2 (10) and top at bar 6 (20), a segment bottom at bar 2. Price pane
// 10 .. 336 x 44 .. 220, prices inside by 14 (58 .. 206), 5.5 beside the
// slots: X(b) = 15.5 + (b - first + 0.5) * slot, Y(p) = 206 - (p - low) /
// (high - low) * 148.
TEST(Svg, UnfinishedPartsRunFromTheLastVertexToTheLastBarsHighOrLow) {
    const float bars[][4] = {{15, 16, 14, 15.5f}, {14, 15, 12, 12.5f}, {12, 13, 10, 11},
                             {12, 15, 11.5f, 14}, {15, 17, 14.5f, 16}, {16, 18.5f, 15, 18},
                             {18, 20, 17, 17.5f}, {17, 18, 15, 15.5f}, {15.5f, 17, 14.5f, 16},
                             {16, 18, 14, 17}};
    reader::Chart chart;
    chart.symbol = "hand";
    for (int b = 0; b < 10; ++b)
        chart.Append({20240102 + b, -1}, bars[b][0], bars[b][1], bars[b][2], bars[b][3], 1000, 0,
                     false);
    pictures::ChartLines lines;
    lines.strokeVertices.assign(10, 0.0f);
    lines.strokeKinds.assign(10, VertexKind::None);
    lines.strokeLine.assign(10, 0.0f);
    lines.segmentVertices.assign(10, 0.0f);
    lines.segmentKinds.assign(10, VertexKind::None);
    lines.segmentLine.assign(10, 0.0f);
    lines.strokeVertices[2] = lines.segmentVertices[2] = lines.segmentLine[2] = 10;
    lines.strokeVertices[6] = 20;
    lines.strokeKinds[2] = lines.segmentKinds[2] = VertexKind::Bottom;
    lines.strokeKinds[6] = VertexKind::Top;
    for (int b = 2; b <= 6; ++b) lines.strokeLine[b] = 10 + 2.5f * static_cast<float>(b - 2);
    // A top goes down to the last bar's low (14), a bottom up to its high (18).
    const pictures::Provisional stroke =
        pictures::UnfinishedPart(lines.strokeVertices, lines.strokeKinds, chart.high, chart.low);
    const pictures::Provisional segment =
        pictures::UnfinishedPart(lines.segmentVertices, lines.segmentKinds, chart.high, chart.low);
    EXPECT_EQ(stroke.from, 6);
    EXPECT_EQ(stroke.to, 9);
    EXPECT_EQ(stroke.fromPrice, 20.0f);
    EXPECT_EQ(stroke.toPrice, 14.0f);
    EXPECT_EQ(segment.from, 2);
    EXPECT_EQ(segment.to, 9);
    EXPECT_EQ(segment.fromPrice, 10.0f);
    EXPECT_EQ(segment.toPrice, 18.0f);
    lines.strokeProvisional = stroke;
    lines.segmentProvisional = segment;

    const struct {
        int32_t last;
        const char* stroke;
        const char* segment;
    } cases[] = {
        // All ten bars: slot 31.5, prices 10 .. 20.
        {0, "220.3,58 314.8,146.8", "94.3,206 314.8,87.6"},
        // The last five: slot 63; the segment's part enters at bar 5 at
        // 10 + 8 * 3/7 = 13.43, below the bars' lows, so the range reaches down
        // to it: Y(14) = 206 - 0.57 / 6.57 * 148 = 193.1, Y(18) = 103.
        {5, "110,58 299,193.1", "47,206 299,103"},
    };
    for (const auto& c : cases) {
        pictures::PictureOptions options;
        options.width = 400;
        options.height = 300;
        options.last = c.last;
        std::string svg;
        pictures::WriteSvg(chart, lines, options, false, svg);
        for (const auto& [id, points] :
             {std::pair{"stroke-line", c.stroke}, std::pair{"segment-line", c.segment}}) {
            const std::string want =
                std::string("<polyline class=\"unfinished\" stroke-dasharray=\"6 4\" "
                            "points=\"") +
                points + "\"/>";
            const std::size_t group = svg.find(std::string("<g id=\"") + id + "\"");
            const std::size_t found = svg.find(want, group);
            EXPECT_TRUE(found != std::string::npos && found < svg.find("</g>", group))
                << id << " of the last " << c.last << " bars: no " << want;
        }
    }
    // A line whose last vertex is the last bar has nothing unfinished.
    lines.strokeKinds[9] = VertexKind::Bottom;
    lines.strokeVertices[9] = 14;
    EXPECT_FALSE(
        pictures::UnfinishedPart(lines.strokeVertices, lines.strokeKinds, chart.high, chart.low)
            .Exists());
}

// A zigzag through `prices`: the first bar's close, then stroke vertices,
// alternately bottoms and tops from a bottom, five bars a stroke, each bar
// above the one before on the way up and below it on the way down, so that
// formula 1 finds exactly these vertices at bars 5, 10, ...; the last price
// is the last bar's, no vertex. Each bar 0.6 high, prices in hundredths.
reader::Chart StrokeZigzag(const std::vector<double>& prices) {
    std::vector<double> middles = {prices[0]};
    for (std::size_t k = 1; k < prices.size(); ++k)
        middles.push_back(prices[k] + (prices[k] > prices[k - 1] ? -0.3 : 0.3));
    std::vector<double> path;
    for (std::size_t k = 0; k + 1 < middles.size(); ++k) {
        for (int step = 0; step < 5; ++step)
            path.push_back(middles[k] + (middles[k + 1] - middles[k]) * step / 5);
    }
    path.push_back(middles.back());
    auto cents = [](double v) { return static_cast<float>(std::round(v * 100) / 100); };
    reader::Chart chart;
    chart.symbol = "zigzag";
    for (std::size_t k = 0; k < path.size(); ++k) {
        const double m = path[k];
        const bool rising = k + 1 < path.size() ? path[k + 1] > m : m > path[k - 1];
        const double open = k == 0 ? prices[0] + (rising ? -0.1 : 0.1) : rising ? m - 0.2 : m + 0.2;
        const double close = k == 0 ? prices[0] : rising ? m + 0.2 : m - 0.2;
        chart.Append({20240101 + static_cast<int32_t>(k), -1}, cents(open), cents(m + 0.3),
                     cents(m - 0.3), cents(close), 1000, 0, false);
    }
    return chart;
}

// The fill, the border and the dashed open edge that a zones' group holds
// (empty for what it does not hold), and the group's attributes.
struct ZonePaths {
    std::string attributes, fill, edges, open;
};

ZonePaths ZonePathsOf(const std::string& svg, const std::string& id) {
    ZonePaths paths;
    const std::size_t group = svg.find("<g id=\"" + id + "\"");
    EXPECT_NE(group, std::string::npos) << id;
    const std::size_t content = svg.find('>', group) + 1, end = svg.find("</g>", group);
    paths.attributes = svg.substr(group, content - group);
    for (std::size_t at = svg.find("<path", content); at < end; at = svg.find("<path", at + 1)) {
        const std::size_t d = svg.find(" d=\"", at) + 4;
        const std::string element = svg.substr(at, d - at),
                          data = svg.substr(d, svg.find('"', d) - d);
        (element.find("stroke=\"none\"") != std::string::npos    ? paths.fill
         : element.find("stroke-dasharray") != std::string::npos ? paths.open
                                                                 : paths.edges) = data;
    }
    return paths;
}

// Two stroke zones worked by hand from the zigzag 12; 10 14 11 13 10.5 12.5
// 11.5 15.5 13.5 16.5 14; 15 (vertices at bars 5, 10, .., 55, 61 bars):
// moves 10-14, 14-11 and 11-13 open a zone from bar 5 with top 13 (their
// lowest high) and bottom 11 (their highest low); 13-10.5 and 10.5-12.5
// reach inside, 12.5-11.5 too, 11.5-15.5 leaves and 15.5-13.5 stays at or
// above the top: the zone ends at bar 35, exit up. From 15.5-13.5 on,
// 13.5-16.5 and 16.5-14 open a zone from bar 40, top 15.5 and bottom 14,
// that takes the last move: open, its box to the last bar, 60. The one
// segment vertex, a bottom at bar 25, makes no segment zone.
// At 390 x 300 the price pane is 10 .. 326 x 44 .. 220, prices inside by
// 14 (58 .. 206), 5.5 beside the slots: X(b) = 15.5 + (b - first + 0.5) *
// slot, Y(p) = 206 - (p - low) / (high - low) * 148.
TEST(Svg, ZonesAreBoxesFromFirstToLastBarBetweenBottomAndTopCutByTheWindow) {
    const reader::Chart chart =
        StrokeZigzag({12, 10, 14, 11, 13, 10.5, 12.5, 11.5, 15.5, 13.5, 16.5, 14, 15});
    pictures::ChartLines lines;
    pictures::ComputeLines(chart, lines);
    ASSERT_EQ(lines.zones.size(), 2u);
    const struct {
        int32_t firstBar, lastBar;
        float top, bottom, high, low;
        int32_t moves;
        ZoneExit exit;
    } zones[] = {{5, 35, 13, 11, 14, 10, 6, ZoneExit::Up},
                 {40, 55, 15.5f, 14, 16.5f, 13.5f, 3, ZoneExit::Open}};
    for (std::size_t k = 0; k < 2; ++k) {
        const Zone& z = lines.zones[k];
        EXPECT_EQ(z.level, VertexLevel::Stroke) << k;
        EXPECT_EQ(z.firstBar, zones[k].firstBar) << k;
        EXPECT_EQ(z.lastBar, zones[k].lastBar) << k;
        EXPECT_EQ(z.top, zones[k].top) << k;
        EXPECT_EQ(z.bottom, zones[k].bottom) << k;
        EXPECT_EQ(z.high, zones[k].high) << k;
        EXPECT_EQ(z.low, zones[k].low) << k;
        EXPECT_EQ(z.moves, zones[k].moves) << k;
        EXPECT_EQ(z.exit, zones[k].exit) << k;
    }
    EXPECT_EQ(lines.lastBar, 60);
    EXPECT_EQ(pictures::ZoneBoxEnd(lines.zones[1], lines), 60);

    const struct {
        const char* what;
        int32_t first, count;
        const char *fill, *edges, *open;
    } cases[] = {
        // All 61 bars: slot 5, prices 10 .. 16.5. Y(13) = 137.7, Y(11) =
        // 183.2, Y(15.5) = 80.8, Y(14) = 114.9. The open zone has no solid
        // right edge but a dashed one at the last bar.
        {"the whole chart", 0, 0, "M43 137.7H193V183.2H43ZM218 80.8H318V114.9H218Z",
         "M43 137.7H193V183.2H43ZM318 114.9H218V80.8H318", "M318 80.8V114.9"},
        // Bars 20 .. 45: slot 305 / 26, prices 10.5 .. 15.5: X(20) = 21.4,
        // X(35) = 197.3, X(40) = 256, X(45) = 314.6; Y(13) = 132, Y(11) =
        // 191.2, Y(15.5) = 58, Y(14) = 102.4. The window cuts the first zone's
        // left edge and the open zone's right one: neither is drawn.
        {"bars 20 .. 45", 20, 26, "M21.4 132H197.3V191.2H21.4ZM256 58H314.6V102.4H256Z",
         "M21.4 132H197.3V191.2H21.4M314.6 102.4H256V58H314.6", ""},
        // Bars 30 .. 34, inside the first zone: slot 61, prices from the
        // segment's unfinished part at bar 30 (11.19) to 12.5, so that the
        // zone's top and bottom lie beyond the pane, which cuts the box: a
        // fill of the pane's height and no edge.
        {"bars 30 .. 34", 30, 5, "M46 44H290V220H46Z", "", ""},
        // Bars 36 .. 39, between the zones, and 0 .. 5, which ends where the
        // first zone starts: nothing.
        {"bars 36 .. 39", 36, 4, "", "", ""},
        {"bars 0 .. 5", 0, 6, "", "", ""},
    };
    for (const auto& c : cases) {
        pictures::PictureOptions options;
        options.width = 390;
        options.height = 300;
        options.first = c.first;
        options.last = c.count;
        std::string svg;
        pictures::WriteSvg(chart, lines, options, false, svg);
        const ZonePaths stroke = ZonePathsOf(svg, "stroke-zones");
        EXPECT_EQ(stroke.fill, c.fill) << c.what;
        EXPECT_EQ(stroke.edges, c.edges) << c.what;
        EXPECT_EQ(stroke.open, c.open) << c.what;
        const ZonePaths segment = ZonePathsOf(svg, "segment-zones");
        EXPECT_EQ(segment.fill + segment.edges + segment.open, "") << c.what;
        // Under the candles and the lines.
        EXPECT_LT(svg.find("<g id=\"stroke-zones\""), svg.find("<g id=\"candles\"")) << c.what;
    }
    // Where bars are far denser than pixels, a box narrower than a pixel is
    // left out: at 0.04 pixels a bar the first zone's 30 bars are 1.2
    // pixels wide, the open zone's 20 bars 0.8; at 0.03 both are narrower.
    pictures::Frame f =
        pictures::MakeFrame(chart, lines, {0, 61}, 390, 300, pictures::DarkTheme(), 2, false);
    f.slot = 0.04;  // X(b) = 15.5 + (b + 0.5) * 0.04
    pictures::PathText drawn;
    pictures::DrawZones(lines, VertexLevel::Stroke, f, pictures::DarkTheme(), drawn);
    EXPECT_NE(drawn.View().find("d=\"M15.7 137.7H16.9V183.2H15.7Z\""), std::string::npos)
        << drawn.View();
    EXPECT_EQ(drawn.View().find("stroke-dasharray"), std::string::npos) << drawn.View();
    f.slot = 0.03;
    pictures::PathText none;
    pictures::DrawZones(lines, VertexLevel::Stroke, f, pictures::DarkTheme(), none);
    EXPECT_EQ(none.View(), "");
}

// The segment zones of a real chart in the segment line's colour, beneath
// the stroke zones, whose colour is the stroke line's.
TEST(Svg, SegmentZonesInTheSegmentLinesColourBeneathTheStrokeZones) {
    std::vector<std::string> warnings;
    std::string error;
    reader::Chart chart;
    ASSERT_TRUE(reader::ReadChartFile(SWINGKIT_DATA_DIR "/vipdoc/sh/lday/sh600000.day", {}, chart,
                                      warnings, error))
        << error;
    pictures::ChartLines lines;
    pictures::ComputeLines(chart, lines);
    for (const pictures::Theme* theme : {&pictures::DarkTheme(), &pictures::LightTheme()}) {
        pictures::PictureOptions options;
        options.theme = theme;
        std::string svg;
        pictures::WriteSvg(chart, lines, options, false, svg);
        const ZonePaths stroke = ZonePathsOf(svg, "stroke-zones"),
                        segment = ZonePathsOf(svg, "segment-zones");
        EXPECT_NE(segment.fill, "") << theme->name;
        EXPECT_NE(segment.open, "") << theme->name << ": its last segment zone is open";
        EXPECT_NE(stroke.fill, "") << theme->name;
        EXPECT_NE(segment.attributes.find(std::string("stroke=\"") + theme->colour.segmentLine),
                  std::string::npos)
            << segment.attributes;
        EXPECT_NE(stroke.attributes.find(std::string("stroke=\"") + theme->colour.strokeLine),
                  std::string::npos)
            << stroke.attributes;
        EXPECT_LT(svg.find("<g id=\"segment-zones\""), svg.find("<g id=\"stroke-zones\""));
    }
}

// The page's script and data: a name never ends a script element early, and
// the page holds a few screens of bars whatever the chart's length.
// A text export's name follows the symbol in the title and its adjustment
// the period; a file that states neither keeps the plain title.
TEST(Svg, TitleNamesTheSecurityAndTheAdjustmentWhereTheFileStatesThem) {
    using A = reader::Adjustment;
    const struct {
        const char* name;
        A adjustment;
        const char* title;
    } cases[] = {
        {"", A::Unstated,
         "sh600000 \u00b7 \u5468\u7ebf week \u00b7 2024-01-05 \u2013 2024-01-12 \u00b7 2 bars"},
        {"\u793a\u4f8b\u94f6\u884c", A::Forward,
         "sh600000 \u793a\u4f8b\u94f6\u884c \u00b7 \u5468\u7ebf week, \u524d\u590d\u6743 "
         "forward-adjusted \u00b7 2024-01-05 \u2013 2024-01-12 \u00b7 2 bars"},
        {"", A::Backward,
         "sh600000 \u00b7 \u5468\u7ebf week, \u540e\u590d\u6743 backward-adjusted \u00b7 "
         "2024-01-05 \u2013 2024-01-12 \u00b7 2 bars"},
        {"x", A::None,
         "sh600000 x \u00b7 \u5468\u7ebf week, \u4e0d\u590d\u6743 unadjusted \u00b7 2024-01-05 "
         "\u2013 2024-01-12 \u00b7 2 bars"},
    };
    for (const auto& c : cases) {
        reader::Chart chart;
        chart.symbol = "sh600000";
        chart.name = c.name;
        chart.adjustment = c.adjustment;
        chart.period = reader::Period::Week;
        chart.Append({20240105, -1}, 1, 2, 1, 2, 10, 0, false);
        chart.Append({20240112, -1}, 2, 3, 2, 3, 10, 0, false);
        EXPECT_EQ(pictures::PictureTitle(chart, pictures::Window{0, 2}), c.title);
    }
}

TEST(Page, NamesStayInsideTheirScriptElement) {
    for (const char* name :
         {"a</script><script>alert(1)</script>", "</SCRIPT >", "<!--<script>", "x\\u003c\""}) {
        reader::Chart chart = ZigZag(50, 5, 10.0f);
        chart.symbol = name;
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        // A page of its own, and a report's, which loads the shared script.
        for (const pictures::PageOptions& options :
             {pictures::PageOptions(), pictures::ReportPageOptions("a/b.csv")}) {
            std::string page;
            pictures::WriteHtml(chart, lines, pictures::PictureOptions{}, options, page);
            const std::string lower = reader::LowerAscii(page);
            // The ends of the data and of the script, nothing else.
            std::size_t ends = 0;
            for (std::size_t at = lower.find("</script"); at != std::string::npos;
                 at = lower.find("</script", at + 1)) {
                ++ends;
            }
            EXPECT_EQ(ends, 2u) << name;
            EXPECT_EQ(lower.find("<!--"), std::string::npos) << name;
        }
    }
}

// A page that shares its script and style rules with others links to them
// and holds neither; by default it holds both.
TEST(Page, LinksToASharedScriptAndStyleWhenToldTo) {
    const reader::Chart chart = ZigZag(50, 5, 10.0f);
    pictures::ChartLines lines;
    pictures::ComputeLines(chart, lines);
    std::string own, linked;
    pictures::WriteHtml(chart, lines, pictures::PictureOptions{}, own);
    pictures::PageOptions shared;
    shared.script = "../chart page.js";
    shared.style = "../chart&page.css";
    pictures::WriteHtml(chart, lines, pictures::PictureOptions{}, shared, linked);
    EXPECT_NE(own.find(pictures::PageScript()), std::string::npos);
    EXPECT_NE(own.find(pictures::PageStyle()), std::string::npos);
    EXPECT_EQ(linked.find(pictures::PageScript()), std::string::npos);
    EXPECT_EQ(linked.find(pictures::PageStyle()), std::string::npos);
    EXPECT_NE(linked.find("<script src=\"../chart page.js\"></script>"), std::string::npos);
    EXPECT_NE(linked.find("<link rel=\"stylesheet\" href=\"../chart&amp;page.css\">"),
              std::string::npos);
    // The theme's colours stay in each page.
    EXPECT_NE(linked.find("--background: #000000;"), std::string::npos);
}

// A report's page: the bars of its opening window only, its picture left
// for the shared script to draw, whatever the chart's length.
TEST(Page, AReportsPageHoldsItsOpeningWindowAndSharesItsScript) {
    pictures::PictureOptions options;
    options.width = pictures::kReportPageWidth;
    options.height = pictures::kReportPageHeight;
    for (const int32_t bars : {1000, 100000}) {
        const reader::Chart chart = ZigZag(bars, 6, 10.0f);
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        std::string page;
        pictures::WriteHtml(chart, lines, options, pictures::ReportPageOptions("sh/lday/x.day"),
                            page);
        EXPECT_LT(page.size(), 30000u) << bars << " bars";
        EXPECT_NE(page.find("<script src=\"../../chart_page.js\"></script>"), std::string::npos);
        EXPECT_NE(page.find("<link rel=\"stylesheet\" href=\"../../chart_page.css\">"),
                  std::string::npos);
        // Of a style only the theme's variables.
        EXPECT_EQ(page.find(pictures::PageStyle()), std::string::npos);
        EXPECT_NE(page.find("<style>\n:root {"), std::string::npos);
        EXPECT_EQ(page.find("<template"), std::string::npos);
        EXPECT_NE(page.find("\"detail\":{\"first\":" + std::to_string(bars - 250) + ","),
                  std::string::npos);
        EXPECT_NE(page.find("\"levels\":[]"), std::string::npos);
        EXPECT_NE(page.find("\"drawOnOpening\":true"), std::string::npos);
        for (const char* part : {"up-bodies", "down-wicks", "stroke-tops", "volume-up"}) {
            EXPECT_NE(page.find(std::string(" id=\"") + part + "\""), std::string::npos) << part;
            const std::size_t d = page.find(" d=\"", page.find(std::string(" id=\"") + part));
            EXPECT_EQ(page.compare(d, 5, " d=\"\""), 0) << part << " is drawn by the script";
        }
    }
    // The shared files: the page's own script, and its style.
    EXPECT_NE(std::string(pictures::PageScript()).find("drawOnOpening"), std::string::npos);
    EXPECT_NE(pictures::PageStyle().find("#chart { position: relative;"), std::string::npos);
}

TEST(Page, HoldsAFewScreensWhateverTheChartsLength) {
    pictures::PictureOptions options;
    options.last = 200;
    std::size_t sizes[2] = {};
    for (const int32_t bars : {20000, 400000}) {
        const reader::Chart chart = ZigZag(bars, 6, 10.0f);
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        std::string page;
        pictures::WriteHtml(chart, lines, options, page);
        sizes[bars == 20000 ? 0 : 1] = page.size();
        EXPECT_LT(page.size(), 2u << 20) << bars << " bars";
    }
    // Twenty times the bars: the detail is the same, one more wider view.
    EXPECT_LT(sizes[1], sizes[0] * 3 / 2);
}

// `bars` daily bars of a seeded random walk, whose strokes make a zone
// every few dozen bars.
reader::Chart RandomWalk(int32_t bars) {
    reader::Chart chart = ZigZag(bars, 5, 20.0f);
    uint64_t state = 20240101;
    float price = 20.0f;
    for (std::size_t i = 0; i < chart.time.size(); ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const float step = (static_cast<float>(state >> 40) / 16777216.0f - 0.5f) * 0.4f;
        const float open = price;
        price = std::max(1.0f, price + step);
        chart.open[i] = open;
        chart.close[i] = price;
        chart.high[i] = std::max(open, price) + 0.05f;
        chart.low[i] = std::min(open, price) - 0.05f;
    }
    return chart;
}

// The page holds the zones its drawing redraws and those a wider view
// shows at least a pixel wide: of a long chart, a few a pixel column, not
// every zone of the chart.
TEST(Page, HoldsTheZonesOfAFewScreensWhateverTheChartsLength) {
    pictures::PictureOptions options;
    options.last = 200;
    std::size_t held[2] = {}, all[2] = {};
    double columns = 0;
    for (const int32_t bars : {20000, 400000}) {
        const reader::Chart chart = RandomWalk(bars);
        pictures::ChartLines lines;
        pictures::ComputeLines(chart, lines);
        std::string page;
        pictures::WriteHtml(chart, lines, options, page);
        const std::size_t from = page.find("\"zones\":[");
        ASSERT_NE(from, std::string::npos);
        const std::string zones = page.substr(from, page.find("]]", from) - from);
        const int k = bars == 20000 ? 0 : 1;
        held[k] = static_cast<std::size_t>(std::count(zones.begin(), zones.end(), '[')) - 1;
        all[k] = lines.zones.size();
        columns = pictures::PictureFrame(chart, lines, options).price.width;
    }
    // Nearly every zone of the shorter chart shows at least a pixel wide in
    // the whole chart's view.
    EXPECT_GT(held[0] * 10, all[0] * 9);
    EXPECT_GT(all[1], 2000u);
    EXPECT_LT(static_cast<double>(held[1]), columns) << held[1] << " of " << all[1] << " zones";
}

struct Point {
    double x, y;
};

// The points of the polylines inside <g id="ID">, one list per polyline:
// the line's own, or its dashed unfinished part.
std::vector<std::vector<Point>> Polylines(const std::string& svg, const std::string& id,
                                          bool unfinished = false) {
    std::vector<std::vector<Point>> lines;
    const std::size_t group = svg.find("<g id=\"" + id + "\"");
    EXPECT_NE(group, std::string::npos) << id;
    const std::size_t end = svg.find("</g>", group);
    for (std::size_t at = svg.find("points=\"", group); at < end; at = svg.find("points=\"", at)) {
        const std::size_t element = svg.rfind("<polyline", at);
        at += 8;
        static const std::string kUnfinished = "<polyline class=\"unfinished\"";
        if ((svg.compare(element, kUnfinished.size(), kUnfinished) == 0) != unfinished) continue;
        const std::size_t close = svg.find('"', at);
        std::vector<Point> points;
        const char* p = svg.c_str() + at;
        while (p < svg.c_str() + close) {
            char* next = nullptr;
            const double x = std::strtod(p, &next);
            const double y = std::strtod(next + 1, &next);  // past the comma
            points.push_back({x, y});
            p = next;
        }
        lines.push_back(points);
    }
    return lines;
}

// The first move of a path's data: the tip of its first marker.
Point FirstMove(const std::string& svg, const std::string& id) {
    const std::size_t at = svg.find("id=\"" + id + "\"");
    const std::size_t d = svg.find(" d=\"M", at);
    char* next = nullptr;
    const double x = std::strtod(svg.c_str() + d + 5, &next);
    return {x, std::strtod(next, nullptr)};
}

class SampleChartPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(reader::ReadChartFile(SWINGKIT_DATA_DIR "/sample_chart.csv", {}, chart_,
                                          warnings, error))
            << error;
        pictures::ComputeLines(chart_, lines_);
    }

    void Draw(int32_t last) {
        options_.last = last;
        svg_.clear();
        pictures::WriteSvg(chart_, lines_, options_, false, svg_);
        frame_ = pictures::PictureFrame(chart_, lines_, options_);
    }

    // A point at `bar` and `price` through the frame, to the SVG's tenths.
    void ExpectAt(const Point& p, int32_t bar, float price, const char* what) const {
        EXPECT_NEAR(p.x, frame_.X(bar), 0.051) << what << " at bar " << bar;
        EXPECT_NEAR(p.y, frame_.Y(price), 0.051)
            << what << " at bar " << bar << ", price " << price;
    }

    // A point at the window's first or last bar on the straight line from
    // vertex a to vertex b, one of which lies outside the window.
    void ExpectOnLine(const Point& p, int32_t bar, int32_t barA, float a, int32_t barB,
                      float b) const {
        EXPECT_NEAR(p.x, frame_.X(bar), 0.051);
        const double t = static_cast<double>(bar - barA) / (barB - barA);
        EXPECT_NEAR(p.y, frame_.Y(a) + t * (frame_.Y(b) - frame_.Y(a)), 0.1)
            << "entering at bar " << bar;
    }

    reader::Chart chart_;
    pictures::ChartLines lines_;
    pictures::PictureOptions options_;
    pictures::Frame frame_;
    std::string svg_;
};

// Vertices of the sample chart, as the tool prints them (tests/expected/cli/sample_chart.csv).
struct Vertex {
    int32_t bar;
    float price;
};
const Vertex kStroke[] = {{5, 27.24f}, {16, 25.48f}, {46, 34.88f}, {68, 29.77f}};
const Vertex kLastStrokes[] = {{278, 47.08f}, {311, 38.79f}, {317, 41.83f}};
const Vertex kSegment[] = {{126, 36.26f}, {148, 29.57f}, {200, 42.85f}};

TEST_F(SampleChartPicture, WholeChartLinesPassThroughTheVertices) {
    Draw(0);
    const auto stroke = Polylines(svg_, "stroke-line");
    ASSERT_EQ(stroke.size(), 1u);
    // Formula 2 starts at the first close, at bar 0; then one point per vertex.
    ASSERT_EQ(stroke[0].size(), 22u);
    ExpectAt(stroke[0][0], 0, chart_.close[0], "stroke line start");
    for (std::size_t k = 0; k < 4; ++k)
        ExpectAt(stroke[0][k + 1], kStroke[k].bar, kStroke[k].price, "stroke");
    for (std::size_t k = 0; k < 3; ++k) {
        ExpectAt(stroke[0][19 + k], kLastStrokes[k].bar, kLastStrokes[k].price, "stroke");
    }
    const auto segment = Polylines(svg_, "segment-line");
    ASSERT_EQ(segment.size(), 1u);
    ASSERT_EQ(segment[0].size(), 3u);  // only from its first vertex to its last
    for (std::size_t k = 0; k < 3; ++k)
        ExpectAt(segment[0][k], kSegment[k].bar, kSegment[k].price, "segment");

    // Markers: a top's tip above its high, a bottom's below its low.
    const Point top = FirstMove(svg_, "stroke-tops"), bottom = FirstMove(svg_, "stroke-bottoms");
    const double gap = options_.theme->markerGap;
    EXPECT_NEAR(top.x, frame_.X(5), 0.051);
    EXPECT_NEAR(top.y, frame_.Y(27.24f) - gap, 0.051);
    EXPECT_NEAR(bottom.x, frame_.X(16), 0.051);
    EXPECT_NEAR(bottom.y, frame_.Y(25.48f) + gap, 0.051);
    const Point segmentTop = FirstMove(svg_, "segment-tops");
    EXPECT_NEAR(segmentTop.y, frame_.Y(36.26f) - gap, 0.051);

    // The unfinished parts: from the last top of each level down to the last bar's low.
    const auto unfinishedStroke = Polylines(svg_, "stroke-line", true);
    ASSERT_EQ(unfinishedStroke.size(), 1u);
    ExpectAt(unfinishedStroke[0][0], 317, 41.83f, "unfinished stroke");
    ExpectAt(unfinishedStroke[0][1], 319, chart_.low[319], "unfinished stroke");
    const auto unfinishedSegment = Polylines(svg_, "segment-line", true);
    ASSERT_EQ(unfinishedSegment.size(), 1u);
    ExpectAt(unfinishedSegment[0][0], 200, 42.85f, "unfinished segment");
    ExpectAt(unfinishedSegment[0][1], 319, chart_.low[319], "unfinished segment");
}

TEST_F(SampleChartPicture, LinesFromBeforeTheWindowEnterIt) {
    // The last 60 bars (260 .. 319): the stroke line enters at bar 260 on
    // the stroke from the bottom at 251, before the window, to the top at 278.
    Draw(60);
    ASSERT_EQ(frame_.window.first, 260);
    const auto stroke = Polylines(svg_, "stroke-line");
    ASSERT_EQ(stroke.size(), 1u);
    ASSERT_EQ(stroke[0].size(), 4u);
    ExpectOnLine(stroke[0][0], 260, 251, 38.54f, 278, 47.08f);
    for (std::size_t k = 0; k < 3; ++k) {
        ExpectAt(stroke[0][k + 1], kLastStrokes[k].bar, kLastStrokes[k].price, "stroke");
    }
    // The segment line ends at bar 200, before the window: nothing is drawn.
    EXPECT_TRUE(Polylines(svg_, "segment-line").empty());

    // The last 150 bars (170 .. 319): the segment line enters between its
    // vertices at 148 and 200 and ends at 200.
    Draw(150);
    const auto segment = Polylines(svg_, "segment-line");
    ASSERT_EQ(segment.size(), 1u);
    ASSERT_EQ(segment[0].size(), 2u);
    ExpectOnLine(segment[0][0], 170, 148, 29.57f, 200, 42.85f);
    ExpectAt(segment[0][1], 200, 42.85f, "segment end");
}

}  // namespace
}  // namespace swingkit::test

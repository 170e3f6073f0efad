// The command-line tool's vertices and scan rows against the terminal's
// entry points, through the decimals it prints.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/scan.h"
#include "cli/vertices.h"
#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "plugin/formula_list.h"
#include "reader/chart_reader.h"

namespace swingkit::test {
namespace {

using harness::BitsOf;
using harness::FloatOf;

float ParseFloat(const std::string& text) {
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

TEST(FormatPrice, ShortestDecimalThatReadsBack) {
    const struct {
        float price;
        const char* text;
    } cases[] = {
        {3.08f, "3.08"}, {0.1f, "0.1"}, {27.0f, "27"}, {1234.5f, "1234.5"}, {0.001f, "0.001"},
        {16777216.0f, "16777216"}, {FloatOf(0x40451EB8u), "3.08"}, {FloatOf(0x40451EB7u), "3.0799997"},
        {-2.5f, "-2.5"}, {harness::kInf, "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::FormatPrice(c.price), c.text) << harness::DescribeFloat(c.price);
    }
    // Every price of the random charts reads back to its own bits.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        for (const float price : harness::MakeRandomChart(seed).high) {
            if (price != price) continue;  // NaN
            EXPECT_EQ(BitsOf(ParseFloat(cli::FormatPrice(price))), BitsOf(price));
        }
    }
}

// The printed CSV of `chart`, parsed back into rows.
struct PrintedRow {
    std::string level, time, kind;
    int32_t bar;
    float price;
};

std::vector<PrintedRow> PrintAndParse(const reader::Chart& chart) {
    std::vector<cli::VertexRow> rows;
    cli::FindVertices(chart, rows);
    std::ostringstream text;
    cli::WriteVerticesCsv(text, chart, rows, cli::LevelFilter::All);
    std::istringstream in(text.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "level,bar,time,kind,price");
    std::vector<PrintedRow> printed;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        EXPECT_EQ(f.size(), 5u) << line;
        if (f.size() != 5) continue;
        printed.push_back({f[0], f[2], f[3], std::stoi(f[1]), ParseFloat(f[4])});
    }
    return printed;
}

// Formula 1 and formula 3 through the terminal's entry points.
void RunEntryPoints(const reader::Chart& chart, std::vector<float>& strokes, std::vector<float>& segments) {
    const auto count = static_cast<int32_t>(chart.high.size());
    strokes.assign(chart.high.size(), 0.0f);
    segments.assign(chart.high.size(), 0.0f);
    FindFormula(1)->func(count, strokes.data(), chart.high.data(), chart.low.data(), chart.close.data());
    FindFormula(3)->func(count, segments.data(), strokes.data(), nullptr, nullptr);
}

// Every printed stroke vertex is formula 1's value at its bar, and formula 1
// has no other vertex after bar 0; every printed segment vertex is formula 3's
// value there, which is the stroke vertex's, and the segment line starts and
// ends at printed segment vertices.
void ExpectSameAsEntryPoints(const reader::Chart& chart, const std::string& what) {
    std::vector<float> strokes, segments;
    RunEntryPoints(chart, strokes, segments);
    std::vector<int32_t> strokeBars, segmentBars;
    for (const PrintedRow& r : PrintAndParse(chart)) {
        ASSERT_GE(r.bar, 1) << what;
        ASSERT_LT(static_cast<std::size_t>(r.bar), strokes.size()) << what;
        const std::size_t b = static_cast<std::size_t>(r.bar);
        EXPECT_EQ(r.time, reader::FormatTime(chart.time[b])) << what << ", bar " << r.bar;
        EXPECT_TRUE(r.kind == "top" || r.kind == "bottom") << what << ": " << r.kind;
        if (r.level == "stroke") {
            EXPECT_EQ(BitsOf(r.price), BitsOf(strokes[b])) << what << ", stroke at bar " << r.bar;
            strokeBars.push_back(r.bar);
        } else {
            ASSERT_EQ(r.level, "segment") << what;
            EXPECT_EQ(BitsOf(r.price), BitsOf(segments[b])) << what << ", segment at bar " << r.bar;
            EXPECT_EQ(BitsOf(r.price), BitsOf(strokes[b])) << what << ", segment at bar " << r.bar;
            segmentBars.push_back(r.bar);
        }
    }
    std::vector<int32_t> formulaStrokeBars;
    for (std::size_t b = 1; b < strokes.size(); ++b) {
        if (BitsOf(strokes[b]) != 0) formulaStrokeBars.push_back(static_cast<int32_t>(b));
    }
    EXPECT_EQ(strokeBars, formulaStrokeBars) << what;
    int32_t first = -1, last = -1;  // the segment line's first and last bar
    for (std::size_t b = 0; b < segments.size(); ++b) {
        if (segments[b] > 0.0f) {
            if (first < 0) first = static_cast<int32_t>(b);
            last = static_cast<int32_t>(b);
        }
    }
    if (segmentBars.empty()) {
        EXPECT_EQ(first, -1) << what << ": formula 3 draws a line without segment vertices";
    } else {
        EXPECT_EQ(first, segmentBars.front()) << what;
        EXPECT_EQ(last, segmentBars.back()) << what;
    }
}

TEST(Vertices, PrintTheEntryPointsBitsForEverySampleFile) {
    const std::vector<cli::ChartFile> files = cli::ListChartFiles(SWINGKIT_DATA_DIR);
    ASSERT_FALSE(files.empty()) << SWINGKIT_DATA_DIR;
    for (const cli::ChartFile& file : files) {
        reader::Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(reader::ReadChartFile(file.path, {}, chart, warnings, error)) << error;
        ExpectSameAsEntryPoints(chart, file.relative);
    }
}

TEST(Vertices, PrintTheEntryPointsBitsOnRandomCharts) {
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const harness::Chart random = harness::MakeRandomChart(seed);
        reader::Chart chart;
        chart.high = random.high;
        chart.low = random.low;
        chart.close = random.close;
        for (std::size_t i = 0; i < random.high.size(); ++i) {
            chart.time.push_back({20200101 + static_cast<int32_t>(i % 28), -1});
        }
        ExpectSameAsEntryPoints(chart, "seed " + std::to_string(seed));
    }
}

}  // namespace
}  // namespace swingkit::test

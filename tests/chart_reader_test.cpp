// The chart reader on files it must refuse: each error names the file, the
// line and the fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reader/chart_reader.h"

namespace swingkit::test {
namespace {

const char* const kHeader = "date,open,high,low,close,volume\n";

TEST(ChartReader, NamesTheFileLineAndFaultOfBadInput) {
    const struct {
        const char* name;
        std::string text;
        // Starts at the colon after the path; the path itself differs by temp directory and is
        // checked separately.
        const char* fault;
    } bad[] = {
        {"empty", "", ":1: the file is empty"},
        {"high_below_low", std::string(kHeader) + "2025-01-02,10,9.5,9.75,9.6,100\n",
         ":2: the high 9.5 lies below the low 9.75"},
        {"missing_column", std::string(kHeader) + "2025-01-02,10,11,9,10.5\n",
         ":2: expected 6 fields, found 5"},
        {"missing_header_column", "date,open,high,low,close\n2025-01-02,10,11,9,10.5\n",
         ":1: expected the header date,open,high,low,close,volume"},
        {"non_numeric", std::string(kHeader) + "2025-01-02,10,11,9,10.5,100\n2025-01-03,10,x1,9,10,100\n",
         ":3: 'x1' is not a price"},
        {"no_bars", kHeader, ":1: the file holds no bars"},
    };
    for (const auto& b : bad) {
        const std::string path = ::testing::TempDir() + "chart_" + b.name + ".csv";
        // Binary mode writes the line ends exactly as given on every platform.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fputs(b.text.c_str(), f);
        // Closing flushes the buffered text, so the reader finds the whole file.
        std::fclose(f);
        reader::Chart chart;
        std::string error;
        EXPECT_FALSE(reader::ReadChartCsv(path, chart, error)) << b.name;
        // With start position 0, rfind can only match at the beginning, so 0 means the message
        // opens with the path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << b.name << ": " << error;
        EXPECT_NE(error.find(b.fault), std::string::npos) << b.name << ": " << error;
    }
}

TEST(ChartReader, ReadsTheBarsOfAGoodFile) {
    const std::string path = ::testing::TempDir() + "chart_good.csv";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // CRLF line ends here, against bare LF in the refused files; the volume, last in its row, is
    // the field next to the carriage return.
    std::fputs("date,open,high,low,close,volume\r\n2025-01-02,10,11,9,10.5,100\r\n"
               "2025-01-03,10.5,12,10.25,11.75,2500\r\n",
               f);
    std::fclose(f);
    reader::Chart chart;
    std::string error;
    ASSERT_TRUE(reader::ReadChartCsv(path, chart, error)) << error;
    // Stops the test before index 1 is read from a shorter chart.
    ASSERT_EQ(chart.high.size(), 2u);
    EXPECT_EQ(chart.dates[1], "2025-01-03");
    // 12, 10.25 and 11.75 are exact in binary, so equality needs no tolerance.
    EXPECT_EQ(chart.high[1], 12.0f);
    EXPECT_EQ(chart.low[1], 10.25f);
    EXPECT_EQ(chart.close[1], 11.75f);
    EXPECT_EQ(chart.volume[1], 2500.0);
}

}  // namespace
}  // namespace swingkit::test

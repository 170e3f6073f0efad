// The chart reader over its table of good and bad files (written by
// reader_cases.py beside this file), CSV date spellings, files that are not
// regular files, and the price scale of daily files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reader/chart_reader.h"
#include "reader/price_scale.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace swingkit::test {
namespace {

using reader::BarTime;
using reader::Chart;
using reader::ReadOptions;

// Options with one price scale for every file.
ReadOptions GivenScale(int32_t scale) {
    // Only `priceScale` is set; the scales by symbol and for unknown codes keep their defaults. A
    // scale given this way goes before the table by code: with 1000, sh600000 reads a stored 12345
    // as 12.345, not as 123.45.
    ReadOptions options;
    options.priceScale = scale;
    return options;
}

std::string FolderFromEnvironment(const char* variable) {
    // getenv returns null for an unset variable, and a std::string must not be made from null.
    // Unset and empty thus look alike to the fixture, which refuses both.
    const char* value = std::getenv(variable);
    return value == nullptr ? std::string() : std::string(value);
}

// Keeps empty fields, since the position of a field tells its meaning: "a", tab, tab, "b" gives
// three parts. An empty line gives none.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports no field after a final separator, so the last empty one is added by hand.
    // Without it a line whose last column is empty would come out one field short and fail the
    // callers' field counts.
    if (!line.empty() && line.back() == separator) parts.emplace_back();
    return parts;
}

std::vector<unsigned char> FileBytes(const std::string& path) {
    // Binary mode keeps Windows from turning line ends into one character, and the stream buffer
    // iterator skips no white space, so the bytes and their count are those on disk.
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Comparing bit patterns is stricter than comparing values: -0 is 0x80000000 and 0 is 0, though
// the two are equal as floats. memcpy is the defined way to read the bits.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The overload for doubles, used for volumes and amounts; the argument's type picks it, so a float
// widened by mistake would be compared at the wrong width.
uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One line of cases.tsv. `expect` is "ok" for a file that reads, "error" for one that must be
// refused, and `bars` names the table of expected values. `parts` are texts to look for: in the
// warnings of a file that reads, in the error message of one that is refused.
struct Case {
    std::string name, file, expect, bars;
    int32_t scale = 0;
    std::size_t warnings = 0;
    std::vector<std::string> parts;
};

// Reads the table, skipping empty lines and those starting with '#'. A line with too few fields is
// reported as a failure and passed over, so the remaining cases still run.
std::vector<Case> LoadCases(const std::string& folder) {
    std::vector<Case> cases;
    std::ifstream in(folder + "/cases.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = Split(line, '\t');
        // Six columns are needed, though the sixth may be empty; Split keeps such a trailing empty
        // field, so the count still holds.
        if (f.size() < 6) {
            ADD_FAILURE() << "bad line in cases.tsv: " << line;
            continue;
        }
        Case c;
        c.name = f[0];
        c.file = f[1];
        c.scale = std::stoi(f[2]);
        c.expect = f[3];
        c.warnings = std::stoul(f[4]);
        c.bars = f[5];
        // Whatever follows the sixth column is a text to look for. With exactly six columns this
        // range is empty and the case asks for no particular wording.
        c.parts.assign(f.begin() + 6, f.end());
        cases.push_back(c);
    }
    return cases;
}

// Prices are held as the bits of a float and the amount as the bits of a double, so the expected
// values pass through no decimal conversion that could round differently from the reader's. The
// volume is a whole number and needs no such care.
struct ExpectedBar {
    BarTime time;
    uint32_t open, high, low, close;
    double volume;
    uint64_t amount;
};

struct ExpectedChart {
    std::string symbol, period;
    std::string code, name, adjustment;  // of a text export's title
    bool hasAmount = false;
    std::vector<ExpectedBar> bars;
};

// The head line has four fields: symbol, period, number of bars and whether there are amounts.
// Three more, code, name and adjustment, follow for files with a title. A table that cannot be
// opened leaves the line empty and so fails the field count.
ExpectedChart LoadBars(const std::string& path) {
    ExpectedChart chart;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> head = Split(line, '\t');
    if (head.size() != 4 && head.size() != 7) {
        ADD_FAILURE() << path << ": bad head line";
        return chart;
    }
    chart.symbol = head[0];
    chart.period = head[1];
    chart.hasAmount = head[3] == "1";
    // Without these fields the three texts stay empty, and the chart's must then be empty too.
    if (head.size() == 7) {
        chart.code = head[4];
        chart.name = head[5];
        chart.adjustment = head[6];
    }
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Split(line, '\t');
        if (f.size() != 8) {
            ADD_FAILURE() << path << ": bad line " << line;
            break;
        }
        ExpectedBar bar{};
        bar.time = {std::stoi(f[0]), std::stoi(f[1])};
        // Base 16, eight digits for a float: 3f800000 stands for 1.0f.
        bar.open = static_cast<uint32_t>(std::stoul(f[2], nullptr, 16));
        bar.high = static_cast<uint32_t>(std::stoul(f[3], nullptr, 16));
        bar.low = static_cast<uint32_t>(std::stoul(f[4], nullptr, 16));
        bar.close = static_cast<uint32_t>(std::stoul(f[5], nullptr, 16));
        bar.volume = static_cast<double>(std::stoull(f[6]));
        // The eighth column must be there even in a table without amounts, but its content is then
        // not parsed.
        bar.amount = chart.hasAmount ? std::stoull(f[7], nullptr, 16) : 0;
        chart.bars.push_back(bar);
    }
    // Catches a table that was cut short, which would otherwise just make the test compare fewer
    // bars.
    EXPECT_EQ(chart.bars.size(), std::stoul(head[2])) << path;
    return chart;
}

// What every chart the reader returns holds, whatever the input; prices are
// above 0 unless forward-adjusted.
void ExpectSound(const Chart& chart, const std::string& what) {
    // Forward adjustment lifts only the rule that prices are above 0; they must still be finite.
    const bool forward = chart.adjustment == reader::Adjustment::Forward;
    const auto good = [forward](float price) {
        return std::isfinite(price) && (forward || price > 0.0f);
    };
    // The sizes are asserted before the loop because it indexes every column by the number of
    // times. The amount column alone may be missing, and then it is empty, not partly filled.
    const std::size_t n = chart.time.size();
    ASSERT_GT(n, 0u) << what;
    ASSERT_EQ(chart.open.size(), n) << what;
    ASSERT_EQ(chart.high.size(), n) << what;
    ASSERT_EQ(chart.low.size(), n) << what;
    ASSERT_EQ(chart.close.size(), n) << what;
    ASSERT_EQ(chart.volume.size(), n) << what;
    ASSERT_TRUE(chart.amount.empty() || chart.amount.size() == n) << what;
    for (std::size_t i = 0; i < n; ++i) {
        // Stated as what must hold, not as what must not, so that a NaN fails: any comparison with
        // NaN is false. Open and close are asked only to be good prices, not to lie between low
        // and high.
        ASSERT_TRUE(chart.high[i] >= chart.low[i]) << what << " bar " << i;
        ASSERT_TRUE(good(chart.low[i]) && good(chart.high[i])) << what << " bar " << i;
        ASSERT_TRUE(good(chart.open[i]) && good(chart.close[i])) << what << " bar " << i;
        // Volumes count whole shares, so one equals its own floor: 100.5 would fail, its floor
        // being 100.
        ASSERT_TRUE(chart.volume[i] >= 0.0 && std::floor(chart.volume[i]) == chart.volume[i])
            << what << " bar " << i;
        if (i > 0) {
            // Strictly rising, so two bars with the same time fail as well as bars out of order.
            ASSERT_TRUE(chart.time[i - 1] < chart.time[i]) << what << " bar " << i;
        }
    }
}

// Compares the first `count` bars only, which lets the test of cut files check the part before the
// cut. Both sides are asserted to be long enough before anything is indexed.
void ExpectBars(const Chart& chart, const ExpectedChart& expected, std::size_t count,
                const std::string& what) {
    ASSERT_GE(chart.time.size(), count) << what;
    ASSERT_LE(count, expected.bars.size()) << what;
    EXPECT_EQ(chart.amount.empty(), !expected.hasAmount) << what;
    for (std::size_t i = 0; i < count; ++i) {
        const ExpectedBar& e = expected.bars[i];
        const std::string at = what + " bar " + std::to_string(i);
        ASSERT_EQ(chart.time[i].date, e.time.date) << at;
        ASSERT_EQ(chart.time[i].minute, e.time.minute) << at;
        ASSERT_EQ(Bits(chart.open[i]), e.open) << at;
        ASSERT_EQ(Bits(chart.high[i]), e.high) << at;
        ASSERT_EQ(Bits(chart.low[i]), e.low) << at;
        ASSERT_EQ(Bits(chart.close[i]), e.close) << at;
        ASSERT_EQ(Bits(chart.volume[i]), Bits(e.volume)) << at;  // -0 is not 0
        if (expected.hasAmount) {
            ASSERT_EQ(Bits(chart.amount[i]), e.amount) << at;
        }
    }
}

class ChartFiles : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests may rely
    // on at least one case. The folder comes from the environment because a script writes the
    // files before the tests run.
    void SetUp() override {
        folder_ = FolderFromEnvironment("SWINGKIT_READER_CASES");
        ASSERT_FALSE(folder_.empty()) << "SWINGKIT_READER_CASES names no folder; write one with "
                                         "tests/reader_cases.py DIR";
        cases_ = LoadCases(folder_);
        ASSERT_FALSE(cases_.empty()) << folder_ << "/cases.tsv";
    }
    std::string Path(const Case& c) const { return folder_ + "/" + c.file; }

    std::string folder_;
    std::vector<Case> cases_;
};

TEST_F(ChartFiles, GoodFilesReadBackEveryValueTheGeneratorWrote) {
    Chart chart;  // one chart for all files: nothing may stay from the file before
    // Anything not marked "error" has to read, including files that read with warnings.
    for (const Case& c : cases_) {
        if (c.expect == "error") continue;
        SCOPED_TRACE(c.name);
        const std::string path = Path(c);
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(reader::ReadChartFile(path, GivenScale(c.scale), chart, warnings, error))
            << error;
        const ExpectedChart expected = LoadBars(folder_ + "/" + c.bars);
        EXPECT_EQ(chart.symbol, expected.symbol);
        EXPECT_EQ(reader::PeriodName(chart.period), expected.period);
        EXPECT_EQ(chart.code, expected.code);
        EXPECT_EQ(chart.name, expected.name);
        EXPECT_EQ(reader::AdjustmentName(chart.adjustment), expected.adjustment);
        EXPECT_EQ(chart.time.size(), expected.bars.size());
        ExpectBars(chart, expected, expected.bars.size(), c.name);
        ExpectSound(chart, c.name);

        // The number of warnings must match exactly, so an extra one fails even if all the
        // expected texts are found.
        EXPECT_EQ(warnings.size(), c.warnings);
        for (const std::string& w : warnings) {
            EXPECT_EQ(w.rfind(path + ":", 0), 0u) << w;
        }
        for (const std::string& part : c.parts) {
            bool found = false;
            // Any warning may hold the text, in any order, and one warning may satisfy several
            // texts.
            for (const std::string& w : warnings) found = found || Contains(w, part);
            EXPECT_TRUE(found) << "no warning holds \"" << part << "\"";
        }
    }
}

TEST_F(ChartFiles, BadFilesAreRefusedNamingTheFileAndTheFault) {
    // The chart and warnings hold something beforehand: a refused file
    // leaves the chart empty and adds no warning.
    const Case& good = cases_.front();
    // The first case of the table has to be a readable file, since the loop uses it to fill the
    // chart before every refusal.
    ASSERT_EQ(good.expect, "ok");
    for (const Case& c : cases_) {
        if (c.expect != "error") continue;
        SCOPED_TRACE(c.name);
        Chart chart;
        std::vector<std::string> warnings{"before"};
        std::string error;
        // Read anew for each bad file, so that every refusal starts from a filled chart and the
        // emptiness checked below is the refusal's doing. The list must still be just "before" at
        // the end, so this first file must also read without a warning.
        ASSERT_TRUE(
            reader::ReadChartFile(Path(good), GivenScale(good.scale), chart, warnings, error));
        ASSERT_FALSE(chart.time.empty());

        const std::string path = Path(c);
        EXPECT_FALSE(reader::ReadChartFile(path, GivenScale(c.scale), chart, warnings, error));
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
        for (const std::string& part : c.parts) {
            EXPECT_TRUE(Contains(error, part)) << error << "\nlacks: " << part;
        }
        // A message may quote what it found in the file. The limit of 200 characters beyond the
        // path keeps a long run of junk from being repeated in full.
        EXPECT_LE(error.size(), path.size() + 200) << error.substr(0, 300);
        EXPECT_TRUE(chart.time.empty() && chart.close.empty() && chart.amount.empty());
        EXPECT_EQ(warnings, std::vector<std::string>{"before"});
    }
}

#if !defined(_WIN32)
// What is not a regular file is refused at once, naming what it is: a FIFO
// without a writer would block the reader, a device never ends or reads as
// empty.
TEST(SpecialFiles, RefusedNamingWhatTheyAre) {
    // The process number in the name keeps test runs at the same time out of each other's folder;
    // what an earlier process of the same number left there is removed first.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("swingkit_special_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The entries have the extensions of chart files, so it is the kind of file that gets them
    // refused and not the name. The two devices are reached through links, which shows that the
    // target of a link is judged.
    const std::string fifo = (folder / "sh600000.day").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/urandom", folder / "random.csv");
    std::filesystem::create_symlink("/dev/null", folder / "sz000001.lc5");
    const struct {
        std::string path;
        const char* fault;
    } cases[] = {
        {fifo, ": is a FIFO (a pipe), not a chart file"},
        {(folder / "random.csv").string(), ": is a character device, not a chart file"},
        {(folder / "sz000001.lc5").string(), ": is a character device, not a chart file"},
        {folder.string() + "/", ": is a folder, not a chart file"},
    };
    for (const auto& c : cases) {
        Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        EXPECT_FALSE(reader::ReadChartFile(c.path, ReadOptions{}, chart, warnings, error))
            << c.path;
        // The whole message is compared, path included, so nothing may be added to it.
        EXPECT_EQ(error, c.path + c.fault);
    }
    // Removes the links themselves; the devices they point to are not touched.
    std::filesystem::remove_all(folder);
}
#endif

// A text table that is not a chart at all (a scan's own output, say) is told
// apart from a broken chart, so that a scan can pass it by.
TEST(CsvFaults, ATableThatIsNotAChartHasItsOwnKind) {
    // The header decides. With no header, or with one that names no price column, the table is no
    // chart. Once a date stands beside price columns the file counts as a chart, so a missing
    // column or a volume of "x" makes it a broken one.
    const struct {
        const char* text;
        reader::ReadFault fault;
    } cases[] = {
        {"file,symbol,period,bars\nsh600000.day,sh600000,day,1200\n", reader::ReadFault::NotAChart},
        {"2024-01-02,10,11,9,10.5,100\n", reader::ReadFault::NotAChart},
        {"name,,value\n", reader::ReadFault::NotAChart},
        {"date,open,high,low,volume\n2024-01-02,10,11,9,100\n", reader::ReadFault::Invalid},
        {"date,close,volume\n2024-01-02,10,100\n", reader::ReadFault::Invalid},
        {"date,open,high,low,close,volume\n2024-01-02,10,11,9,10.5,x\n",
         reader::ReadFault::Invalid},
    };
    reader::ReadError error;  // one for all: each read sets its kind
    for (const auto& c : cases) {
        Chart chart;
        std::vector<std::string> warnings;
        const std::string text = c.text;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        EXPECT_FALSE(reader::ReadChartBytes("t.csv", bytes, text.size(), ReadOptions{}, chart,
                                            warnings, error));
        EXPECT_EQ(error.fault, c.fault) << c.text << error.message;
        EXPECT_EQ(error.message.rfind("t.csv:", 0), 0u) << error.message;
    }
    // Two whole 32-byte records under a daily file's name, with nothing usable in them. The name
    // already says it is a chart, so the fault is an invalid chart and not a file to pass by.
    const std::vector<unsigned char> zeros(64, 0);
    Chart chart;
    std::vector<std::string> warnings;
    EXPECT_FALSE(reader::ReadChartBytes("sh600000.day", zeros.data(), zeros.size(), ReadOptions{},
                                        chart, warnings, error));
    EXPECT_EQ(error.fault, reader::ReadFault::Invalid) << error.message;
}

bool IsText(const std::string& file) {
    // With no dot in the name rfind gives npos, and npos + 1 is 0, so the whole name is compared
    // and matches nothing here. The comparison heeds upper and lower case.
    const std::string ext = file.substr(file.rfind('.') + 1);
    return ext == "csv" || ext == "tsv" || ext == "txt";
}

// A file cut anywhere, as when the terminal is still writing it: a binary
// file gives its whole records and a warning for the rest; a text file gives
// an error or the bars before the cut (the last one perhaps cut short).
TEST_F(ChartFiles, FilesCutAtEveryByte) {
    for (const Case& c : cases_) {
        // Files that must be refused have no expected bars to compare a cut with.
        if (c.expect != "ok") continue;
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> bytes = FileBytes(Path(c));
        const ExpectedChart expected = LoadBars(folder_ + "/" + c.bars);
        // The last part of the path is kept because the reader takes format and symbol from it.
        // The made-up folder "cut/" shows that messages repeat the name they were given.
        const std::string name = "cut/" + c.file.substr(c.file.rfind('/') + 1);
        Chart chart;
        // From the empty file up to one byte short of the whole; the whole file is read in another
        // test.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::string> warnings;
            std::string error;
            const bool ok = reader::ReadChartBytes(name, bytes.data(), size, GivenScale(c.scale),
                                                   chart, warnings, error);
            const std::string what = "cut at " + std::to_string(size);
            if (IsText(c.file)) {
                if (ok) {
                    ExpectSound(chart, what);
                    // The last bar is left out because a cut inside its final number can still
                    // leave a valid one: 1200 cut by one character reads as 120.
                    ExpectBars(chart, expected, chart.time.size() - 1, what);
                } else {
                    ASSERT_EQ(error.rfind(name + ":", 0), 0u) << what << ": " << error;
                }
                continue;
            }
            // Binary records have 32 bytes each. A cut at 70 leaves two whole records and 6 bytes
            // over: two bars are returned, with one warning. A cut at 64 leaves two and no
            // warning.
            const std::size_t whole = size / 32;
            ASSERT_EQ(ok, whole > 0) << what << ": " << error;
            if (!ok) {
                // An empty file and one of 1 to 31 bytes are both refused, but with different
                // messages.
                ASSERT_TRUE(Contains(error, size == 0 ? ": the file is empty"
                                                      : ": the file holds no complete record"))
                    << error;
                continue;
            }
            ASSERT_EQ(chart.time.size(), whole) << what;
            ExpectBars(chart, expected, whole, what);
            ASSERT_EQ(warnings.size(), size % 32 == 0 ? 0u : 1u) << what;
            if (!warnings.empty()) {
                ASSERT_TRUE(Contains(warnings[0], "partial record")) << warnings[0];
            }
        }
    }
}

// Passes a text held in memory through the same entry point as file bytes, with default options;
// the name decides how it is parsed.
bool ReadText(const std::string& name, const std::string& text, Chart& chart,
              std::vector<std::string>& warnings, std::string& error) {
    return reader::ReadChartBytes(name, reinterpret_cast<const unsigned char*>(text.data()),
                                  text.size(), ReadOptions{}, chart, warnings, error);
}

// Spellings of dates and times in CSV files: each is read as the time shown,
// or refused with the fault shown.
TEST(CsvTimes, SpellingsOfDatesAndTimes) {
    // Times are given in minutes since midnight: 09:35 is 9 * 60 + 35 = 575, and 23:59 is 1439,
    // the largest there is. The years 1900 and 2100 are no leap years while 2000 is, so 2000-02-29
    // reads and 1900-02-29 is refused.
    const struct {
        const char* header;  // the column(s) before the prices
        const char* text;    // the field(s) of the one bar
        BarTime time;
        const char* fault;  // nullptr when the bar is read
    } cases[] = {
        {"date", "2024-01-02", {20240102, -1}, nullptr},
        {"date", "2024/1/2", {20240102, -1}, nullptr},
        {"date", "20240102", {20240102, -1}, nullptr},
        {"date", "2000-02-29", {20000229, -1}, nullptr},
        {"date", "2100-02-28", {21000228, -1}, nullptr},
        {"date", "1800-01-01", {18000101, -1}, nullptr},
        {"datetime", "2024-01-02 09:35", {20240102, 575}, nullptr},
        {"datetime", "2024-01-02T09:35", {20240102, 575}, nullptr},
        {"datetime", "2024/01/02  9:35:00", {20240102, 575}, nullptr},
        {"datetime", "20240102 0000", {20240102, 0}, nullptr},
        {"日期", "2024/01/02-09:35", {20240102, 575}, nullptr},
        {"日期", "20240102-0935", {20240102, 575}, nullptr},
        {"日期,时间", "2024/01/02,0935", {20240102, 575}, nullptr},
        {"DateTime", "2024-12-31 23:59", {20241231, 1439}, nullptr},
        {"date,time", "2024-01-02,09:35", {20240102, 575}, nullptr},
        {"date,time", "2024-01-02,1500", {20240102, 900}, nullptr},
        {"time,date", "9:31,20240102", {20240102, 571}, nullptr},
        {"date", "1900-02-29", {}, "is an impossible date"},
        {"date", "2024-04-31", {}, "is an impossible date"},
        {"date", "2024-00-10", {}, "is an impossible date"},
        {"date", "1799-12-31", {}, "is an impossible date"},
        {"date", "2024.01.02", {}, "is not a date"},
        {"date", "2024-01/02", {}, "is not a date"},
        {"date", "24-01-02", {}, "is not a date"},
        {"date", "2024-01-02x", {}, "is not a date"},
        {"datetime", "2024-01-02T", {}, "is not a date"},
        {"datetime", "2024-01-02-", {}, "is not a date"},
        {"datetime", "2024-01-02 24:00", {}, "is an impossible time of day"},
        {"datetime", "2024-01-02 09:60", {}, "is an impossible time of day"},
        {"datetime", "2024-01-02 09:35:60", {}, "is an impossible time of day"},
        {"date,time", "2024-01-02,9:5", {}, "is not a time of day"},
        {"date,time", "2024-01-02,093", {}, "is not a time of day"},
        {"date,time", "2024-01-02 09:35,09:35", {}, "and there is a time column too"},
    };
    for (const auto& c : cases) {
        // The prices and the volume are the same valid ones in every case, so a refusal can only
        // come from the date or time. Header columns go before the prices, which lets a case use
        // one column or two, in either order.
        const std::string text = std::string(c.header) + ",open,high,low,close,volume\n" + c.text +
                                 ",10,11,9,10.5,100\n";
        Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        const bool ok = ReadText("t.csv", text, chart, warnings, error);
        if (c.fault == nullptr) {
            ASSERT_TRUE(ok) << c.text << ": " << error;
            EXPECT_EQ(chart.time[0].date, c.time.date) << c.text;
            EXPECT_EQ(chart.time[0].minute, c.time.minute) << c.text;
            // One bar shows no spacing, so a time of day gives the general minute period and not
            // one of a known length. The test is for below 0, since 0 is midnight and a real time.
            EXPECT_EQ(chart.period,
                      c.time.minute < 0 ? reader::Period::Day : reader::Period::Minute)
                << c.text;
        } else {
            EXPECT_FALSE(ok) << c.text;
            EXPECT_TRUE(Contains(error, "t.csv:2: ") && Contains(error, c.fault))
                << c.text << ": " << error;
        }
    }
}

// The title lines of a text export name its code, name, period and
// adjustment, in either layout; the fields after them may be separated in
// any of the ways exports are.
TEST(TextExports, TitleLinesAndSeparators) {
    using A = reader::Adjustment;
    using P = reader::Period;
    // An empty title leaves code and name empty and the adjustment unstated, and the period then
    // follows from whether there is a time column. With a title the period named there is the one
    // expected, if it names one.
    const struct {
        const char* title;  // lines before the header
        bool minutes;       // bars with a time column
        const char* code;
        const char* name;
        P period;
        A adjustment;
    } cases[] = {
        {"600000 浦发银行 日线 前复权\n", false, "600000", "浦发银行", P::Day, A::Forward},
        {"浦发银行 (600000)\n", false, "600000", "浦发银行", P::Day, A::Unstated},
        {"浦发银行(600000)\n", false, "600000", "浦发银行", P::Day, A::Unstated},
        {"浦发银行（600000）\n", false, "600000", "浦发银行", P::Day, A::Unstated},
        {"ST 某某 (600000)\n周线 不复权\n", false, "600000", "ST 某某", P::Week, A::None},
        {"600000 浦发银行 月 后复权\n", false, "600000", "浦发银行", P::Month, A::Backward},
        {"600000\u3000浦发银行\u3000季线\n", false, "600000", "浦发银行", P::Quarter, A::Unstated},
        {"\n600000 浦发银行 年线\n\n", false, "600000", "浦发银行", P::Year, A::Unstated},
        {"600000 浦发银行 1分钟\n", true, "600000", "浦发银行", P::Minute1, A::Unstated},
        {"600000 浦发银行 5分钟线\n", true, "600000", "浦发银行", P::Minute5, A::Unstated},
        {"600000 浦发银行 15分钟\n", true, "600000", "浦发银行", P::Minute15, A::Unstated},
        {"600000 浦发银行 30分钟\n", true, "600000", "浦发银行", P::Minute30, A::Unstated},
        {"600000 浦发银行 60分钟\n", true, "600000", "浦发银行", P::Minute60, A::Unstated},
        {"", false, "", "", P::Day, A::Unstated},
        {"", true, "", "", P::Minute, A::Unstated},
    };
    // The last separator is a run of three blanks, which has to count as one separator and not as
    // two empty fields in between.
    const char* const separators[] = {"\t", ",", ";", "   "};
    Chart chart;  // one chart for all: nothing may stay from the read before
    for (const auto& c : cases) {
        for (const char* sep : separators) {
            const std::string s = sep;
            std::string text = c.title;
            // The two leading blanks of the header must not be taken for an empty first column,
            // even when blanks are the separator. The optional time column is put into header and
            // bar alike, to keep the columns in step.
            text += "  日期" + s + (c.minutes ? "时间" + s : "") + "开盘" + s + "最高" + s +
                    "最低" + s + "收盘" + s + "成交量\n";
            // The closing line names a data source and is no bar; the check for exactly one bar
            // below shows that it is passed over.
            text += "2024/01/02" + s + (c.minutes ? "0935" + s : "") + "10" + s + "11" + s + "9" +
                    s + "10.5" + s + "100\n数据来源:x\n";
            std::vector<std::string> warnings;
            std::string error;
            ASSERT_TRUE(ReadText("t.txt", text, chart, warnings, error)) << text << error;
            EXPECT_EQ(chart.code, c.code) << text;
            EXPECT_EQ(chart.name, c.name) << text;
            EXPECT_EQ(chart.period, c.period) << text;
            EXPECT_EQ(chart.adjustment, c.adjustment) << text;
            ASSERT_EQ(chart.Bars(), 1u) << text;
            EXPECT_EQ(chart.time[0].minute, c.minutes ? 575 : -1) << text;
            EXPECT_EQ(chart.close[0], 10.5f) << text;
        }
    }
}

TEST(BarTimes, TextOfATime) {
    // Only a minute of -1 leaves the time out. Minute 0 is midnight and is written as 00:00.
    EXPECT_EQ(reader::FormatTime({20240102, -1}), "2024-01-02");
    EXPECT_EQ(reader::FormatTime({20240102, 0}), "2024-01-02 00:00");
    EXPECT_EQ(reader::FormatTime({19991231, 1439}), "1999-12-31 23:59");
    EXPECT_EQ(reader::FormatTime({20240102, 575}), "2024-01-02 09:35");
}

TEST(ChartFileNames, FormatComesFromTheExtension) {
    // Upper and lower case do not matter, and a path may use either kind of slash.
    for (const char* name : {"vipdoc/sh/lday/sh600000.day", "SH600000.DAY", "x.lc1", "x.lc5", "x.1",
                             "x.5", "C:\\data\\x.csv", "x.Tsv", "x.txt", "X.TXT"}) {
        EXPECT_TRUE(reader::IsChartFileName(name)) << name;
    }
    // The extension has to end the last part of the path and have a name before it: in
    // "x.day/readme" the dot belongs to a folder, and ".day" is an extension with nothing in
    // front.
    for (const char* name : {"x.text", "x", ".day", "x.day.bak", "x.day/readme", "x.lc2", "x.15"}) {
        EXPECT_FALSE(reader::IsChartFileName(name)) << name;
    }
}

// One daily record with every price `n`.
std::vector<unsigned char> DayRecord(uint32_t n) {
    std::vector<unsigned char> r(32, 0);
    // The date comes first, then the four prices, all `n`, so high equals low and no rule between
    // the prices can be broken.
    const uint32_t fields[8] = {20240102u, n, n, n, n, 0u, 100u, 0u};
    for (int k = 0; k < 8; ++k) {
        for (int b = 0; b < 4; ++b) {
            // Written byte by byte, lowest first, so the record is the same on a machine of any
            // byte order: 12345 is 0x3039 and becomes 39 30 00 00.
            r[static_cast<std::size_t>(k * 4 + b)] =
                static_cast<unsigned char>(fields[k] >> (8 * b));
        }
    }
    return r;
}

TEST(PriceScale, ByMarketAndCode) {
    // Market and code count together: 150000 is unknown in Shanghai, while 150001 in Shenzhen has
    // scale 1000. A code has exactly six digits, and the market's letters may be in either case.
    // Five or seven digits, a letter among them or a missing market make the symbol unknown.
    const struct {
        const char* symbol;
        int32_t scale;  // 0: unknown
    } cases[] = {
        {"sh600000", 100},  {"sh688981", 100},  {"sh000001", 100},  {"sh880001", 100},
        {"sh999999", 100},  {"sh510300", 1000}, {"sh500001", 1000}, {"sh588000", 1000},
        {"sh010107", 1000}, {"sh100001", 1000}, {"sh143001", 1000}, {"sh900901", 1000},
        {"sz000001", 100},  {"sz003816", 100},  {"sz300750", 100},  {"sz302132", 100},
        {"sz200002", 100},  {"sz399001", 100},  {"sz159915", 1000}, {"sz150001", 1000},
        {"sz184801", 1000}, {"sz123001", 1000}, {"sz100001", 1000}, {"bj830799", 100},
        {"bj430047", 100},  {"SH600000", 100},  {"Sz159915", 1000}, {"sh990000", 0},
        {"sh700000", 0},    {"sh200000", 0},    {"sh150000", 0},    {"sh001000", 0},
        {"sz004000", 0},    {"sz303000", 0},    {"sz190000", 0},    {"sz600000", 0},
        {"sz900901", 0},    {"hk000001", 0},    {"sh60000", 0},     {"sh6000000", 0},
        {"sh60000a", 0},    {"600000", 0},
    };
    // 12345 gives 123.45 at scale 100 and 12.345 at scale 1000, so the close shows which scale was
    // used.
    const std::vector<unsigned char> record = DayRecord(12345);
    for (const auto& c : cases) {
        EXPECT_EQ(reader::PriceScaleOf(c.symbol), c.scale) << c.symbol;
        // Read from a daily file of that name: the scale sets the prices, and
        // an unknown code is refused, unless a scale is given.
        const std::string name = std::string("lday/") + c.symbol + ".day";
        Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        const bool ok = reader::ReadChartBytes(name, record.data(), record.size(), ReadOptions{},
                                               chart, warnings, error);
        if (c.scale == 0) {
            EXPECT_FALSE(ok) << c.symbol;
            // The refusal must quote the symbol as it was spelled and name the option that helps.
            EXPECT_TRUE(Contains(error, std::string("'") + c.symbol + "'") &&
                        Contains(error, "--price-scale"))
                << error;
            // The same bytes read once a scale is given, so it was the missing scale alone that
            // got them refused. The close is read next, hence the ASSERT.
            ASSERT_TRUE(reader::ReadChartBytes(name, record.data(), record.size(), GivenScale(1000),
                                               chart, warnings, error))
                << error;
            EXPECT_EQ(chart.close[0], 12.345f) << c.symbol;
        } else {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(chart.close[0], c.scale == 100 ? 123.45f : 12.345f) << c.symbol;
        }
    }
}

// A scale for codes the table does not know leaves the table's codes alone; a
// symbol's own scale comes before the table; without either an unknown code is
// refused as having no price scale, a fault of its own kind.
TEST(PriceScale, GivenScalesBesideTheTable) {
    ReadOptions unknown1000, unknown100, sh600000At1000, sh204001At100;
    unknown1000.unknownCodeScale = 1000;
    unknown100.unknownCodeScale = 100;
    // Scales by symbol are keyed in lower case here, and the file named SH204001 must still find
    // its entry.
    sh600000At1000.symbolScales = {{"sh600000", 1000}};
    sh204001At100.symbolScales = {{"sh204001", 100}};
    // A scale for another symbol does not help: sh204001 stays refused when only sh600000 has one.
    // A code that follows no exchange's pattern, such as 47#IFL8, can still be read through the
    // scale for unknown codes.
    const struct {
        const char* symbol;
        ReadOptions options;
        float close;  // 0: refused for want of a scale
    } cases[] = {
        {"sh600000", unknown1000, 123.45f},    {"sh204001", unknown1000, 12.345f},
        {"47#IFL8", unknown100, 123.45f},      {"sh204001", ReadOptions{}, 0.0f},
        {"sh600000", sh600000At1000, 12.345f}, {"SH204001", sh204001At100, 123.45f},
        {"sh204001", sh600000At1000, 0.0f},    {"sh600000", GivenScale(1000), 12.345f},
    };
    const std::vector<unsigned char> record = DayRecord(12345);
    for (const auto& c : cases) {
        Chart chart;
        std::vector<std::string> warnings;
        reader::ReadError error;
        const bool ok =
            reader::ReadChartBytes(std::string("ds/lday/") + c.symbol + ".day", record.data(),
                                   record.size(), c.options, chart, warnings, error);
        if (c.close == 0.0f) {
            EXPECT_FALSE(ok) << c.symbol;
            EXPECT_EQ(error.fault, reader::ReadFault::NoPriceScale) << error.message;
        } else {
            ASSERT_TRUE(ok) << error.message;
            EXPECT_EQ(chart.close[0], c.close) << c.symbol;
        }
    }
}

// n / scale rounds to the nearest float, ties to even, also where n has more
// bits than a float holds. Products of a float and a scale, and their
// differences from n, are exact in double, which makes the check exact.
TEST(PriceScale, ScaledPricesAreTheNearestFloat) {
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937 rng(20250101);
    for (const int32_t scale : {1, 3, 7, 100, 1000, 10000, 999983, 1000000}) {
        std::vector<uint32_t> ns;
        // A float has 24 significant bits, so whole numbers stop being exact just above 2^24.
        // These values surround that point by 999 on either side and also take the smallest
        // numbers and those just below 2^32.
        for (uint32_t k = 1; k < 2000; ++k) {
            ns.push_back(k);
            ns.push_back((1u << 24) - 1000 + k);
            ns.push_back(0xFFFFFFFFu - k);
        }
        // Halfway between two floats: n / scale an odd integer above 2^24.
        for (uint32_t k = 0; k < 2000; ++k) {
            // Between 2^24 and 2^25 floats are 2 apart, so an odd quotient lies exactly between
            // two of them: 16777217 is as far from 16777216 as from 16777218 and must go to the
            // first, whose last bit is 0. The product is formed in 64 bits because it can pass
            // 2^32. Such values are dropped, which leaves ties only for the scales up to 100.
            const uint64_t n = static_cast<uint64_t>(scale) * ((1u << 24) + 2 * k * 97 + 1);
            if (n <= 0xFFFFFFFFu) ns.push_back(static_cast<uint32_t>(n));
        }
        for (int k = 0; k < 200000; ++k) ns.push_back(static_cast<uint32_t>(rng()));
        for (const uint32_t n : ns) {
            // The next float from 0 towards 0 is 0 itself, so there would be no neighbour to
            // compare with.
            if (n == 0) continue;
            const float f = reader::ScaledPrice(n, scale);
            const double s = scale;
            // The distance is measured after multiplying by the scale, which ranks candidates the
            // same way as the distance between prices but needs no division that would round. A
            // float's 24 bits times a scale of at most 20 bits fit into a double's 53.
            const double error = std::fabs(static_cast<double>(n) - static_cast<double>(f) * s);
            for (const float g : {std::nextafter(f, 0.0f), std::nextafter(f, INFINITY)}) {
                const double other = std::fabs(static_cast<double>(n) - static_cast<double>(g) * s);
                // Beating both neighbours is enough, as floats further away are further off still.
                // An equal distance is accepted only if the last bit of the result is 0, which is
                // what ties to even means.
                ASSERT_TRUE(error < other || (error == other && (Bits(f) & 1u) == 0))
                    << n << " / " << scale << " gave " << f;
            }
        }
    }
}

// The samples the project ships read cleanly.
TEST(Samples, ReadWithoutWarnings) {
    const std::string folder = SWINGKIT_DATA_DIR;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        // Other files may lie in the sample folder; only those with a chart's extension are read.
        if (!entry.is_regular_file() || !reader::IsChartFileName(path)) continue;
        Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        // Not fatal, so one run lists every sample that fails.
        EXPECT_TRUE(reader::ReadChartFile(path, ReadOptions{}, chart, warnings, error)) << error;
        EXPECT_TRUE(warnings.empty()) << path << ": " << (warnings.empty() ? "" : warnings[0]);
        EXPECT_GE(chart.time.size(), 300u) << path;
        ++files;
    }
    // If no sample were found the loop would check nothing and the test would pass.
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace swingkit::test

// The command-line tool's vertices and scan rows against the terminal's
// entry points, through the decimals it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/events.h"
#include "cli/files.h"
#include "cli/names.h"
#include "cli/pictures.h"
#include "cli/scan_csv.h"
#include "cli/vertices.h"
#include "harness/float_bits.h"
#include "harness/random_charts.h"
#include "plain_periods.h"
#include "plugin/formula_list.h"
#include "reader/chart_reader.h"
#include "reader/periods.h"
#include "scan/scan.h"

namespace swingkit::test {
namespace {

using harness::BitsOf;
using harness::FloatOf;

// Converts one printed cell with std::from_chars, which ignores the locale and rounds to the
// nearest float. The end pointer must reach the end of the text: "3.08x" would still yield 3.08,
// but the pointer would stop at the x and the check would fail. A failure is recorded and a value
// is still returned, so the caller's loop carries on.
float ParseFloat(const std::string& text) {
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

TEST(FormatPrice, ShortestDecimalThatReadsBack) {
    // The two bit patterns are neighbouring floats. 0x40451EB8 is the float nearest to 3.08, so
    // three digits are enough; the one just below it needs eight, 3.0799997, or it would read back
    // as its neighbour. 16777216 is 2 to the 24th and must come out without an exponent.
    const struct {
        float price;
        const char* text;
    } cases[] = {
        {3.08f, "3.08"},
        {0.1f, "0.1"},
        {27.0f, "27"},
        {1234.5f, "1234.5"},
        {0.001f, "0.001"},
        {16777216.0f, "16777216"},
        {FloatOf(0x40451EB8u), "3.08"},
        {FloatOf(0x40451EB7u), "3.0799997"},
        {-2.5f, "-2.5"},
        {harness::kInf, "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::FormatPrice(c.price), c.text) << harness::DescribeFloat(c.price);
    }
    // Every price of the random charts reads back to its own bits.
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        for (const float price : harness::MakeRandomChart(seed).high) {
            // A NaN is unequal to itself, which is what this test relies on. Its payload bits have
            // no place in the printed text, so the bit comparison below could not hold for it.
            if (price != price) continue;  // NaN
            // Bits are compared rather than values because == would treat 0 and -0 as the same and
            // hide a lost sign.
            EXPECT_EQ(BitsOf(ParseFloat(cli::FormatPrice(price))), BitsOf(price));
        }
    }
}

// The printed CSV of `chart`, parsed back into rows.
struct PrintedRow {
    // The members are not in the order of the CSV's columns: the three texts come first, then the
    // numbers. PrintAndParse fills the struct by position, so a change of order here needs the
    // same change in its initialiser.
    std::string level, time, kind;
    int32_t bar;
    float price;
    int32_t priceBar;
    std::string priceTime;
};

// Goes through the printed text rather than the VertexRow values, so that a digit lost in printing
// shows up in the callers' comparisons. The result keeps the order of the printed lines, on which
// ExpectSameAsEntryPoints depends.
std::vector<PrintedRow> PrintAndParse(const reader::Chart& chart) {
    std::vector<cli::VertexRow> rows;
    cli::FindVertices(chart, rows);
    std::ostringstream text;
    cli::WriteVerticesCsv(text, chart, rows, cli::LevelFilter::All);
    std::istringstream in(text.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "level,bar,time,kind,price,price_bar,price_time");
    std::vector<PrintedRow> printed;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        // A plain split at commas that knows nothing of quotes, so a quoted cell with a comma in
        // it would give too many fields. An empty last cell gives no field at all, and such a row
        // would count six instead of seven.
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        EXPECT_EQ(f.size(), 7u) << line;
        // EXPECT_EQ does not stop the function, and ASSERT cannot be used in one that returns a
        // value. Without this second test a short row would be indexed past its end below.
        if (f.size() != 7) continue;
        printed.push_back(
            {f[0], f[2], f[3], std::stoi(f[1]), ParseFloat(f[4]), std::stoi(f[5]), f[6]});
    }
    return printed;
}

// Formula 1 and formula 3 through the terminal's entry points.
void RunEntryPoints(const reader::Chart& chart, std::vector<float>& strokes,
                    std::vector<float>& segments) {
    // The formulas take a bare count and pointers, so both output arrays must be given the chart's
    // length before the calls.
    const auto count = static_cast<int32_t>(chart.high.size());
    strokes.assign(chart.high.size(), 0.0f);
    segments.assign(chart.high.size(), 0.0f);
    FindFormula(1)->func(count, strokes.data(), chart.high.data(), chart.low.data(),
                         chart.close.data());
    // Formula 3 takes the strokes just written by formula 1 as its first input, so the two calls
    // cannot be swapped. It is given null for the other two inputs.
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
        // Bar 0 is not accepted as a vertex, which matches the search for formula 1's vertices
        // further down that starts at bar 1. These two checks are fatal because the bar is used as
        // an index right after them.
        ASSERT_GE(r.bar, 1) << what;
        ASSERT_LT(static_cast<std::size_t>(r.bar), strokes.size()) << what;
        const std::size_t b = static_cast<std::size_t>(r.bar);
        EXPECT_EQ(r.time, reader::FormatTime(chart.time[b])) << what << ", bar " << r.bar;
        EXPECT_TRUE(r.kind == "top" || r.kind == "bottom") << what << ": " << r.kind;
        // The price is the high (a top) or low (a bottom) of its price bar,
        // at or before the vertex's bar.
        ASSERT_GE(r.priceBar, 1) << what << ", bar " << r.bar;
        // Besides stating that a price cannot come from a later bar, this bounds the index p:
        // r.bar has already been checked against the chart's length.
        ASSERT_LE(r.priceBar, r.bar) << what;
        const std::size_t p = static_cast<std::size_t>(r.priceBar);
        EXPECT_EQ(BitsOf(r.price), BitsOf(r.kind == "top" ? chart.high[p] : chart.low[p]))
            << what << ", price bar " << r.priceBar << " of bar " << r.bar;
        EXPECT_EQ(r.priceTime, reader::FormatTime(chart.time[p])) << what << ", bar " << r.bar;
        if (r.level == "stroke") {
            EXPECT_EQ(BitsOf(r.price), BitsOf(strokes[b])) << what << ", stroke at bar " << r.bar;
            strokeBars.push_back(r.bar);
        } else {
            ASSERT_EQ(r.level, "segment") << what;
            EXPECT_EQ(BitsOf(r.price), BitsOf(segments[b])) << what << ", segment at bar " << r.bar;
            // Formula 3 gets its prices from the stroke vertices, so a segment vertex must also
            // sit on a stroke vertex of the same price. With strokes of 0 at bar 9, for example, a
            // segment vertex printed there with 3.08 fails here.
            EXPECT_EQ(BitsOf(r.price), BitsOf(strokes[b])) << what << ", segment at bar " << r.bar;
            segmentBars.push_back(r.bar);
        }
    }
    std::vector<int32_t> formulaStrokeBars;
    for (std::size_t b = 1; b < strokes.size(); ++b) {
        // Looks at the bits, so a negative price, a NaN or even -0 counts as a vertex; the one
        // pattern that means "no vertex" is +0.
        if (BitsOf(strokes[b]) != 0) formulaStrokeBars.push_back(static_cast<int32_t>(b));
    }
    // Comparing the whole lists catches a missing, an extra, a repeated or a misplaced stroke
    // vertex. The per-row checks above could not notice one that was never printed.
    EXPECT_EQ(strokeBars, formulaStrokeBars) << what;
    int32_t first = -1, last = -1;  // the segment line's first and last bar
    for (std::size_t b = 0; b < segments.size(); ++b) {
        // Bars between two segment vertices can carry values of the line too, so the ends of the
        // line are compared and not each bar. For values 0, 0, 5, 5.5, 6, 0 the first bar is 2 and
        // the last is 4, while bar 3 is merely on the line.
        if (segments[b] > 0.0f) {
            if (first < 0) first = static_cast<int32_t>(b);
            last = static_cast<int32_t>(b);
        }
    }
    if (segmentBars.empty()) {
        EXPECT_EQ(first, -1) << what << ": formula 3 draws a line without segment vertices";
    } else {
        // front() and back() stand for the lowest and highest bar, which holds as long as segment
        // rows are printed in ascending bar order.
        EXPECT_EQ(first, segmentBars.front()) << what;
        EXPECT_EQ(last, segmentBars.back()) << what;
    }
}

TEST(Vertices, PrintTheEntryPointsBitsForEverySampleFile) {
    std::vector<std::string> notes;
    const std::vector<scan::ChartFile> files = scan::ListChartFiles(SWINGKIT_DATA_DIR, notes);
    // With an empty list the loop below would run zero times and the test would pass without
    // having compared a single chart.
    ASSERT_FALSE(files.empty()) << SWINGKIT_DATA_DIR;
    for (const scan::ChartFile& file : files) {
        reader::Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(reader::ReadChartFile(file.path, {}, chart, warnings, error)) << error;
        // An ASSERT that fails inside the helper returns from the helper alone, so the remaining
        // files are still compared. The file's relative name is passed along to tell the failures
        // apart.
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
            // The remainder keeps the day between 1 and 28, so each date is a real one however
            // long the chart is: bar 27 gets 20200128 and bar 28 starts again at 20200101.
            // Repeated dates do no harm here, since times are compared bar by bar. The -1 stands
            // for a bar without a time of day.
            chart.time.push_back({20200101 + static_cast<int32_t>(i % 28), -1});
        }
        ExpectSameAsEntryPoints(chart, "seed " + std::to_string(seed));
    }
}

// The printed events, applied in order, leave exactly the printed vertices of
// the whole chart: the same levels, bars, times, kinds and prices, as text.
TEST(Events, AppliedInOrderGiveThePrintedVerticesOfEverySampleFile) {
    std::vector<std::string> notes;
    for (const scan::ChartFile& file : scan::ListChartFiles(SWINGKIT_DATA_DIR, notes)) {
        reader::Chart chart;
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(reader::ReadChartFile(file.path, {}, chart, warnings, error)) << error;
        std::ostringstream eventsText, verticesText;
        cli::WriteEventsCsv(eventsText, chart, cli::FindEvents(chart, cli::LevelFilter::All));
        std::vector<cli::VertexRow> rows;
        cli::FindVertices(chart, rows);
        cli::WriteVerticesCsv(verticesText, chart, rows, cli::LevelFilter::All);

        // level,bar,time,kind,price of each vertex left, in the vertices' order.
        std::map<std::pair<std::string, int32_t>, std::string> known;
        std::istringstream events(eventsText.str());
        std::string line;
        std::getline(events, line);
        ASSERT_EQ(line, "known_bar,known_time,level,change,bar,time,kind,price") << file.relative;
        // Starts at 0, so the first event's known bar cannot be negative, and from then on the
        // known bar may stay equal or rise but not fall.
        int32_t lastKnown = 0;
        while (std::getline(events, line)) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
            ASSERT_EQ(f.size(), 8u) << file.relative << ": " << line;
            const int32_t knownBar = std::stoi(f[0]);
            ASSERT_GE(knownBar, lastKnown) << file.relative << ": " << line;
            // The same as bar <= knownBar: a vertex cannot be reported before its own bar exists.
            // A vertex at bar 12 known at bar 15 passes, one at bar 16 does not.
            ASSERT_LT(std::stoi(f[4]), knownBar + 1) << file.relative << ": " << line;
            EXPECT_EQ(f[1], reader::FormatTime(chart.time[static_cast<std::size_t>(knownBar)]));
            lastKnown = knownBar;
            // Level and bar together identify a vertex, so a stroke and a segment vertex may share
            // a bar, but one level can hold one vertex per bar at a time.
            const auto key = std::make_pair(f[2], std::stoi(f[4]));
            const std::string vertex = f[2] + "," + f[4] + "," + f[5] + "," + f[6] + "," + f[7];
            if (f[3] == "added") {
                // emplace does not overwrite, and its flag is false when the key is taken. A
                // vertex added again without a removal in between is therefore a failure, even
                // with the same price.
                EXPECT_TRUE(known.emplace(key, vertex).second) << file.relative << ": " << line;
            } else {
                ASSERT_EQ(f[3], "removed") << file.relative;
                // operator[] creates an empty text for an unknown key, so removing a vertex that
                // was never added fails the comparison instead of going unnoticed. The erase that
                // follows also takes away that empty entry.
                EXPECT_EQ(known[key], vertex) << file.relative << ": " << line;
                known.erase(key);
            }
        }
        std::string left;
        // The printed vertices list the strokes before the segments, while the map sorts "segment"
        // before "stroke". Two passes over the map restore the printed order; within a level the
        // map already goes by bar number.
        for (const std::string level : {"stroke", "segment"}) {
            for (const auto& [key, vertex] : known) {
                if (key.first == level) left += vertex + "\n";
            }
        }
        std::string printed;
        std::istringstream vertices(verticesText.str());
        std::getline(vertices, line);
        while (std::getline(vertices, line)) {
            // Without the price bar and its time.
            printed += line.substr(0, line.rfind(',', line.rfind(',') - 1)) + "\n";
        }
        EXPECT_EQ(left, printed) << file.relative;
    }
}

namespace fs = std::filesystem;

// A scratch folder of its own for one test, removed at the end.
class ScratchFolder {
public:
    // The folder's path depends on the name alone, so tests that may run at the same time need
    // different names. Whatever an interrupted run left behind is removed before the folder is
    // made anew.
    explicit ScratchFolder(const std::string& name)
        : path_(fs::temp_directory_path() / ("swingkit-cli-test-" + name)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // An empty name gives the folder itself with a trailing separator, which is how the scan tests
    // pass the whole folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, hidden ones included, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to make them comparable
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// Reads in binary so that line ends are compared as they are stored. A file that cannot be opened
// gives an empty text and no error of its own.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the caller's next step looks at the file.
    std::ofstream(path, std::ios::binary) << text;
}

// A picture's type comes from its name's extension, in any case.
TEST(PictureFormat, FromTheExtensionInAnyCase) {
    using cli::PictureFormat;
    const struct {
        const char* path;
        bool known;
        PictureFormat format;
    } cases[] = {
        {"a.svg", true, PictureFormat::Svg},
        {"out.d/A.SVG", true, PictureFormat::Svg},
        {"a.Html", true, PictureFormat::Html},
        {"a.HTM", true, PictureFormat::Html},
        {"a.png", false, {}},
        {"svg", false, {}},
        {"a.svg.bak", false, {}},
        {"a.svgz", false, {}},
    };
    for (const auto& c : cases) {
        // Starts as the other format, so that a call that leaves it shows.
        PictureFormat format =
            c.format == PictureFormat::Svg ? PictureFormat::Html : PictureFormat::Svg;
        EXPECT_EQ(cli::PictureFormatOf(c.path, format), c.known) << c.path;
        // For an unknown extension the table's format is a mere placeholder, so just the return
        // value is checked.
        if (c.known) {
            EXPECT_EQ(format, c.format) << c.path;
        }
    }
}

// The vertices the tool prints with --period are the formulas' on bars built
// by the test's own plain builder from the file's bars, and the committed
// output the tool's test compares its printing with.
TEST(Vertices, OfABuiltPeriodAreTheFormulasOnBarsBuiltIndependently) {
    const struct {
        const char* file;
        reader::Period period;
        bool weeks;
        const char* expected;
    } cases[] = {
        {"/vipdoc/sh/lday/sh600000.day", reader::Period::Week, true, "sh600000_week.csv"},
        {"/vipdoc/sh/fzline/sh600000.lc5", reader::Period::Minute60, false, "sh600000_60min.csv"},
    };
    for (const auto& c : cases) {
        const std::string path = std::string(SWINGKIT_DATA_DIR) + c.file;
        reader::ReadOptions options;
        options.period = c.period;
        reader::Chart built, whole;
        std::vector<std::string> warnings;
        std::string error;
        // Both charts come from the same file: `built` has its bars merged by the reader through
        // the period option, `whole` keeps the file's own bars and is merged by PlainBuild.
        ASSERT_TRUE(reader::ReadChartFile(path, options, built, warnings, error)) << error;
        ASSERT_TRUE(reader::ReadChartFile(path, {}, whole, warnings, error)) << error;
        const reader::Chart plain = PlainBuild(whole, c.weeks);
        // Fewer bars prove that merging took place. If both sides had kept the file's bars, the
        // comparison below would agree without testing the period at all.
        ASSERT_LT(plain.Bars(), whole.Bars()) << path;
        std::string printed[2];
        const reader::Chart* charts[2] = {&built, &plain};
        for (int k = 0; k < 2; ++k) {
            std::vector<cli::VertexRow> rows;
            cli::FindVertices(*charts[k], rows);
            std::ostringstream text;
            cli::WriteVerticesCsv(text, *charts[k], rows, cli::LevelFilter::All);
            printed[k] = text.str();
        }
        EXPECT_EQ(printed[0], printed[1]) << path;
        // More than five line ends means the header and at least five vertices, so two nearly
        // empty outputs cannot pass as equal.
        EXPECT_GT(std::count(printed[1].begin(), printed[1].end(), '\n'), 5) << path;
        const std::string expected =
            std::string(SWINGKIT_DATA_DIR) + "/../tests/expected/cli/periods/" + c.expected;
        // Compared byte for byte. A missing expected file reads as an empty text and fails,
        // because the printed text is known to have several lines.
        EXPECT_EQ(Contents(expected), printed[1]) << expected;
    }
}

TEST(Names, CsvCellsNeverStartAFormula) {
    const struct {
        std::string name, cell;
    } cases[] = {
        {"sh600000.day", "sh600000.day"},
        {"=cmd|' /C calc'!A0.csv", "\"'=cmd|' /C calc'!A0.csv\""},
        {"+x", "\"'+x\""},
        {"-y", "\"'-y\""},
        {"@z", "\"'@z\""},
        {"\tt", "\"'\tt\""},
        {"\rr", "\"'\rr\""},
        {"a\rb.csv", "\"a\rb.csv\""},
        {"a\nb.csv", "\"a\nb.csv\""},
        {"=HYPERLINK(\"http:\\\\evil\",\"x\")", "\"'=HYPERLINK(\"\"http:\\\\evil\"\",\"\"x\"\")\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"x=1", "x=1"},
        {"\xFF=", "\xEF\xBF\xBD="},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::CsvName(c.name), c.cell) << c.name;
}

// Names are neutralised, numbers are not: a negative price stays a number.
TEST(ScanCsv, NeutralisesNamesOnly) {
    scan::ScanRow row;
    row.file = "-1.csv";
    row.symbol = "-1";
    row.outcome = scan::Outcome::Read;
    row.bars = 3;
    row.lastTime = {20240102, -1};
    row.lastStroke = scan::TimedVertex{1, {20240101, -1}, VertexKind::Bottom, -2.5f};
    scan::ScanRow skipped = row;
    skipped.outcome = scan::Outcome::Skipped;
    std::ostringstream out;
    cli::WriteScanCsv(out, {row, skipped});
    const std::string text = out.str();
    EXPECT_EQ(
        text.substr(text.find('\n') + 1),
        "\"'-1.csv\",\"'-1\",,day,,3,2024-01-02,2024-01-01,bottom,-2.5,1,,,,,,,,no,no,,,,,,,,,,\n");
}

TEST(ScanFolder, TablesWithoutPriceColumnsAreNotCharts) {
    ScratchFolder folder("tables");
    const struct {
        const char* name;
        std::string text;
        bool notChart;
    } cases[] = {
        {"scan.csv",
         "file,symbol,period,bars,last_time,last_stroke_time\nx.day,x,day,1,2024-01-02,\n", true},
        // A row that holds a price column's word (a zone exit) is no header.
        {"scan-zones.csv", "file,bars,stroke_zone_exit\nx.day,300,open\ny.day,20,up\n", true},
        {"names.tsv", "\xEF\xBB\xBFname\tvalue\n", true},
        // The Windows tool's own table, with its byte order mark.
        {"scan-bom.csv",
         "\xEF\xBB\xBF"
         "file,symbol,name,period\nx.day,x,,day\n",
         true},
        {"empty.csv", "", false},
        {"chart.csv", "date,open,high,low,close,volume\n2024-01-02,1,2,1,2,5\n", false},
        {"quoted.csv", "\"Date\",\"CLOSE\"\n", false},
        {"utf16.csv", std::string("d\0a\0t\0e\0,\0", 10), false},
        {"scan.day", "file,symbol\n", false},
    };
    for (const auto& c : cases) {
        Put(folder / c.name, c.text);
        EXPECT_EQ(scan::IsTableNotChart(folder / c.name), c.notChart) << c.name;
    }
}

// A file without bars (the terminal leaves empty .day files for new
// listings) is skipped with a note that names it, not failed; a partial
// record is a broken file.
TEST(ScanFolder, FilesWithoutBarsAreSkipped) {
    ScratchFolder folder("no-bars");
    Put(folder / "sh600001.day", "");
    Put(folder / "header.csv", "date,open,high,low,close,volume\n");
    Put(folder / "chart.csv", "date,open,high,low,close,volume\n2024-01-02,1,2,1,2,5\n");
    Put(folder / "sh600002.day", std::string(20, '\1'));
    std::vector<std::string> notes;
    const std::vector<scan::ChartFile> files = scan::ListChartFiles(folder / "", notes);
    const std::vector<scan::ScanRow> rows = scan::ScanFiles(
        files, scan::ScanOptions{}, [](std::size_t) {}, notes);
    const struct {
        const char* file;
        scan::Outcome outcome;
        const char* message;
    } want[] = {
        {"chart.csv", scan::Outcome::Read, ""},
        {"header.csv", scan::Outcome::Skipped,
         "header.csv: the file holds no bars after its header"},
        {"sh600001.day", scan::Outcome::Skipped, "sh600001.day: the file is empty"},
        {"sh600002.day", scan::Outcome::Failed, "sh600002.day: the file holds no complete record"},
    };
    ASSERT_EQ(rows.size(), std::size(want));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].file, want[i].file);
        EXPECT_EQ(rows[i].outcome, want[i].outcome) << rows[i].file << ": " << rows[i].message;
        EXPECT_NE(rows[i].message.find(want[i].message), std::string::npos) << rows[i].message;
    }
}

// A stop begins no more files: set before the scan, none is read; set by
// the hook on its first chart with one job, that chart's row alone is read.
// The rows of the files never begun hold their names.
TEST(ScanFiles, AStopBeginsNoMoreFiles) {
    ScratchFolder folder("stop");
    const std::string chart = Contents(std::string(SWINGKIT_DATA_DIR) + "/csv/sh600000.csv");
    for (const char* name : {"a.csv", "b.csv", "c.csv", "d.csv"}) Put(folder / name, chart);
    std::vector<std::string> notes;
    const std::vector<scan::ChartFile> files = scan::ListChartFiles(folder / "", notes);
    ASSERT_EQ(files.size(), 4u);
    const auto read = [](const std::vector<scan::ScanRow>& rows) {
        std::string names;
        for (const scan::ScanRow& r : rows) {
            if (r.outcome == scan::Outcome::Read) names += r.file + " ";
        }
        return names;
    };
    std::atomic<bool> stop{true};
    scan::ScanOptions options;
    options.jobs = 3;
    options.stop = &stop;
    std::size_t lastProgress = 99;
    std::vector<scan::ScanRow> rows = scan::ScanFiles(
        files, options, [&](std::size_t done) { lastProgress = done; }, notes);
    EXPECT_EQ(read(rows), "");
    EXPECT_EQ(lastProgress, 0u);

    stop = false;
    options.jobs = 1;
    options.eachChart = [&](const scan::ChartFile&, const reader::Chart&, std::string&) {
        stop = true;
        return true;
    };
    rows = scan::ScanFiles(
        files, options, [&](std::size_t done) { lastProgress = done; }, notes);
    EXPECT_EQ(read(rows), "a.csv ");
    EXPECT_EQ(lastProgress, 1u);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].file, "d.csv");
    EXPECT_EQ(rows[3].message, "");
}

// As of when: a row's last bar is the latest of its period in the scan or
// not, and finishes its period or not (a built period by the file's last bar).
TEST(ScanFolder, LatestAndLastCompleteByPeriod) {
    ScratchFolder folder("as-of");
    const struct {
        const char* period;  // --period, "" for the files' own
        const char* file;
        const char *first, *last;  // the file's two bars
        const char* latest;
        const char* complete;
    } cases[] = {
        {"", "current.csv", "2024-09-26", "2024-09-27", "yes", "yes"},  // a file's own period
        {"", "stale.csv", "2024-09-12", "2024-09-13", "no", "yes"},
        {"week", "wednesday.csv", "2024-09-24", "2024-09-25", "no", "no"},
        {"week", "friday.csv", "2024-09-26", "2024-09-27", "yes", "yes"},
        // August 2024 ends on a Saturday: Friday 08-30 is its last weekday.
        {"month", "last-weekday.csv", "2024-08-29", "2024-08-30", "yes", "yes"},
        {"month", "thursday.csv", "2024-08-28", "2024-08-29", "no", "no"},
        // Both last bars make the 60-minute bar of 15:00: latest, one finished.
        {"60min", "at-1430.csv", "2024-09-27 14:25", "2024-09-27 14:30", "yes", "no"},
        {"60min", "at-1500.csv", "2024-09-27 14:55", "2024-09-27 15:00", "yes", "yes"},
        {"60min", "day-before.csv", "2024-09-26 14:55", "2024-09-26 15:00", "no", "yes"},
    };
    // A folder for each scan.
    const auto scanned = [&](const std::string& period) {
        return folder / (period.empty() ? "own" : period);
    };
    for (const auto& c : cases) {
        fs::create_directories(scanned(c.period));
        const bool minutes = std::strlen(c.last) > 10;
        Put(scanned(c.period) + "/" + c.file, std::string(minutes ? "datetime" : "date") +
                                                  ",open,high,low,close,volume\n" + c.first +
                                                  ",10,11,9,10,5\n" + c.last + ",10,12,9,11,5\n");
    }
    for (const char* period : {"", "week", "month", "60min"}) {
        scan::ScanOptions options;
        if (*period != '\0') {
            ASSERT_TRUE(reader::ParsePeriod(period, options.read.period.emplace()));
        }
        std::vector<std::string> notes;
        const std::vector<scan::ScanRow> rows = scan::ScanFiles(
            scan::ListChartFiles(scanned(period), notes), options, [](std::size_t) {}, notes);
        std::ostringstream out;
        cli::WriteScanCsv(out, rows);
        const std::string text = out.str();
        // The cells of a line (no name here holds a comma).
        const auto cellsOf = [](const std::string& line) {
            std::vector<std::string> cells(1);
            for (const char ch : line) {
                if (ch == ',') {
                    cells.emplace_back();
                } else {
                    cells.back() += ch;
                }
            }
            return cells;
        };
        const std::vector<std::string> header = cellsOf(text.substr(0, text.find('\n')));
        const std::size_t latest = static_cast<std::size_t>(
            std::find(header.begin(), header.end(), "latest") - header.begin());
        ASSERT_LT(latest + 1, header.size()) << text;
        EXPECT_EQ(header[latest + 1], "last_complete");
        for (const auto& c : cases) {
            if (std::string(c.period) != period) continue;
            const std::size_t at = text.find("\n" + std::string(c.file) + ",");
            ASSERT_NE(at, std::string::npos) << c.file << "\n" << text;
            const std::string row = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
            const std::vector<std::string> cells = cellsOf(row);
            ASSERT_EQ(cells.size(), header.size()) << row;
            EXPECT_EQ(cells[latest] + "," + cells[latest + 1],
                      std::string(c.latest) + "," + c.complete)
                << period << " " << c.file << ": " << row;
        }
    }
}

TEST(Files, SameFileByIdentity) {
    ScratchFolder folder("identity");
    // The folder has to exist for the path "sub/../a.csv" to resolve on systems that walk each
    // part of a path.
    fs::create_directories(folder / "sub");
    Put(folder / "a.csv", "a");
    Put(folder / "b.csv", "a");
    EXPECT_TRUE(cli::SameFile(folder / "a.csv", folder / "sub/../a.csv"));
    EXPECT_FALSE(cli::SameFile(folder / "a.csv", folder / "b.csv")) << "same bytes, two files";
    EXPECT_FALSE(cli::SameFile(folder / "a.csv", folder / "missing.csv"));
    std::error_code ec;
    // Not every file system has hard links, so a failure here skips the check instead of failing
    // the test.
    fs::create_hard_link(folder / "a.csv", folder / "hard.csv", ec);
    if (!ec) {
        EXPECT_TRUE(cli::SameFile(folder / "a.csv", folder / "hard.csv"));
    }
#if !defined(_WIN32)
    fs::create_symlink(folder / "a.csv", folder / "link.csv");
    EXPECT_TRUE(cli::SameFile(folder / "link.csv", folder / "a.csv"));
#endif
}

TEST(Files, WriteOutputReplacesWholeOrLeavesAlone) {
    ScratchFolder folder("write");
    std::string error;
    // A new file, then a replacement: nothing else is left in the folder.
    ASSERT_TRUE(cli::WriteOutput(folder / "out.csv", "first\n", error)) << error;
    ASSERT_TRUE(cli::WriteOutput(folder / "out.csv", "second\n", error)) << error;
    EXPECT_EQ(Contents(folder / "out.csv"), "second\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
    // A folder that is not there: the reason, and nothing written.
    EXPECT_FALSE(cli::WriteOutput(folder / "missing/out.csv", "x", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_NE(error.find("cannot open it for writing: "), std::string::npos) << error;
    EXPECT_GT(error.size(), error.find("writing: ") + 9) << "no reason given: " << error;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.csv"});
#if !defined(_WIN32)
    // A replacement is a new file: a reader that has the old one open reads
    // it to its end as it was.
    struct stat before, after;
    ASSERT_EQ(stat((folder / "out.csv").c_str(), &before), 0);
    std::ifstream reading(folder / "out.csv", std::ios::binary);
    ASSERT_TRUE(cli::WriteOutput(folder / "out.csv", "second, longer\n", error)) << error;
    ASSERT_EQ(stat((folder / "out.csv").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place";
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reading), {}), "second\n");
    EXPECT_EQ(Contents(folder / "out.csv"), "second, longer\n");
    // A private file stays private; a symlink stays a link to the new text.
    chmod((folder / "out.csv").c_str(), 0600);
    ASSERT_TRUE(cli::WriteOutput(folder / "out.csv", "third\n", error)) << error;
    struct stat st;
    ASSERT_EQ(stat((folder / "out.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    fs::create_symlink(folder / "out.csv", folder / "link.csv");
    ASSERT_TRUE(cli::WriteOutput(folder / "link.csv", "fourth\n", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_EQ(Contents(folder / "out.csv"), "fourth\n");
    // A device is written, not replaced, and a full one is a failure with its reason.
    ASSERT_TRUE(cli::WriteOutput("/dev/null", "x", error)) << error;
    EXPECT_FALSE(cli::WriteOutput("/dev/full", "x", error));
    EXPECT_EQ(error, "/dev/full: cannot write it: " + std::string(std::strerror(ENOSPC)));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link.csv", "out.csv"}));
#endif
}

// A folder of outputs takes its target's place whole: the old folder's
// files go with it, and until then the target is as it was.
TEST(Files, FolderOutputReplacesItsTargetWhole) {
    ScratchFolder folder("folder-output");
    fs::create_directories(folder / "charts/old");
    Put(folder / "charts/old/gone.svg", "yesterday");
    // Left beside the target by a run killed before it could remove it.
    fs::create_directories(folder / ".charts.999999999-0-0.tmp/sh");
    std::string error;
    {
        cli::FolderOutput unfinished;
        ASSERT_TRUE(unfinished.Begin(folder / "charts", error)) << error;
        ASSERT_TRUE(unfinished.Write("sh/lday/a.svg", "today", error)) << error;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"charts"}) << "a stale or unfinished folder";
    EXPECT_EQ(Contents(folder / "charts/old/gone.svg"), "yesterday");
    cli::FolderOutput output;
    ASSERT_TRUE(output.Begin(folder / "charts", error)) << error;
    ASSERT_TRUE(output.Write("sh/lday/a.svg", "today", error)) << error;
    ASSERT_TRUE(output.Write("b.svg", "today too", error)) << error;
    EXPECT_FALSE(output.Write("b.svg/c.svg", "x", error));
    EXPECT_NE(error.find("charts/b.svg: cannot make the folder: "), std::string::npos) << error;
    EXPECT_EQ(Contents(folder / "charts/old/gone.svg"), "yesterday") << "replaced before its time";
    ASSERT_TRUE(output.Commit(error)) << error;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"charts"});
    EXPECT_FALSE(fs::exists(folder / "charts/old"));
    EXPECT_EQ(Contents(folder / "charts/sh/lday/a.svg"), "today");
    EXPECT_EQ(Contents(folder / "charts/b.svg"), "today too");
}

// The report's pages: a numbered folder of each run, which the page that
// refers to it completes; the other runs' folders go then, nothing else.
TEST(Files, NumberedFoldersGoWithThePageThatRefersToThem) {
    ScratchFolder folder("numbered");
    fs::create_directories(folder / "r_files/1");
    fs::create_directories(folder / "r_files/3");
    fs::create_directories(folder / "r_files/notes");
    Put(folder / "r_files/1/old.html", "yesterday");
    std::string error, run;
    cli::FolderOutput pages;
    ASSERT_TRUE(pages.Begin(folder / "r_files", error)) << error;
    ASSERT_TRUE(pages.Write("sh/a.html", "today", error)) << error;
    ASSERT_TRUE(pages.CommitNumbered(run, error)) << error;
    EXPECT_EQ(run, "2");
    EXPECT_EQ(Contents(folder / "r_files/2/sh/a.html"), "today");
    ASSERT_TRUE(cli::WriteOutput(folder / "r.html", "r_files/2/sh/a.html", error, &pages)) << error;
    pages.RemoveOtherNumbered();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder / "r_files"))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2", "notes"}));
    // A run whose page is not written leaves the folder as it was.
    {
        cli::FolderOutput unfinished;
        ASSERT_TRUE(unfinished.Begin(folder / "r_files", error)) << error;
        ASSERT_TRUE(unfinished.CommitNumbered(run, error)) << error;
        EXPECT_EQ(run, "1");
    }
    EXPECT_FALSE(fs::exists(folder / "r_files/1"));
    EXPECT_TRUE(fs::exists(folder / "r_files/2/sh/a.html"));
}

TEST(Files, ChartsFolderIsReplacedOnlyWhenItHoldsPictures) {
    ScratchFolder folder("charts-folder");
    const struct {
        const char* file;  // in the folder, or none
        bool replaced;
    } cases[] = {
        {nullptr, true},      {"sh/lday/sh600000.day.svg", true},
        {"A.SVG", true},      {".x.svg.123-0-0.tmp", true},  // an earlier version's temporary file
        {"notes.txt", false}, {"sh/lday/sh600000.day", false},
        {"svg", false},
    };
    for (const auto& c : cases) {
        const std::string charts = folder / "charts";
        fs::remove_all(charts);
        fs::create_directories(charts);
        if (c.file != nullptr) {
            fs::create_directories(fs::path(charts + "/" + c.file).parent_path());
            Put(charts + "/" + c.file, "x");
        }
        std::string error;
        EXPECT_EQ(cli::MayReplaceChartsFolder(charts, error), c.replaced)
            << (c.file ? c.file : "empty");
        if (!c.replaced) {
            EXPECT_NE(error.find(std::string("holds ") + charts + "/" + c.file), std::string::npos)
                << error;
        }
    }
    std::string error;
    EXPECT_TRUE(cli::MayReplaceChartsFolder(folder / "none", error));
}

// A chart whose hook fails (its picture cannot be written) keeps its row:
// the scan says why apart from the row's outcome. A chart that fails the
// caller's check fails as a bad file does.
TEST(ScanFolder, AFailedHookKeepsTheChartsRow) {
    const std::string drawn = "sh/lday/sh600000.day", refused = "sz/lday/sz000001.day";
    scan::ScanOptions options;
    options.jobs = 3;
    options.eachChart = [&](const scan::ChartFile& file, const reader::Chart&, std::string& error) {
        if (file.relative != drawn) return true;
        error = "pictures/sh600000.day.svg: cannot write it: No space left on device";
        return false;
    };
    options.checkChart = [&](const scan::ChartFile& file, const reader::Chart&,
                             std::string& error) {
        if (file.relative != refused) return true;
        error = "sz000001.day: bar 3 lies after 2262";
        return false;
    };
    std::vector<std::string> notes;
    const std::vector<scan::ScanRow> rows = scan::ScanFiles(
        scan::ListChartFiles(std::string(SWINGKIT_DATA_DIR) + "/vipdoc", notes), options,
        [](std::size_t) {}, notes);
    ASSERT_FALSE(rows.empty());
    for (const scan::ScanRow& r : rows) {
        EXPECT_EQ(r.outcome, r.file == refused ? scan::Outcome::Failed : scan::Outcome::Read)
            << r.file << ": " << r.message;
        EXPECT_EQ(r.message, r.file == refused ? "sz000001.day: bar 3 lies after 2262" : "");
        EXPECT_EQ(r.hookError.empty(), r.file != drawn) << r.file;
        EXPECT_FALSE(r.latest && r.file == refused);
    }
}

#if !defined(_WIN32)
// Hostile file names through a whole scan: one cell each, valid UTF-8, no
// formula, and a backslash is part of a Linux name, not a folder.
TEST(ScanCsv, HostileFileNamesStayWholeCells) {
    ScratchFolder folder("hostile");
    const std::string chart = Contents(std::string(SWINGKIT_DATA_DIR) + "/csv/sh600000.csv");
    const struct {
        std::string name, cells;  // the file's name, its row's file and symbol cells
    } cases[] = {
        {"=HYPERLINK(\"http:\\\\evil\",\"x\").csv",
         "\"'=HYPERLINK(\"\"http:\\\\evil\"\",\"\"x\"\").csv\",\"'=HYPERLINK(\"\"http:\\\\evil\"\","
         "\"\"x\"\")\",,"},
        {"a\\b.csv", "a\\b.csv,a\\b,,"},
        {"\xFF\xFE.csv", "\xEF\xBF\xBD\xEF\xBF\xBD.csv,\xEF\xBF\xBD\xEF\xBF\xBD,,"},
    };
    for (const auto& c : cases) Put(folder / c.name, chart);
    std::vector<std::string> notes;
    const std::vector<scan::ScanRow> rows = scan::ScanFiles(
        scan::ListChartFiles(folder / "", notes), {}, [](std::size_t) {}, notes);
    std::ostringstream out;
    cli::WriteScanCsv(out, rows);
    const std::string text = out.str();
    for (const auto& c : cases)
        EXPECT_NE(text.find("\n" + c.cells + "day,"), std::string::npos) << c.cells << "\n" << text;
}

// Symlinked folders are followed once; what cannot be reached is named.
TEST(ScanFolder, FollowsLinksAndNamesWhatItCannotReach) {
    ScratchFolder folder("walk");
    // Lies outside the scanned folder, so y.lc5 can be reached through the link alone.
    ScratchFolder outside("walk-outside");
    fs::create_directories(folder / "a/sub");
    Put(folder / "a/x.day", "");
    Put(folder / "a/notes.md", "");  // not a chart file name
    Put(outside / "y.lc5", "");
    fs::create_directory_symlink(outside / "", folder / "linked");
    // The target is relative to the link's own folder, a/sub, and so leads back to a. Without a
    // record of visited folders the walk would go round a/sub/up/sub/up.
    fs::create_directory_symlink("..", folder / "a/sub/up");   // a loop
    fs::create_directory_symlink(folder / "a", folder / "b");  // a second way in
    // This name looks like a chart's, so the broken link is expected among the files with a
    // problem. The one below has no chart extension and is expected in the notes.
    fs::create_symlink(folder / "gone.day", folder / "dangling.day");
    fs::create_symlink(folder / "gone", folder / "dangling");
    // Opening a FIFO for reading blocks until something opens it for writing, so it has to be
    // recognised by its type and not by trying to read it.
    ASSERT_EQ(mkfifo((folder / "pipe.day").c_str(), 0600), 0);
    std::vector<std::string> notes;
    const std::vector<scan::ChartFile> files = scan::ListChartFiles(folder / "", notes);
    const struct {
        const char* relative;
        const char* problem;  // empty when the file is to be read
    } want[] = {
        {"a/x.day", ""},
        {"dangling.day", "dangling.day: a link that leads nowhere"},
        {"linked/y.lc5", ""},
        {"pipe.day", "pipe.day: not a regular file"},
    };
    // Fatal, because the loop indexes `want` by the position in `files`. The fixed order also
    // expects the listing sorted by relative name, and a/x.day to appear once although b leads to
    // it too.
    ASSERT_EQ(files.size(), std::size(want));
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].relative, want[i].relative);
        if (*want[i].problem == '\0') {
            EXPECT_EQ(files[i].problem, "") << files[i].relative;
        } else {
            EXPECT_NE(files[i].problem.find(want[i].problem), std::string::npos)
                << files[i].problem;
        }
    }
    std::string allNotes;
    // Joined into one text because neither the order of the notes nor the paths within them are
    // part of what is checked.
    for (const std::string& n : notes) allNotes += n + "\n";
    EXPECT_NE(allNotes.find("dangling: a link that leads nowhere"), std::string::npos) << allNotes;
    EXPECT_NE(allNotes.find("up: the same folder as"), std::string::npos) << allNotes;
    EXPECT_NE(allNotes.find("b: the same folder as"), std::string::npos) << allNotes;
}
#endif

}  // namespace
}  // namespace swingkit::test

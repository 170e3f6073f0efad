// The scan's report page: every text it writes is valid UTF-8 and stays
// inside its element, whatever a file is named.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "chart/report.h"
#include "chart/theme.h"

namespace swingkit::test {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(ReportText, InvalidUtf8BecomesReplacementCharacters) {
    const std::string r = kReplacement;
    const struct {
        const char* name;
        std::string text, valid;
    } cases[] = {
        {"ascii", "sh600000", "sh600000"},
        {"two to four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"bytes of no sequence", "a\xFF\xFE" "b", "a" + r + r + "b"},
        {"lone continuation", "\x80" "x", r + "x"},
        {"cut at the end", "x\xE4\xB8", "x" + r + r},
        {"cut by a new lead", "\xE4" "\xE4\xB8\xAD", r + "\xE4\xB8\xAD"},
        {"overlong two bytes", "\xC0\xAF", r + r},
        {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", r + r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
    };
    for (const auto& c : cases) EXPECT_EQ(chart::ValidUtf8(c.text), c.valid) << c.name;
}

TEST(ReportText, PathUrlNamesAnyFile) {
    EXPECT_EQ(chart::PathUrl("report_files/sh/lday/sh600000.day.html"), "report_files/sh/lday/sh600000.day.html");
    EXPECT_EQ(chart::PathUrl("a b#c?d%e<&\"'.csv"), "a%20b%23c%3Fd%25e%3C%26%22%27.csv");
    EXPECT_EQ(chart::PathUrl("\xE4\xB8\xAD\xFF"), "%E4%B8%AD%FF");
}

// Counts `what` in `text`, in any case.
std::size_t CountFolded(std::string text, std::string what) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Report, NamesStayInsideTheirData) {
    chart::ReportRow hostile;
    hostile.file = "</SCRIPT><!--<script>\xFF.csv";
    hostile.symbol = "</script>";
    hostile.name = "<&\"\xC0";
    hostile.bars = 3;
    hostile.lastTime = {20250102, -1};
    hostile.stroke = chart::ReportVertex{{20250101, -1}, VertexKind::Top, 3.08f, 1};
    hostile.page = chart::ReportPagePath("out/report.html", hostile.file);
    chart::ReportRow empty;
    empty.file = "sh/lday/sh600001.day";
    empty.symbol = "sh600001";
    chart::ReportHeading heading;
    heading.folder = "/data/</script>";
    heading.files = 3;
    heading.failed = 1;
    std::string page;
    chart::WriteReport({hostile, empty}, heading, chart::LightTheme(), page);
    EXPECT_EQ(chart::ValidUtf8(page), page);
    // The data's script element and the script's own, each opened and closed once.
    EXPECT_EQ(CountFolded(page, "<script"), 2u);
    EXPECT_EQ(CountFolded(page, "</script"), 2u);
    EXPECT_EQ(CountFolded(page, "<!--"), 0u);
    EXPECT_NE(page.find("\"report_files/%3C/SCRIPT%3E%3C%21--%3Cscript%3E%FF.csv.html\""), std::string::npos);
    EXPECT_NE(page.find("\"2025-01-01\",\"top\",3.08,1"), std::string::npos);
}

}  // namespace
}  // namespace swingkit::test

// The scan's report page: every name stays inside its element, and every
// file's page is named by its link, whatever the file is named.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "chart/report.h"
#include "chart/theme.h"

namespace swingkit::test {
namespace {

TEST(Report, PathUrlNamesAnyFile) {
    EXPECT_EQ(chart::PathUrl("report_files/sh/lday/sh600000.day.html"),
              "report_files/sh/lday/sh600000.day.html");
    EXPECT_EQ(chart::PathUrl("a b#c?d%e<&\"'.csv"), "a%20b%23c%3Fd%25e%3C%26%22%27.csv");
    EXPECT_EQ(chart::PathUrl("\xE4\xB8\xAD\xFF"), "%E4%B8%AD%FF");
}

// Counts `what` in `text`, in any case.
std::size_t CountFolded(std::string text, std::string what) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Report, NamesStayInsideTheirData) {
    chart::ReportRow hostile;
    // A file whose name is not UTF-8: the table shows it repaired, the link
    // names its bytes.
    hostile.file = "</SCRIPT><!--<script>\xEF\xBF\xBD.csv";
    hostile.page = chart::ReportPagePath("out/report.html", "</SCRIPT><!--<script>\xFF.csv");
    hostile.symbol = "</script>";
    hostile.name = "<&\"";
    hostile.bars = 3;
    hostile.lastTime = {20250102, -1};
    hostile.stroke = chart::ReportVertex{{20250101, -1}, VertexKind::Top, 3.08f};
    chart::ReportRow empty;
    empty.file = "sh/lday/sh600001.day";
    empty.symbol = "sh600001";
    chart::ReportHeading heading;
    heading.folder = "/data/</script>";
    heading.files = 3;
    heading.failed = 1;
    std::string page;
    chart::WriteReport({hostile, empty}, heading, chart::LightTheme(), page);
    // The data's script element and the script's own, each opened and closed once.
    EXPECT_EQ(CountFolded(page, "<script"), 2u);
    EXPECT_EQ(CountFolded(page, "</script"), 2u);
    EXPECT_EQ(CountFolded(page, "<!--"), 0u);
    EXPECT_NE(page.find("\"report_files/%3C/SCRIPT%3E%3C%21--%3Cscript%3E%FF.csv.html\""),
              std::string::npos);
}

}  // namespace
}  // namespace swingkit::test

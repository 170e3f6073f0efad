// The scan's report page: every name stays inside its element, and every
// file's page is named by its link, whatever the file is named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/report.h"
#include "pictures/theme.h"
#include "reader/ascii.h"

namespace swingkit::test {
namespace {

TEST(Report, PathUrlNamesAnyFile) {
    EXPECT_EQ(pictures::PathUrl("report_files/sh/lday/sh600000.day.html"),
              "report_files/sh/lday/sh600000.day.html");
    EXPECT_EQ(pictures::PathUrl("a b#c?d%e<&\"'.csv"), "a%20b%23c%3Fd%25e%3C%26%22%27.csv");
    EXPECT_EQ(pictures::PathUrl("\xE4\xB8\xAD\xFF"), "%E4%B8%AD%FF");
}

// Counts `what` in `page`, in any case.
std::size_t CountFolded(const std::string& page, const std::string& what) {
    const std::string text = reader::LowerAscii(page);
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(Report, NamesStayInsideTheirData) {
    pictures::ReportRow hostile;
    // A file whose name is not UTF-8: the table shows it repaired, the link
    // names its bytes.
    hostile.file = "</SCRIPT><!--<script>\xEF\xBF\xBD.csv";
    hostile.page = pictures::ReportPagePath("out/report.html", "</SCRIPT><!--<script>\xFF.csv");
    hostile.symbol = "</script>";
    hostile.name = "<&\"";
    hostile.bars = 3;
    hostile.lastTime = {20250102, -1};
    hostile.stroke = pictures::ReportVertex{{20250101, -1}, VertexKind::Top, 3.08f};
    pictures::ReportRow empty;
    empty.file = "sh/lday/sh600001.day";
    empty.symbol = "sh600001";
    pictures::ReportHeading heading;
    heading.folder = "/data/</script>";
    heading.files = 3;
    heading.failed = 1;
    heading.notRead = {{"<!--</script>.csv", true, "/data/<!--</script>.csv:2: the date is bad"}};
    std::string page;
    pictures::WriteReport({hostile, empty}, heading, pictures::LightTheme(), page);
    // The data's script element and the script's own, each opened and closed once.
    EXPECT_EQ(CountFolded(page, "<script"), 2u);
    EXPECT_EQ(CountFolded(page, "</script"), 2u);
    EXPECT_EQ(CountFolded(page, "<!--"), 0u);
    EXPECT_NE(page.find("\"report_files/%3C/SCRIPT%3E%3C%21--%3Cscript%3E%FF.csv.html\""),
              std::string::npos);
}

}  // namespace
}  // namespace swingkit::test

// A scan as one self-contained HTML page: a table of the charts read, one
// row per file, showing either each level's last vertex or its last zone,
// sorted by a click on a column and filtered by period, by the kinds of the
// last vertices, by how recently a level turned, by where the last close
// stands against each level's zone and how the zone was left, by text and
// by whether a row's last bar is the latest of its period and finished
// (only those, at first), and below it, within the window, the interactive
// page of the chart of the selected row (a click, or the up and down
// arrows), shown in a frame from the file the scan wrote for it next to the
// report. The files skipped or failed are listed with their reasons. The
// rows are data in the page and the script draws only those in view, so the
// page opens quickly with tens of thousands of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <swingkit/swingkit.h>

#include "pictures/page.h"
#include "pictures/theme.h"
#include "reader/chart.h"

namespace swingkit::pictures {

// The last vertex of one level of a chart.
struct ReportVertex {
    reader::BarTime time;
    VertexKind kind;
    float price;
};

// The last zone of one level of a chart (the scan's), and where the last
// close stands against it.
struct ReportZone {
    float top, bottom;
    reader::BarTime firstTime;
    ZoneExit exit;
    ZonePlace place;  // None for a close that is not a number
};

struct ReportRow {
    std::string file;  // from the scanned folder, '/' between names
    std::string symbol;
    std::string name;  // empty when the file names none
    reader::Period period = reader::Period::Day;
    int32_t bars = 0;
    reader::BarTime lastTime{0, -1};
    std::optional<ReportVertex> stroke, segment;
    // How many bars before the last bar each level last turned (the kind of
    // its last known vertex changed); none while it has no known vertex.
    std::optional<int32_t> strokeTurn, segmentTurn;
    // The scan's `latest` and `last_complete`.
    bool latest = false, lastComplete = false;
    // The scan's zone columns; none where the level has no zone.
    std::optional<ReportZone> strokeZone, segmentZone;
    std::string page;  // the chart's page from the report's folder; empty for none
};

// A file the scan did not read, and why.
struct ReportFileNotRead {
    std::string file;     // from the scanned folder
    bool failed = false;  // else skipped
    std::string reason;
};

struct ReportHeading {
    std::string folder;  // as it was given to the scan
    std::size_t files = 0, skipped = 0, failed = 0;
    std::vector<ReportFileNotRead> notRead;  // the files skipped and failed, in the scan's order
    int pageWidth = 0, pageHeight = 0;       // of the pages in the frame
};

// The size of the chart pages in a report's frame: with the table above
// them, both fit a 1366x768 screen.
inline constexpr int kReportPageWidth = 1320, kReportPageHeight = 360;

// Appends the report page of `rows` to `out`. Every text is escaped for
// where it goes; texts must be valid UTF-8 (a file name that is not has had
// its invalid bytes replaced by the caller).
void WriteReport(const std::vector<ReportRow>& rows, const ReportHeading& heading,
                 const Theme& theme, std::string& out);

// The folder of the report at `reportPath` that holds its charts' pages:
// "<report's name without extension>_files", from the report's folder.
std::string ReportFilesFolder(const std::string& reportPath);

// Where the report at `reportPath` keeps the page of the chart file at
// `relative`: "<ReportFilesFolder>/<relative>.html", as a path from the
// report's folder.
std::string ReportPagePath(const std::string& reportPath, const std::string& relative);

// The script and the style that every chart page of a report shares, by
// their names in ReportFilesFolder: the text of PageScript and PageStyle.
inline constexpr const char kReportPageScript[] = "chart_page.js";
inline constexpr const char kReportPageStyle[] = "chart_page.css";

// How the page of the chart file at `relative` is written for a report:
// with the shared script and style (by URLs from the page's own folder)
// and only the bars of its opening window.
PageOptions ReportPageOptions(const std::string& relative);

// A relative path as a URL path: each byte outside letters, digits,
// "-._~/" written as %XX, so that any file name, '#', '?' and '%' included,
// names its file.
std::string PathUrl(std::string_view path);

}  // namespace swingkit::pictures

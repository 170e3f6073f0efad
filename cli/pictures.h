// Chart pictures for the command line: the format from the output's name,
// and the pictures a scan writes beside its table.
#pragma once

#include <string>
#include <vector>

#include "pictures/page.h"
#include "pictures/report.h"
#include "pictures/svg.h"
#include "reader/chart.h"
#include "scan/scan.h"

namespace swingkit::cli {

enum class PictureFormat { Svg, Html };

// The format a picture's file name asks for: .svg or .html (any case).
// Returns false for any other name.
bool PictureFormatOf(const std::string& path, PictureFormat& format);

// The picture of a chart with its lines computed on every bar. Returns false
// with `error` = "NAME: no bars to draw" when the chart has no bars; `name`
// stands for the chart in messages.
bool DrawChart(const std::string& name, const reader::Chart& chart,
               const pictures::PictureOptions& options, PictureFormat format, std::string& picture,
               std::string& error, const pictures::PageOptions& page = {});

// Writes `text` to `path` as WriteOutput does, creating its folders first.
// Returns false with `error` = "PATH: ..." when it cannot.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

// Where a scan puts the picture of the chart file at `relative` (a path from
// the scanned folder): the same path under `folder`, with ".svg" appended,
// so that sh600000.day and sh600000.lc5 in one folder keep apart.
std::string ScanChartPath(const std::string& folder, const std::string& relative);

// Where a scan puts the page of the chart file at `relative` for the report
// at `report`: pictures::ReportPagePath under the report's folder.
std::string ScanPagePath(const std::string& report, const std::string& relative);

// Where the report at `report` keeps the file `name` that its pages share
// (pictures::kReportPageScript, kReportPageStyle).
std::string ScanSharedPath(const std::string& report, const std::string& name);

// The scan's hook that draws each chart it reads: its SVG into
// `chartsFolder` (at ScanChartPath) with `options` and its page beside the
// report at `reportPath` (at ScanPagePath) with `pageOptions`, as the
// report's pages are written (pictures::ReportPageOptions), each when its
// folder or path is not empty.
scan::ChartHook ScanPictures(const std::string& chartsFolder, const std::string& reportPath,
                             const pictures::PictureOptions& options,
                             const pictures::PictureOptions& pageOptions);

// The report's rows of the files a scan read, in the scan's order, with the
// page of each chart that has bars.
std::vector<pictures::ReportRow> ReportRows(const std::vector<scan::ScanRow>& rows,
                                            const std::string& report);

}  // namespace swingkit::cli

// Chart pictures for the command line: the format from the output's name,
// and the pictures a scan writes beside its table.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cli/files.h"
#include "pictures/page.h"
#include "pictures/report.h"
#include "pictures/svg.h"
#include "reader/chart.h"
#include "scan/scan.h"

namespace swingkit::cli {

enum class PictureFormat { Svg, Html };

// The format a picture's file name asks for: .svg or .html (any case).
// Returns false for any other name.
bool PictureFormatOf(const std::filesystem::path& path, PictureFormat& format);

// The picture of a chart with its lines computed on every bar (a page as
// `page` asks). Returns false with `error` = "NAME: no bars to draw" when
// the chart has no bars; `name` stands for the chart in messages.
bool DrawChart(const std::string& name, const reader::Chart& chart,
               const pictures::PictureOptions& options, PictureFormat format, std::string& picture,
               std::string& error, const pictures::PageOptions& page = {});

// The pictures of a scan, each set one output: the SVG of every chart read
// in the charts folder (at its path under the scanned folder with ".svg"
// appended, so that sh600000.day and sh600000.lc5 keep apart), and the
// report page with the page of every chart in the report's pages folder
// ("REPORT_files/N/<path>.html", N a number of this run, so that the page
// never shows another run's charts) and the script and style they share
// (pictures::ReportPageOptions). Each set replaces the one before whole,
// once complete; until then a stop leaves the old one as it was.
class ScanPictures {
public:
    // Starts the sets asked for (a folder or report not empty), the
    // pictures drawn with `options` and the pages with `pageOptions`: false
    // with `error` when one cannot be written, such as a charts folder
    // holding files that no scan wrote.
    bool Begin(const std::filesystem::path& chartsFolder, const std::filesystem::path& report,
               const pictures::PictureOptions& options, const pictures::PictureOptions& pageOptions,
               std::string& error);

    // The scan's hook: draws and writes the chart's pictures, on the scan's
    // threads; false with `error` naming the picture that was not written.
    scan::ChartHook Hook();

    // Puts the charts folder in place (when one was asked for).
    bool FinishCharts(std::string& error);

    // Writes the report page of the scan's rows, with its pages folder
    // (when a report was asked for).
    bool FinishReport(const std::vector<scan::ScanRow>& rows, pictures::ReportHeading heading,
                      std::string& error);

private:
    bool Draw(const scan::ChartFile& file, const reader::Chart& chart, std::string& error);

    std::filesystem::path charts_, report_;
    pictures::PictureOptions options_, pageOptions_;
    FolderOutput chartsOutput_, pagesOutput_;
    std::mutex mutex_;
    std::set<std::string> pages_;  // the files whose page was written, under mutex_
};

// The report's pages folder of the report at `report`: "REPORT_files" beside it.
std::filesystem::path ReportPagesFolder(const std::filesystem::path& report);

// Whether --charts may replace the folder at `folder`: it does not exist, or
// holds nothing but folders and .svg files (what a scan writes there).
// Returns false with `error` naming what else it holds.
bool MayReplaceChartsFolder(const std::filesystem::path& folder, std::string& error);

// The report's rows of the files a scan read, in the scan's order, with the
// page of each chart in `pages` (its file) in the pages folder's run `run`.
std::vector<pictures::ReportRow> ReportRows(const std::vector<scan::ScanRow>& rows,
                                            const std::filesystem::path& report,
                                            const std::string& run,
                                            const std::set<std::string>& pages);

}  // namespace swingkit::cli

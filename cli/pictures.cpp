/*
 * Draws charts as SVG or HTML, singly or for a whole scan, and writes the scan's report with links
 * to its chart pages. For a scan, ScanPictures::Begin opens the outputs, the function from Hook
 * draws each chart it is given, and FinishCharts and FinishReport then put the results in place.
 * Draw notes in pages_ which pages were written, and ReportRows links just those. An empty charts
 * or report path means that output was not asked for, and its steps succeed without doing
 * anything.
 */
#include "cli/pictures.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "pictures/frame.h"
#include "pictures/page.h"
#include "reader/ascii.h"
#include "reader/utf8.h"

namespace swingkit::cli {
namespace fs = std::filesystem;

// Case does not matter, so "A.SVG" is an SVG. For any other extension `format` is left as it was.
bool PictureFormatOf(const fs::path& path, PictureFormat& format) {
    const std::string extension = reader::LowerAscii(reader::Utf8FromPath(path.extension()));
    if (extension == ".svg") {
        format = PictureFormat::Svg;
        return true;
    }
    if (extension == ".html" || extension == ".htm") {
        format = PictureFormat::Html;
        return true;
    }
    return false;
}

bool DrawChart(const std::string& name, const reader::Chart& chart,
               const pictures::PictureOptions& options, PictureFormat format, std::string& picture,
               std::string& error, const pictures::PageOptions& page) {
    // Checked first because the message below computes size() - 1, which would wrap around for an
    // empty chart.
    if (chart.high.empty()) {
        error = name + ": no bars to draw";
        return false;
    }
    // Bars count from 0: with 100 bars, 99 is accepted and 100 refused. A negative `first` skips
    // the check, so the cast sees no negative number.
    if (options.first >= 0 && static_cast<std::size_t>(options.first) >= chart.high.size()) {
        error = name + ": --first " + std::to_string(options.first) +
                " is past the chart's last bar, " + std::to_string(chart.high.size() - 1);
        return false;
    }
    pictures::ChartLines lines;
    pictures::ComputeLines(chart, lines);
    if (format == PictureFormat::Html) {
        pictures::WriteHtml(chart, lines, options, page, picture);
    } else {
        pictures::WriteSvg(chart, lines, options, false, picture);
    }
    return true;
}

// The folder lies beside the report, and its name is derived from the report's path.
fs::path ReportPagesFolder(const fs::path& report) {
    return report.parent_path() /
           reader::PathFromUtf8(pictures::ReportFilesFolder(PathText(report)));
}

namespace {

// A path under the scanned folder with an extension appended.
fs::path Appended(const fs::path& under, const char* extension) {
    // Appends to the whole name instead of replacing the extension: sh600000.day and sh600000.lc1
    // become sh600000.day.svg and sh600000.lc1.svg and do not overwrite each other.
    fs::path path = under;
    path += extension;
    return path;
}

// What a scan writes into a charts folder: folders, .svg files, and the
// hidden temporary files of an earlier version's writes.
bool FindForeign(const fs::path& folder, fs::path& foreign) {
    // Searches depth first and stops at the first entry that does not belong, leaving its path in
    // `foreign`. Empty folders pass.
    std::error_code ec;
    for (fs::directory_iterator it(OpenablePath(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        // Rebuilt on the folder as it was given, so that a message does not show the form made for
        // opening it.
        const fs::path path = folder / it->path().filename();
        // Links are not followed: a link counts as foreign even when it leads to a folder or an
        // .svg file.
        const fs::file_status status = fs::symlink_status(it->path(), ec);
        const std::string name = reader::LowerAscii(reader::Utf8FromPath(path.filename()));
        const auto endsWith = [&name](const char* ending) {
            const std::string e = ending;
            // The name must be longer than the ending, so a file called just ".svg" is foreign.
            return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
        };
        if (fs::is_directory(status)) {
            if (FindForeign(path, foreign)) return true;
        } else if (!fs::is_regular_file(status) ||
                   !(endsWith(".svg") || (name[0] == '.' && endsWith(".tmp")))) {
            foreign = path;
            return true;
        }
    }
    // A folder that cannot be read to its end counts as foreign, since what it holds is unknown.
    if (ec) {
        foreign = folder;
        return true;
    }
    return false;
}

}  // namespace

// A missing folder or one without foreign entries may be replaced. A plain file at this path is
// refused, because it cannot be listed as a folder.
bool MayReplaceChartsFolder(const fs::path& folder, std::string& error) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(OpenablePath(folder), ec))) return true;
    fs::path foreign;
    if (!FindForeign(folder, foreign)) return true;
    error = PathText(folder) + ": holds " + PathText(foreign) +
            ", which no --charts wrote; --charts replaces its folder whole, so give a new folder, "
            "an empty one or one that --charts wrote";
    return false;
}

bool ScanPictures::Begin(const fs::path& chartsFolder, const fs::path& report,
                         const pictures::PictureOptions& options,
                         const pictures::PictureOptions& pageOptions, std::string& error) {
    charts_ = chartsFolder;
    report_ = report;
    options_ = options;
    pageOptions_ = pageOptions;
    // The check comes before the output is begun, so a folder with other files in it is refused
    // first.
    if (!charts_.empty() &&
        !(MayReplaceChartsFolder(charts_, error) && chartsOutput_.Begin(charts_, error))) {
        return false;
    }
    return report_.empty() || pagesOutput_.Begin(ReportPagesFolder(report_), error);
}

// Returns false when either the picture or the page failed. `error` then tells of the picture if
// that failed, else of the page.
bool ScanPictures::Draw(const scan::ChartFile& file, const reader::Chart& chart,
                        std::string& error) {
    const std::string name = PathText(file.path);
    std::string text;
    bool drawn = true;
    if (!charts_.empty()) {
        drawn = DrawChart(name, chart, options_, PictureFormat::Svg, text, error) &&
                chartsOutput_.Write(Appended(file.under, ".svg"), text, error);
    }
    if (report_.empty()) return drawn;
    // The page is still written when the picture was not.
    std::string pageError;
    // The same string held the SVG text.
    text.clear();
    if (!(DrawChart(name, chart, pageOptions_, PictureFormat::Html, text, pageError,
                    pictures::ReportPageOptions(file.relative)) &&
          pagesOutput_.Write(Appended(file.under, ".html"), text, pageError))) {
        if (drawn) error = pageError;
        return false;
    }
    // Only the insertion is locked, so threads do not wait for each other's drawing. A page is
    // listed once it has been written, even when the picture failed.
    const std::lock_guard<std::mutex> lock(mutex_);
    pages_.insert(file.relative);
    return drawn;
}

// The function holds `this`, so the object must stay in place for as long as the scan may call it.
scan::ChartHook ScanPictures::Hook() {
    return [this](const scan::ChartFile& file, const reader::Chart& chart, std::string& error) {
        return Draw(file, chart, error);
    };
}

bool ScanPictures::FinishCharts(std::string& error) {
    return charts_.empty() || chartsOutput_.Commit(error);
}

// The order matters: the shared files go in before the commit, the commit yields the `run` that
// the report's links contain, and the report is written after it. Other numbered folders are
// removed last, so a report that could not be written returns before they are touched.
bool ScanPictures::FinishReport(const std::vector<scan::ScanRow>& rows,
                                pictures::ReportHeading heading, std::string& error) {
    if (report_.empty()) return true;
    // The script and style the chart pages share, beside them.
    const std::pair<const char*, std::string> shared[] = {
        {pictures::kReportPageScript, pictures::PageScript()},
        {pictures::kReportPageStyle, pictures::PageStyle()}};
    for (const auto& [name, text] : shared) {
        if (!pagesOutput_.Write(name, text, error)) return false;
    }
    std::string run;
    if (!pagesOutput_.CommitNumbered(run, error)) return false;
    std::string page;
    // The theme comes from the picture options, so Begin must be given one there even when only a
    // report is wanted.
    pictures::WriteReport(ReportRows(rows, report_, run, pages_), heading, *options_.theme, page);
    if (!WriteOutput(report_, page, error, &pagesOutput_)) return false;
    pagesOutput_.RemoveOtherNumbered();
    return true;
}

namespace {

std::optional<pictures::ReportVertex> ReportVertexOf(const std::optional<scan::TimedVertex>& v) {
    if (!v) return std::nullopt;
    return pictures::ReportVertex{v->time, v->kind, v->price};
}

std::optional<pictures::ReportZone> ReportZoneOf(const std::optional<scan::LastZone>& z) {
    if (!z) return std::nullopt;
    return pictures::ReportZone{z->zone.top, z->zone.bottom, z->firstTime, z->zone.exit, z->place};
}

// Counted back from the last bar: with 100 bars, a turn at bar 99 gives 0 and one at bar 95 gives
// 4.
std::optional<int32_t> BarsAgo(const std::optional<scan::Turn>& turn, int32_t bars) {
    if (!turn) return std::nullopt;
    return bars - 1 - turn->bar;
}

}  // namespace

std::vector<pictures::ReportRow> ReportRows(const std::vector<scan::ScanRow>& rows,
                                            const fs::path& report, const std::string& run,
                                            const std::set<std::string>& pages) {
    std::vector<pictures::ReportRow> out;
    for (const scan::ScanRow& r : rows) {
        // Files that were not read get no row, so the result can be shorter than `rows`.
        if (r.outcome != scan::Outcome::Read) continue;
        pictures::ReportRow row;
        row.file = reader::ValidUtf8(r.file);
        row.symbol = r.symbol;
        row.name = r.name;
        row.period = r.period;
        row.bars = r.bars;
        row.lastTime = r.lastTime;
        row.stroke = ReportVertexOf(r.lastStroke);
        row.segment = ReportVertexOf(r.lastSegment);
        row.strokeTurn = BarsAgo(r.strokeTurn, r.bars);
        row.segmentTurn = BarsAgo(r.segmentTurn, r.bars);
        row.latest = r.latest;
        row.lastComplete = r.lastComplete;
        row.strokeZone = ReportZoneOf(r.strokeZone);
        row.segmentZone = ReportZoneOf(r.segmentZone);
        // Looked up by the name as the scan gave it, not by the valid UTF-8 copy in row.file,
        // because Draw stored the unconverted name. A file without a page gets no link.
        if (pages.count(r.file) != 0) {
            row.page = pictures::ReportPagePath(PathText(report), run + "/" + r.file);
        }
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace swingkit::cli

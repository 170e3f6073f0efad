#include "cli/pictures.h"

#include <filesystem>
#include <system_error>

#include "cli/files.h"
#include "cli/names.h"
#include "pictures/frame.h"
#include "pictures/page.h"
#include "reader/ascii.h"
#include "reader/utf8.h"

namespace swingkit::cli {
namespace fs = std::filesystem;

bool PictureFormatOf(const std::string& path, PictureFormat& format) {
    const std::string extension =
        reader::LowerAscii(reader::Utf8FromPath(reader::PathFromUtf8(path).extension()));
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
    if (chart.high.empty()) {
        error = name + ": no bars to draw";
        return false;
    }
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

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    const fs::path parent = reader::PathFromUtf8(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            error = reader::Utf8FromPath(parent) + ": cannot make the folder: " + ec.message();
            return false;
        }
    }
    return WriteOutput(path, text, error);
}

std::string ScanChartPath(const std::string& folder, const std::string& relative) {
    const fs::path path = reader::PathFromUtf8(folder) / reader::PathFromUtf8(relative + ".svg");
    return reader::Utf8FromPath(path);
}

scan::ChartHook ScanPictures(const std::string& chartsFolder, const std::string& reportPath,
                             const pictures::PictureOptions& options,
                             const pictures::PictureOptions& pageOptions) {
    return [chartsFolder, reportPath, options, pageOptions](
               const scan::ChartFile& file, const reader::Chart& chart, std::string& error) {
        std::string text;
        if (!chartsFolder.empty() &&
            !(DrawChart(file.path, chart, options, PictureFormat::Svg, text, error) &&
              WriteTextFile(ScanChartPath(chartsFolder, file.relative), text, error))) {
            return false;
        }
        text.clear();
        return reportPath.empty() ||
               (DrawChart(file.path, chart, pageOptions, PictureFormat::Html, text, error,
                          pictures::ReportPageOptions(file.relative)) &&
                WriteTextFile(ScanPagePath(reportPath, file.relative), text, error));
    };
}

std::string ScanSharedPath(const std::string& report, const std::string& name) {
    const fs::path folder = reader::PathFromUtf8(pictures::ReportFilesFolder(report));
    return reader::Utf8FromPath(reader::PathFromUtf8(report).parent_path() / folder /
                                reader::PathFromUtf8(name));
}

std::string ScanPagePath(const std::string& report, const std::string& relative) {
    const fs::path page = reader::PathFromUtf8(pictures::ReportPagePath(report, relative));
    return reader::Utf8FromPath(reader::PathFromUtf8(report).parent_path() / page);
}

namespace {

std::optional<pictures::ReportVertex> ReportVertexOf(const std::optional<scan::TimedVertex>& v) {
    if (!v) return std::nullopt;
    return pictures::ReportVertex{v->time, v->kind, v->price};
}

std::optional<int32_t> BarsAgo(const std::optional<scan::Turn>& turn, int32_t bars) {
    if (!turn) return std::nullopt;
    return bars - 1 - turn->bar;
}

}  // namespace

std::vector<pictures::ReportRow> ReportRows(const std::vector<scan::ScanRow>& rows,
                                            const std::string& report) {
    std::vector<pictures::ReportRow> out;
    for (const scan::ScanRow& r : rows) {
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
        if (r.bars > 0) row.page = pictures::ReportPagePath(report, r.file);
        out.push_back(std::move(row));
    }
    return out;
}

}  // namespace swingkit::cli

/*
 * Finds the chart files under a folder, reads and summarises them on several threads, and prints
 * the summaries as CSV. ScanFiles starts workers that claim files through a shared atomic index;
 * each reads a chart, has it summarised and then writes the pictures asked for. Results go into a
 * vector indexed like the input, so their order follows the file list and not the threads' timing.
 * Meanwhile the calling thread polls a second atomic counter to report progress.
 */
#include "cli/scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "chart/report.h"

#include "cli/charts.h"
#include "cli/vertices.h"

namespace swingkit::cli {
namespace fs = std::filesystem;

std::vector<ChartFile> ListChartFiles(const std::string& folder) {
    std::vector<ChartFile> files;
    const fs::path root(folder);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    // Errors come back in ec instead of as exceptions: a folder that cannot be opened gives an
    // empty list, and a failure while advancing ends the walk with the files found so far.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && reader::IsChartFileName(it->path().filename().string())) {
            // Under the root "data", the file "data/a/b.day" gets the relative name "a/b.day".
            files.push_back({it->path().string(), it->path().lexically_relative(root).generic_string()});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const ChartFile& a, const ChartFile& b) { return a.relative < b.relative; });
    return files;
}

ScanRow SummariseChart(const std::string& file, const reader::Chart& chart) {
    ScanRow row;
    row.file = file;
    row.symbol = chart.symbol;
    row.period = chart.period;
    row.bars = static_cast<int32_t>(chart.high.size());
    if (chart.time.empty()) {
        row.ok = true;
        return row;
    }
    row.lastTime = chart.time.back();
    std::vector<VertexRow> vertices;
    FindVertices(chart, vertices);
    // FindVertices lists each level in ascending bar order, so every assignment replaces an
    // earlier vertex and the last one of each level remains. A level without vertices leaves its
    // optional empty.
    for (const VertexRow& v : vertices) {
        const LastVertex last{v.bar, chart.time[static_cast<std::size_t>(v.bar)], v.kind, v.price};
        (v.level == Level::Stroke ? row.lastStroke : row.lastSegment) = last;
    }
    row.ok = true;
    return row;
}

namespace {

// The pictures of a scanned chart: its SVG for the charts folder, its page
// for the report; a chart without bars has none.
void WritePictures(const ChartFile& file, reader::Chart& chart, const ScanOptions& options, ScanRow& row) {
    if (chart.high.empty()) return;
    // A symbol from a file name that is not UTF-8 is drawn with U+FFFD.
    chart.symbol = chart::ValidUtf8(chart.symbol);
    std::string picture, error;
    bool written = true;
    if (!options.chartsFolder.empty()) {
        written = DrawChart(file.path, chart, options.picture, PictureFormat::Svg, picture, error) &&
                  WriteTextFile(ScanChartPath(options.chartsFolder, file.relative), picture, error);
    }
    // A failed SVG skips the page too, so the error reported is that of the first failure.
    if (written && !options.reportPath.empty()) {
        picture.clear();
        written = DrawChart(file.path, chart, options.picture, PictureFormat::Html, picture, error) &&
                  WriteTextFile(ScanPagePath(options.reportPath, file.relative), picture, error);
    }
    if (!written) {
        // The summary fields stay filled, but clearing ok keeps the row out of the CSV.
        row.ok = false;
        row.error = error;
    }
}

}  // namespace

std::vector<ScanRow> ScanFiles(const std::vector<ChartFile>& files, const ScanOptions& options,
                               const std::function<void(std::size_t done)>& progress) {
    // Sized before the threads start and never resized, so workers can write to different elements
    // without a lock.
    std::vector<ScanRow> rows(files.size());
    std::atomic<std::size_t> next{0}, done{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker; a worker stops when its
        // index is past the end.
        for (std::size_t i = next++; i < files.size(); i = next++) {
            reader::Chart chart;
            std::vector<std::string> warnings;
            std::string error;
            if (reader::ReadChartFile(files[i].path, options.read, chart, warnings, error)) {
                rows[i] = SummariseChart(files[i].relative, chart);
                if (rows[i].ok) WritePictures(files[i], chart, options, rows[i]);
            } else {
                rows[i].file = files[i].relative;
                rows[i].error = error;
            }
            rows[i].warnings = std::move(warnings);
            // Counted last, after the row is complete, and for failed files as well; otherwise the
            // polling loop below would never end.
            ++done;
        }
    };
    // At least one thread and no more than there are files: 8 jobs for 3 files start 3 threads,
    // and 0 jobs start 1.
    const auto jobs = static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>(options.jobs, files.size())));
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < jobs; ++k) workers.emplace_back(work);
    while (done.load() < files.size()) {
        progress(done.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (std::thread& t : workers) t.join();
    // After the joins every file is counted, so this last call reports the full number even if the
    // loop never saw it.
    progress(done.load());
    return rows;
}

namespace {

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

void WriteScanCsv(std::ostream& out, const std::vector<ScanRow>& rows) {
    out << "file,symbol,period,bars,last_time,last_stroke_time,last_stroke_kind,last_stroke_price,"
           "stroke_bars_since,last_segment_time,last_segment_kind,last_segment_price\n";
    for (const ScanRow& r : rows) {
        if (!r.ok) continue;
        out << CsvField(r.file) << ',' << CsvField(r.symbol) << ',' << reader::PeriodName(r.period) << ','
            << r.bars << ',' << (r.bars > 0 ? reader::FormatTime(r.lastTime) : "");
        if (r.lastStroke) {
            // The last field counts the bars after the vertex: with 100 bars and a vertex at bar
            // 97 it is 100 - 1 - 97 = 2.
            out << ',' << reader::FormatTime(r.lastStroke->time) << ',' << KindWord(r.lastStroke->kind) << ','
                << FormatPrice(r.lastStroke->price) << ',' << (r.bars - 1 - r.lastStroke->bar);
        } else {
            // One comma for each of the four stroke columns, so the segment columns stay under
            // their headings.
            out << ",,,,";
        }
        if (r.lastSegment) {
            out << ',' << reader::FormatTime(r.lastSegment->time) << ',' << KindWord(r.lastSegment->kind)
                << ',' << FormatPrice(r.lastSegment->price);
        } else {
            out << ",,,";
        }
        out << '\n';
    }
}

}  // namespace swingkit::cli

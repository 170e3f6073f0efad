// A scan of a data folder: every chart file under it, read and computed in
// parallel, one summary row per file in path order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "chart/svg.h"
#include "reader/chart_reader.h"

namespace swingkit::cli {

// The last vertex of one level.
struct LastVertex {
    int32_t bar;
    reader::BarTime time;
    VertexKind kind;
    float price;
};

// A chart file found under the scanned folder.
struct ChartFile {
    std::string path;      // to open, the folder's path included
    std::string relative;  // from the folder, with '/' between names
};

struct ScanRow {
    std::string file;  // relative to the scanned folder
    bool ok = false;
    std::string error;                  // when not ok
    std::vector<std::string> warnings;  // from the reader
    std::string symbol;
    reader::Period period = reader::Period::Day;
    int32_t bars = 0;
    reader::BarTime lastTime{0, -1};
    std::optional<LastVertex> lastStroke, lastSegment;
};

struct ScanOptions {
    unsigned jobs = 1;
    reader::ReadOptions read;
    // When not empty, the picture of every chart read goes into this folder
    // (at ScanChartPath); a picture that cannot be written fails its file.
    std::string chartsFolder;
    // When not empty, the page of every chart read goes beside the report
    // written here (at ScanPagePath); a page that cannot be written fails
    // its file.
    std::string reportPath;
    chart::PictureOptions picture;
};

// Every file under `folder` whose name the chart reader recognises, sorted
// by relative path, so that the order depends neither on the file system nor
// on how the folder was named.
std::vector<ChartFile> ListChartFiles(const std::string& folder);

// Reads and computes `files` on `options.jobs` threads; `progress` is called
// from the calling thread about ten times a second with the number of files
// done, and once at the end.
std::vector<ScanRow> ScanFiles(const std::vector<ChartFile>& files, const ScanOptions& options,
                               const std::function<void(std::size_t done)>& progress);

// One row of the scan's CSV for one file, from its chart; `file` names it
// in the row.
ScanRow SummariseChart(const std::string& file, const reader::Chart& chart);

// The header and one line per file that could be read, in the given order.
void WriteScanCsv(std::ostream& out, const std::vector<ScanRow>& rows);

}  // namespace swingkit::cli

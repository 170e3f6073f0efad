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

// A bar at which the kind of the last known vertex changed.
struct Turn {
    int32_t bar;
    reader::BarTime time;
};

// A chart file found under the scanned folder, or a file or folder under it
// that could not be listed or reached.
struct ChartFile {
    std::string path;      // to open, the folder's path included
    std::string relative;  // from the folder, with '/' between names
    std::string problem;   // when not empty: "PATH: why it cannot be read", and the file failed
};

// What became of one file of a scan.
enum class Outcome {
    Read,
    Skipped,  // not a chart the tool can interpret (a table without prices, a
              // daily file without a known price scale): named with the reason
    Failed,
};

struct ScanRow {
    std::string file;  // relative to the scanned folder
    Outcome outcome = Outcome::Failed;
    std::string message;                // why it failed or was skipped
    std::vector<std::string> warnings;  // from the reader
    std::string symbol;
    reader::Period period = reader::Period::Day;
    int32_t bars = 0;
    reader::BarTime lastTime{0, -1};
    std::optional<LastVertex> lastStroke, lastSegment;
    // The last bar at which the kind of the last vertex known (KnownStrokeKinds,
    // KnownSegmentKinds) changed; none while no vertex is known.
    std::optional<Turn> strokeTurn, segmentTurn;
};

struct ScanOptions {
    unsigned jobs = 1;
    reader::ReadOptions read;
    // When not empty, the picture of every chart read goes into this folder
    // (at ScanChartPath); a picture that cannot be written fails its file.
    std::string chartsFolder;
    chart::PictureOptions picture;
};

// Every file under `folder` whose name the chart reader recognises, sorted
// by relative path, so that the order depends neither on the file system nor
// on how the folder was named. Symlinks are followed, a folder reached twice
// (a link back up, two links to one folder) is listed once with a note in
// `notes`; a folder that cannot be listed, a link that leads nowhere and a
// chart file that is not a regular file are listed with their problem.
std::vector<ChartFile> ListChartFiles(const std::string& folder, std::vector<std::string>& notes);

// Reads and computes `files` on up to `options.jobs` threads (fewer when the
// system refuses one, with a note in `notes`); `progress` is called from the
// calling thread with the number of files done, whenever one more is done
// and at most about ten times a second, and once at the end. A file that
// runs out of memory fails with "not enough memory for PATH".
std::vector<ScanRow> ScanFiles(const std::vector<ChartFile>& files, const ScanOptions& options,
                               const std::function<void(std::size_t done)>& progress,
                               std::vector<std::string>& notes);

// True when the reader refuses the file at `path` as a table that is not a
// chart, such as a scan's own output. A scan skips such a file rather than
// failing it.
bool IsTableNotChart(const std::string& path);

// One row of the scan's CSV for one file, from its chart; `file` names it
// in the row.
ScanRow SummariseChart(const std::string& file, const reader::Chart& chart);

// The header and one line per file that was read, in the given order; names
// as CsvName writes them.
void WriteScanCsv(std::ostream& out, const std::vector<ScanRow>& rows);

}  // namespace swingkit::cli

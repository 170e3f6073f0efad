// A scan of a data folder: every chart file under it, read and computed in
// parallel, one summary row per file in path order. Over the formula core
// and the reader only: what a caller draws of each chart comes through a hook.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "reader/chart_reader.h"

namespace swingkit::scan {

// A vertex of one level with the time of its bar (a row's last vertices).
struct TimedVertex {
    int32_t bar;
    reader::BarTime time;
    VertexKind kind;
    float price;
};

// The last zone of one level of a chart: the last zone of its whole history,
// which is the one known on its last bar, and where the last close stands
// against it.
struct LastZone {
    Zone zone;
    reader::BarTime firstTime;
    ZonePlace place;  // None for a NaN close
};

// A bar at which the kind of the last known vertex changed.
struct Turn {
    int32_t bar;
    reader::BarTime time;
};

// A chart file found under the scanned folder, or a file or folder under it
// that could not be listed or reached.
struct ChartFile {
    std::filesystem::path path;   // to open, the folder's path included
    std::filesystem::path under;  // from the folder, as the system names it
    std::string relative;         // the same as text (Utf8FromPath), with '/' between names
    std::string problem;  // when not empty: "PATH: why it cannot be read", and the file failed
};

// What became of one file of a scan.
enum class Outcome {
    Read,
    Skipped,  // not a chart the tool can interpret (a table without prices, a
              // daily file without a known price scale, bars the period asked
              // for cannot be built from) or a file without bars: named with
              // the reason
    Failed,
};

struct ScanRow {
    std::string file;  // relative to the scanned folder
    Outcome outcome = Outcome::Failed;
    std::string message;                // why it failed or was skipped
    std::vector<std::string> warnings;  // from the reader
    std::string symbol;
    std::string name;  // the security's, from a text export's title; empty when none
    reader::Period period = reader::Period::Day;
    reader::Adjustment adjustment = reader::Adjustment::Unstated;
    int32_t bars = 0;
    reader::BarTime lastTime{0, -1};
    std::optional<TimedVertex> lastStroke, lastSegment;
    // The last bar at which the kind of the last vertex known (KnownStrokeKinds,
    // KnownSegmentKinds) changed; none while no vertex is known.
    std::optional<Turn> strokeTurn, segmentTurn;
    // As of when: whether the last bar is the latest last bar among the rows
    // of its period in the scan (ScanFiles sets it), and whether it finishes
    // its period (reader::FinishesPeriod, from the last bar of the file).
    bool latest = false, lastComplete = false;
    // Why the hook (ScanOptions::eachChart) failed for this file's chart;
    // empty when it did not. The row stays whatever the hook did.
    std::string hookError;
    // VertexZones over the stroke vertices; none while the level has no zone.
    std::optional<LastZone> strokeZone, segmentZone;
};

// What a caller does with each chart read (the tool's pictures): called on
// the scan's threads, at once, with the file and its chart, which has bars;
// false with `error` = "PATH: ..." is kept in the row (ScanRow::hookError),
// which stays as it is.
using ChartHook =
    std::function<bool(const ChartFile& file, const reader::Chart& chart, std::string& error)>;

struct ScanOptions {
    unsigned jobs = 1;
    reader::ReadOptions read;
    ChartHook eachChart;  // none when empty
    // What a caller requires of each chart read beyond the reader's checks
    // (Python: times that a timestamp holds), called as eachChart is, before
    // it: false with `error` = "PATH: ..." fails the file as a fault of the
    // reader's would. None when empty.
    ChartHook checkChart;
    // When not null and once it holds true (set by `progress`, say), no file
    // is begun any more: the scan returns when the files begun are done, and
    // the rows of those never begun hold their file name alone.
    const std::atomic<bool>* stop = nullptr;
};

// Every file under `folder` whose name the chart reader recognises, sorted
// by relative path, so that the order depends neither on the file system nor
// on how the folder was named. Symlinks are followed, a folder reached twice
// (a link back up, two links to one folder) is listed once with a note in
// `notes`; a folder that cannot be listed, a link that leads nowhere and a
// chart file that is not a regular file are listed with their problem.
std::vector<ChartFile> ListChartFiles(const std::filesystem::path& folder,
                                      std::vector<std::string>& notes);

// Reads and computes `files` on up to `options.jobs` threads (fewer when the
// system refuses one, with a note in `notes`); `progress` is called from the
// calling thread with the number of files done, whenever one more is done
// and at most about ten times a second, and once at the end. A file that
// runs out of memory fails with "not enough memory for PATH". Files are the
// file system's bytes; symbols are made valid UTF-8 (reader::ValidUtf8).
// The rows are marked latest or not (MarkLatest) once every file is done.
std::vector<ScanRow> ScanFiles(const std::vector<ChartFile>& files, const ScanOptions& options,
                               const std::function<void(std::size_t done)>& progress,
                               std::vector<std::string>& notes);

// True when the reader refuses the file at `path` as a table that is not a
// chart, such as a scan's own output. A scan skips such a file rather than
// failing it.
bool IsTableNotChart(const std::filesystem::path& path);

// The row of one file, from its chart; `file` names it in the row. Its last
// bar finishes its period: a chart built from a file's bars sets
// `lastComplete` from the file's last bar.
ScanRow SummariseChart(const std::string& file, const reader::Chart& chart);

// Sets each row's `latest`: a row read with bars whose last time is the
// latest among the rows of its period.
void MarkLatest(std::vector<ScanRow>& rows);

// One cell of the scan's table, as both the tool's CSV and the Python
// package's frame take it: empty, or a value of the column's type.
struct Cell {
    enum class Type { Text, Time, Count, Price, Kind };
    bool empty = true;
    std::string text;  // Text: a name, valid UTF-8 (names still to be made safe for CSV)
    reader::BarTime time{0, -1};
    int64_t count = 0;
    float price = 0;
    VertexKind kind = VertexKind::None;
};

struct Column {
    const char* name;
    Cell::Type type;
    // A Text column of a fixed set of words (a zone's exit, a close's place
    // against it): the words, in their order, none of them empty; null for
    // free text. The Python package makes such a column a categorical.
    const char* const* words = nullptr;
    int32_t wordCount = 0;
};

// The columns of the scan's table, in order.
const std::vector<Column>& TableColumns();

// The cells of `row` (a file that was read), one per column of TableColumns.
void TableCells(const ScanRow& row, std::vector<Cell>& cells);

}  // namespace swingkit::scan

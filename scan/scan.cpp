/*
 * Finds the chart files under a folder, reads them on several threads and reduces each to one row
 * of a table. ListChartFiles makes the list, in which an entry that cannot be used carries its
 * problem as text; ScanFiles lets worker threads turn each entry into the row of the same index,
 * through ScanFile and SummariseChart. Only when the threads have ended does MarkLatest compare
 * the rows with each other. TableColumns and TableCells then give a row's values by position, so
 * the two have to keep the same order.
 */
#include "scan/scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "reader/periods.h"
#include "reader/utf8.h"
#include "reader/words.h"
#include "scan/folders.h"

namespace swingkit::scan {
namespace fs = std::filesystem;

namespace {

// The walk of a data folder by hand, so that every error is seen: the
// recursive iterator of the standard library stops at its first.
class FolderWalk {
public:
    FolderWalk(std::vector<ChartFile>& files, std::vector<std::string>& notes)
        : files_(files), notes_(notes) {}

    // Lists one folder and hands its entries to Entry, which calls back here for subfolders.
    // `under` and `relative` are both the path below the data folder, one as the system's name and
    // one as UTF-8 joined with "/"; both are empty for the data folder itself. The identity check
    // ends the recursion when a link leads back to a folder above it. A folder whose identity is
    // unknown is still listed, so that the listing can give the reason.
    void Folder(const fs::path& path, const fs::path& under, const std::string& relative) {
        const std::string shown = reader::Utf8FromPath(path);
        FileId id;
        if (IdOf(path, id)) {
            const auto seen = visited_.emplace(id, shown);
            if (!seen.second) {
                notes_.push_back(shown + ": the same folder as " + seen.first->second +
                                 ", listed once");
                return;
            }
        }
        std::vector<fs::path> names;
        std::string reason;
        // A listing that broke off gets its entry with the problem, and the names it did return
        // are still walked below.
        if (!ListFolder(path, names, reason)) {
            files_.push_back({path, under, relative,
                              shown + ": cannot list the folder" +
                                  (names.empty() ? "" : " to its end") + ": " + reason});
        }
        // In the order of the names' text (UTF-8, or the bytes), on every system.
        std::vector<std::pair<std::string, fs::path>> entries;
        for (fs::path& name : names)
            entries.emplace_back(reader::Utf8FromPath(name), std::move(name));
        // The order also decides which of two paths to the same folder is walked and which is only
        // noted: the first one reached wins.
        std::sort(entries.begin(), entries.end());
        for (const auto& [text, name] : entries) Entry(name, text, path, under, relative);
    }

private:
    void Entry(const fs::path& name, const std::string& text, const fs::path& folder,
               const fs::path& folderUnder, const std::string& folderRelative) {
        const fs::path path = folder / name;
        const std::string shown = reader::Utf8FromPath(path);
        const fs::path under = folderUnder.empty() ? name : folderUnder / name;
        const std::string relative = folderRelative.empty() ? text : folderRelative + "/" + text;
        const bool chartName = reader::IsChartFileName(text);
        // By a path the system can open at any length (the entry's own
        // path is too long for Windows past MAX_PATH).
        const fs::path openable = OpenablePath(path);
        std::error_code linkError, error;
        // symlink_status looks at the link itself and status at what it leads to, so both are
        // needed to tell a dangling link from a missing file.
        const bool link = fs::is_symlink(fs::symlink_status(openable, linkError));
        const fs::file_status status = fs::status(openable, error);
        if (link && (error || !fs::exists(status))) {
            std::error_code targetError;
            const fs::path target = fs::read_symlink(openable, targetError);
            const std::string what =
                "a link that leads nowhere" +
                (targetError ? std::string() : " (to " + reader::Utf8FromPath(target) + ")") +
                (error && error != std::errc::no_such_file_or_directory ? ": " + error.message()
                                                                        : "");
            // A dangling link with a chart's name is a chart that cannot be
            // read; any other may have been a folder or nothing of ours.
            if (chartName) {
                files_.push_back({path, under, relative, shown + ": " + what});
            } else {
                notes_.push_back(shown + ": " + what + ", left out");
            }
            return;
        }
        if (error) {
            // It may be a folder as well as a file: named whatever its name.
            files_.push_back(
                {path, under, relative, shown + ": cannot reach it: " + error.message()});
            return;
        }
        // status follows links, so a link to a folder is walked too. This comes before the test of
        // the name: a folder named like a chart is still a folder.
        if (fs::is_directory(status)) {
            Folder(path, under, relative);
        } else if (chartName) {
            if (fs::is_regular_file(status)) {
                files_.push_back({openable, under, relative, ""});
            } else {
                // A pipe or a device under a chart's name is refused here without being opened,
                // since reading one could wait forever.
                files_.push_back(
                    {path, under, relative, shown + ": not a regular file, so not a chart file"});
            }
        }
    }

    std::vector<ChartFile>& files_;
    std::vector<std::string>& notes_;
    std::map<FileId, std::string> visited_;  // folder, and the path it was first listed at
};

}  // namespace

std::vector<ChartFile> ListChartFiles(const fs::path& folder, std::vector<std::string>& notes) {
    std::vector<ChartFile> files;
    FolderWalk(files, notes).Folder(folder, fs::path(), "");
    // Sorting each folder's names does not sort the whole paths: the walk lists "a/x" before
    // "a.b", because "a" sorts before "a.b", but as text "a.b" comes first, "." being below "/".
    std::stable_sort(files.begin(), files.end(), [](const ChartFile& a, const ChartFile& b) {
        return a.relative < b.relative;
    });
    return files;
}

namespace {

// The last bar whose known kind differs from the bar before's (0 before bar 0).
std::optional<Turn> LastTurn(const reader::Chart& chart, const std::vector<float>& kinds) {
    // Runs from the last bar down to bar 0 and stops there without wrapping the unsigned index.
    // Kinds 0, 0, 1, 1, 2, 2 give bar 4; kinds 1, 1 give bar 0, whose predecessor counts as 0; all
    // zeros give no turn.
    for (std::size_t t = kinds.size(); t-- > 0;) {
        if (kinds[t] != (t > 0 ? kinds[t - 1] : 0.0f))
            return Turn{static_cast<int32_t>(t), chart.time[t]};
    }
    return std::nullopt;
}

}  // namespace

// Runs the whole reader and keeps only its verdict. A file that is missing or damaged is refused
// with another fault than NotAChart, so it gives false just like a good chart.
bool IsTableNotChart(const fs::path& path) {
    reader::Chart chart;
    std::vector<std::string> warnings;
    reader::ReadError error;
    return !reader::ReadChartFile(path, {}, chart, warnings, error) &&
           error.fault == reader::ReadFault::NotAChart;
}

// The last vertex of kind other than None in `kinds`, if any.
std::optional<TimedVertex> LastOf(const reader::Chart& chart, const std::vector<float>& prices,
                                  const std::vector<VertexKind>& kinds) {
    // Prices, kinds and times share one index, the bar, so chart.time must be at least as long as
    // `kinds`.
    for (std::size_t i = kinds.size(); i-- > 0;) {
        if (kinds[i] != VertexKind::None) {
            return TimedVertex{static_cast<int32_t>(i), chart.time[i], kinds[i], prices[i]};
        }
    }
    return std::nullopt;
}

namespace {

// The last zone of each level of the stroke vertices, with the last close's
// place against it.
void LastZones(const reader::Chart& chart, const std::vector<float>& strokes, ScanRow& row) {
    const auto count = static_cast<int32_t>(strokes.size());
    // Each zone handed over replaces the one before it on its level, so the last stays; this
    // relies on VertexZones giving a level's zones in order of time. A level without zones leaves
    // its field empty. close.back() needs at least one bar, which SummariseChart has made sure of.
    VertexZones(count, strokes.data(), VertexLevels::All, [&](const Zone& zone) noexcept {
        std::optional<LastZone>& last =
            zone.level == VertexLevel::Stroke ? row.strokeZone : row.segmentZone;
        last = LastZone{zone, chart.time[static_cast<std::size_t>(zone.firstBar)],
                        PlaceAgainst(zone, chart.close.back())};
    });
}

}  // namespace

ScanRow SummariseChart(const std::string& file, const reader::Chart& chart) {
    ScanRow row;
    row.file = file;
    row.symbol = chart.symbol;
    row.name = chart.name;
    row.period = chart.period;
    row.adjustment = chart.adjustment;
    row.bars = static_cast<int32_t>(chart.high.size());
    row.outcome = Outcome::Read;
    // The chart alone cannot tell whether its last period is finished; ScanFile, which knows the
    // source's last bar, sets this again.
    row.lastComplete = true;
    // Everything below takes the first or last bar, so an empty chart ends here with its vertices,
    // zones and turns unset.
    if (chart.time.empty()) return row;
    row.lastTime = chart.time.back();
    const std::size_t size = chart.high.size();
    const auto count = static_cast<int32_t>(size);
    std::vector<float> strokes(size), segments(size);
    std::vector<VertexKind> strokeKinds(size), segmentKinds(size);
    StrokeVertices(count, strokes.data(), chart.high.data(), chart.low.data(), chart.close[0],
                   strokeKinds.data());
    SegmentVertices(count, segments.data(), strokes.data(), segmentKinds.data());
    row.lastStroke = LastOf(chart, strokes, strokeKinds);
    row.lastSegment = LastOf(chart, segments, segmentKinds);
    LastZones(chart, strokes, row);
    // From the next call on, this buffer holds kinds instead of vertex prices, so SegmentVertices,
    // LastOf and LastZones must have finished with `strokes` before it.
    std::vector<float>& kinds = strokes;  // no longer needed as vertices
    KnownStrokeKinds(count, kinds.data(), chart.high.data(), chart.low.data());
    row.strokeTurn = LastTurn(chart, kinds);
    KnownSegmentKinds(count, kinds.data(), chart.high.data(), chart.low.data(), chart.close[0]);
    row.segmentTurn = LastTurn(chart, kinds);
    return row;
}

namespace {

// One file of a scan, start to end; nothing is thrown out of it.
void ScanFile(const ChartFile& file, const ScanOptions& options, ScanRow& row) {
    row.file = file.relative;
    if (!file.problem.empty()) {
        row.message = file.problem;
        return;
    }
    // This runs on worker threads, where an exception that leaves the thread's function ends the
    // whole program. Lack of memory and other standard exceptions, those of the caller's hooks
    // included, therefore become the message of this one row.
    try {
        reader::Chart chart;
        std::vector<std::string> warnings;
        reader::ReadError error;
        reader::ReadSource source;
        const bool read =
            reader::ReadChartFile(file.path, options.read, chart, warnings, error, source);
        // What the caller requires of a chart fails the file as the reader would.
        if (read && options.checkChart && !options.checkChart(file, chart, row.message)) {
            if (row.message.empty())
                row.message = reader::Utf8FromPath(file.path) + ": the hook failed";
        } else if (read) {
            chart.symbol = reader::ValidUtf8(chart.symbol);
            // Replaces the whole row, so whatever is not taken from the chart (lastComplete,
            // hookError, warnings) has to be set after it.
            row = SummariseChart(file.relative, chart);
            // A built period's last bar is finished by the file's last bar.
            row.lastComplete =
                !source.last || reader::FinishesPeriod(*source.last, source.period, chart.period);
            // A hook that returns false leaves the row as read and only fills hookError, unlike
            // checkChart, whose refusal keeps the file from being summarised. Charts without bars
            // are not passed to it.
            if (options.eachChart && !chart.high.empty() &&
                !options.eachChart(file, chart, row.hookError) && row.hookError.empty()) {
                row.hookError = reader::Utf8FromPath(file.path) + ": the hook failed";
            }
        } else {
            // What the tool cannot interpret because of what it is, rather
            // than a damaged or unreadable chart.
            const bool notOurs = error.fault == reader::ReadFault::NotAChart ||
                                 error.fault == reader::ReadFault::NoPriceScale ||
                                 error.fault == reader::ReadFault::PeriodNotBuilt ||
                                 error.fault == reader::ReadFault::Empty;
            row.outcome = notOurs ? Outcome::Skipped : Outcome::Failed;
            row.message = error.message;
        }
        row.warnings = std::move(warnings);
    } catch (const std::bad_alloc&) {
        // Starts again from an empty row: when eachChart throws, the row is already summarised,
        // and its values must not stand beside the error.
        row = ScanRow();
        row.file = file.relative;
        row.message = "not enough memory for " + reader::Utf8FromPath(file.path);
    } catch (const std::exception& e) {
        row = ScanRow();
        row.file = file.relative;
        row.message = reader::Utf8FromPath(file.path) + ": " + e.what();
    }
}

}  // namespace

std::vector<ScanRow> ScanFiles(const std::vector<ChartFile>& files, const ScanOptions& options,
                               const std::function<void(std::size_t done)>& progress,
                               std::vector<std::string>& notes) {
    // All rows exist before a thread starts, and each worker writes only the row of the index it
    // took, so the rows need no lock.
    std::vector<ScanRow> rows(files.size());
    // After a stop, the rows of files never started still name their file.
    for (std::size_t i = 0; i < files.size(); ++i) rows[i].file = files[i].relative;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    std::size_t done = 0;  // under `mutex`
    const auto stopped = [&] { return options.stop != nullptr && options.stop->load(); };
    auto work = [&] {
        // next++ is atomic, so no two workers get the same file. A stop is looked at only between
        // files: one already begun is finished and counted.
        for (std::size_t i = next++; i < files.size() && !stopped(); i = next++) {
            ScanFile(files[i], options, rows[i]);
            const std::lock_guard<std::mutex> lock(mutex);
            if (++done == files.size()) allDone.notify_all();
        }
    };
    // At least one job and no more than there are files: 8 jobs for 3 files become 3, and 0 jobs
    // become 1.
    const auto jobs = static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>(options.jobs, files.size())));
    std::vector<std::thread> workers;
    workers.reserve(jobs);
    for (unsigned k = 0; k < jobs; ++k) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& e) {
            notes.push_back("started " + std::to_string(k) + " of " + std::to_string(jobs) +
                            " jobs: the system refused another thread (" + e.what() + ")");
            break;
        }
    }
    // Without a single thread the scan runs here, on the caller's thread; the loop below then
    // finds nothing to wait for, and progress is called once, at the end.
    if (workers.empty()) work();
    {
        // Woken by the last file, and ten times a second for the progress bar
        // (and a stop).
        std::unique_lock<std::mutex> lock(mutex);
        while (done < files.size() && !stopped()) {
            allDone.wait_for(lock, std::chrono::milliseconds(100),
                             [&] { return done == files.size(); });
            // The count is copied under the lock and reported without it, so that a slow progress
            // callback does not hold up workers that want to count a file.
            const std::size_t now = done;
            lock.unlock();
            progress(now);
            lock.lock();
        }
    }
    // After the joins no worker is left, so `done` can be read without the lock and MarkLatest
    // sees finished rows.
    for (std::thread& t : workers) t.join();
    progress(done);  // every file, unless stopped
    MarkLatest(rows);
    return rows;
}

void MarkLatest(std::vector<ScanRow>& rows) {
    std::map<reader::Period, reader::BarTime> latest;
    const auto counts = [](const ScanRow& r) { return r.outcome == Outcome::Read && r.bars > 0; };
    for (const ScanRow& r : rows) {
        if (!counts(r)) continue;
        // emplace leaves an existing entry alone, and `at` points to it either way; the next line
        // raises it to the later time. Of three rows of one period with last times 10, 12 and 12,
        // the second and third end up marked.
        const auto at = latest.emplace(r.period, r.lastTime).first;
        if (at->second < r.lastTime) at->second = r.lastTime;
    }
    // counts(r) is tested first, so the lookup finds only periods entered in the loop above, and
    // rows not read or without bars become false.
    for (ScanRow& r : rows) r.latest = counts(r) && latest[r.period] == r.lastTime;
}

// The order here is the order in which TableCells fills its cells, by position alone: a column
// added or moved here needs the same change there. The list is built once, and the reference stays
// valid for later calls.
const std::vector<Column>& TableColumns() {
    using T = Cell::Type;
    // The words of the zones' exits and places, without the place's empty
    // word for a close that is not a number.
    const char* const* const kExits = reader::kZoneExitWords;
    constexpr auto kExitCount = static_cast<int32_t>(std::size(reader::kZoneExitWords));
    const char* const* const kPlaces = reader::kZonePlaceWords + 1;
    constexpr auto kPlaceCount = static_cast<int32_t>(std::size(reader::kZonePlaceWords)) - 1;
    static const std::vector<Column> columns = {
        {"file", T::Text},
        {"symbol", T::Text},
        {"name", T::Text},
        {"period", T::Text},
        {"adjustment", T::Text},
        {"bars", T::Count},
        {"last_time", T::Time},
        {"last_stroke_time", T::Time},
        {"last_stroke_kind", T::Kind},
        {"last_stroke_price", T::Price},
        {"stroke_bars_since", T::Count},
        {"last_segment_time", T::Time},
        {"last_segment_kind", T::Kind},
        {"last_segment_price", T::Price},
        {"stroke_turn_time", T::Time},
        {"stroke_turn_bars_ago", T::Count},
        {"segment_turn_time", T::Time},
        {"segment_turn_bars_ago", T::Count},
        {"latest", T::Text},
        {"last_complete", T::Text},
        {"stroke_zone_top", T::Price},
        {"stroke_zone_bottom", T::Price},
        {"stroke_zone_first_time", T::Time},
        {"stroke_zone_exit", T::Text, kExits, kExitCount},
        {"stroke_zone_place", T::Text, kPlaces, kPlaceCount},
        {"segment_zone_top", T::Price},
        {"segment_zone_bottom", T::Price},
        {"segment_zone_first_time", T::Time},
        {"segment_zone_exit", T::Text, kExits, kExitCount},
        {"segment_zone_place", T::Text, kPlaces, kPlaceCount},
    };
    return columns;
}

void TableCells(const ScanRow& r, std::vector<Cell>& cells) {
    // Resets every cell, so a vector reused from row to row keeps nothing of the last one. `k` is
    // the next cell to fill, and each helper below moves it on by as many cells as it fills.
    cells.assign(TableColumns().size(), Cell());
    std::size_t k = 0;
    const auto text = [&](const std::string& value) {
        cells[k].empty = value.empty();
        cells[k++].text = value;
    };
    const auto time = [&](bool given, reader::BarTime value) {
        cells[k].empty = !given;
        cells[k++].time = value;
    };
    const auto count = [&](bool given, int64_t value) {
        cells[k].empty = !given;
        cells[k++].count = value;
    };
    // Fills three cells, time, kind and price, also when there is no vertex: they are then marked
    // empty, but still have to be passed for the later columns to stay in place.
    const auto vertex = [&](const std::optional<TimedVertex>& v) {
        time(v.has_value(), v ? v->time : reader::BarTime{0, -1});
        cells[k].empty = !v;
        cells[k++].kind = v ? v->kind : VertexKind::None;
        cells[k].empty = !v;
        cells[k++].price = v ? v->price : 0.0f;
    };
    // How many bars before the last bar a turn was, beside its time.
    const auto turn = [&](const std::optional<Turn>& t) {
        time(t.has_value(), t ? t->time : reader::BarTime{0, -1});
        // With 100 bars, a turn at bar 97 was 100 - 1 - 97 = 2 bars ago, and one at the last bar
        // 0.
        count(t.has_value(), t ? r.bars - 1 - t->bar : 0);
    };
    text(r.file);
    text(r.symbol);
    text(r.name);
    text(reader::PeriodName(r.period));
    text(reader::AdjustmentName(r.adjustment));
    count(true, r.bars);
    time(r.bars > 0, r.lastTime);
    vertex(r.lastStroke);
    count(r.lastStroke.has_value(), r.lastStroke ? r.bars - 1 - r.lastStroke->bar : 0);
    vertex(r.lastSegment);
    turn(r.strokeTurn);
    turn(r.segmentTurn);
    // A row without bars gets an empty cell rather than "no", since the question does not arise
    // for it.
    const auto yesNo = [&](bool value) { text(r.bars > 0 ? (value ? "yes" : "no") : ""); };
    yesNo(r.latest);
    yesNo(r.lastComplete);
    const auto price = [&](bool given, float value) {
        cells[k].empty = !given;
        cells[k++].price = value;
    };
    for (const std::optional<LastZone>* zone : {&r.strokeZone, &r.segmentZone}) {
        const LastZone z =
            zone->value_or(LastZone{Zone{}, reader::BarTime{0, -1}, ZonePlace::None});
        const bool given = zone->has_value();
        price(given, z.zone.top);
        price(given, z.zone.bottom);
        time(given, z.firstTime);
        // The exit needs the test of `given`, because its value 0 has a word, "open", which a
        // missing zone must not show. The place needs none: a missing zone has ZonePlace::None,
        // which gives no word.
        text(given ? reader::ZoneExitWord(static_cast<int32_t>(z.zone.exit)) : "");
        text(reader::ZonePlaceWord(static_cast<int32_t>(z.place)));
    }
}

}  // namespace swingkit::scan

// swingkit scan: every chart file under a folder, a summary row each, with
// the pictures and the report page when asked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/files.h"
#include "cli/pictures.h"
#include "cli/progress.h"
#include "cli/scan_csv.h"
#include "pictures/page.h"
#include "pictures/report.h"
#include "pictures/theme.h"
#include "reader/utf8.h"

namespace swingkit::cli {

namespace {

// Upper end of --jobs; its lower end is 1, which leaves 0 in ScanArgs::jobs to mean that the
// option was not given.
constexpr unsigned kMaxJobs = 512;

struct ScanArgs {
    std::string folder;
    std::string output;
    unsigned jobs = 0;
    reader::ReadOptions read;
    std::string charts;
    bool strict = false;
    std::string report;
    int32_t last = 250;
    std::string theme = "dark";
};

// The name of a page: .html or .htm, and not a folder.
CLI::Validator PageName() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // Left unset until PictureFormatOf succeeds, so the test below must call that first
            // and compare the format second.
            PictureFormat format;
            if (!PictureFormatOf(value, format) || format != PictureFormat::Html) {
                return "must be a page's name, ending in .html (got '" + value + "')";
            }
            return NotAFolder()(value);
        },
        "");
}

// Checks that the output is not one of the charts, scans, prints the messages, then writes the
// table and, when asked, the report. A failed write does not stop the later ones: it is remembered
// in `written` and turns the exit code to 1.
int RunScan(const ScanArgs& args) {
    std::vector<std::string> notes;
    std::vector<scan::ChartFile> files = scan::ListChartFiles(args.folder, notes);
    // The output may lie inside the scanned folder and so be listed as an input. Files are
    // compared by their ids, so that two spellings of one path still match. If the output yields
    // no id, the list is left as it is.
    if (IsFileOutput(args.output)) {
        FileId output;
        if (IdOf(args.output, output)) {
            for (auto f = files.begin(); f != files.end(); ++f) {
                FileId id;
                // Entries that already carry a problem, or whose id cannot be had, cannot be
                // matched and stay in the list.
                if (!f->problem.empty() || !IdOf(f->path, id) || !(id == output)) continue;
                // An earlier table of this scan is replaced; a chart is not.
                if (!scan::IsTableNotChart(f->path)) {
                    Error(args.output + ": is the chart file " + f->path +
                          " of the scan; writing the output there would destroy it");
                    return 1;
                }
                // The erase invalidates `f` and the loop's position, so the break must follow at
                // once.
                files.erase(f);
                break;
            }
        }
    }
    scan::ScanOptions options;
    // hardware_concurrency() may return 0 when the number of cores is unknown; the max keeps at
    // least one thread.
    options.jobs = args.jobs > 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());
    options.read = args.read;
    pictures::PictureOptions picture;
    picture.last = args.last;
    picture.theme = pictures::FindTheme(args.theme);
    // The report's pages fit its frame.
    pictures::PictureOptions pageOptions = picture;
    // Set on the copy only, so the pictures for --charts keep the size that PictureOptions starts
    // with, while the theme and the number of last bars are shared by both.
    pageOptions.width = pictures::kReportPageWidth;
    pageOptions.height = pictures::kReportPageHeight;
    // With neither option given the hook stays unset and the scan draws nothing.
    if (!args.charts.empty() || !args.report.empty()) {
        options.eachChart = ScanPictures(args.charts, args.report, picture, pageOptions);
    }
    std::vector<scan::ScanRow> rows;
    {
        // The inner block ends the bar's life before any message is printed: its destructor clears
        // the line, which would otherwise run into the first note.
        ProgressBar bar("scanning " + args.folder, files.size());
        rows = scan::ScanFiles(
            files, options, [&](std::size_t done) { bar.Update(done); }, notes);
    }
    for (const std::string& n : notes) Note(n);
    std::size_t skipped = 0, failed = 0;
    for (const scan::ScanRow& r : rows) {
        for (const std::string& w : r.warnings) Warn(w);
        // Under --strict a skipped file falls through to the error branch and counts as failed.
        // With 10 rows, 2 of them skipped and 1 failed, the last line says 7 read, 2 skipped, 1
        // failed; with --strict it says 7 read, 0 skipped, 3 failed.
        if (r.outcome == scan::Outcome::Skipped && !args.strict) {
            Note(r.message + "; skipped");
            ++skipped;
        } else if (r.outcome != scan::Outcome::Read) {
            Error(r.message);
            ++failed;
        }
    }
    // The table is built in memory first and handed to Write in one piece.
    std::ostringstream table;
    WriteScanCsv(table, rows);
    bool written = Write(args.output, table.str());
    if (!args.report.empty()) {
        pictures::ReportHeading heading;
        heading.folder = reader::ValidUtf8(args.folder);
        heading.files = rows.size();
        heading.skipped = skipped;
        heading.failed = failed;
        for (const scan::ScanRow& r : rows) {
            if (r.outcome == scan::Outcome::Read) continue;
            // The flag in the middle is also set for skipped files under --strict, in step with
            // the counts above. Folder, names and messages pass through ValidUtf8 before they go
            // into the page.
            heading.notRead.push_back({reader::ValidUtf8(r.file),
                                       r.outcome == scan::Outcome::Failed || args.strict,
                                       reader::ValidUtf8(r.message)});
        }
        heading.pageWidth = pageOptions.width;
        heading.pageHeight = pageOptions.height;
        std::string page;
        pictures::WriteReport(ReportRows(rows, args.report), heading, *picture.theme, page);
        // The script and style the chart pages share, beside them.
        const std::pair<const char*, std::string> shared[] = {
            {pictures::kReportPageScript, pictures::PageScript()},
            {pictures::kReportPageStyle, pictures::PageStyle()}};
        // Both shared files are tried even if the first fails, and the report itself is still
        // written after them.
        for (const auto& [name, text] : shared) {
            std::string error;
            if (!WriteTextFile(ScanSharedPath(args.report, name), text, error)) {
                Error(error);
                written = false;
            }
        }
        std::string error;
        if (!WriteTextFile(args.report, page, error)) {
            Error(error);
            written = false;
        }
    }
    PrintError("swingkit: scanned " + std::to_string(rows.size()) + " chart files under " +
               args.folder + ": " + std::to_string(rows.size() - skipped - failed) + " read, " +
               std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed\n");
    // Skipped files alone leave the exit code at 0; a failed file or a failed write makes it 1.
    return written && failed == 0 ? 0 : 1;
}

}  // namespace

Command AddScanCommand(CLI::App& app) {
    // The options below are bound to fields of this object and filled when the command line is
    // parsed, after this function has returned. The returned lambda holds a share of it, which
    // keeps those fields alive until the command has run.
    auto args = std::make_shared<ScanArgs>();
    CLI::App* command = app.add_subcommand(
        "scan", "Read every chart file under a folder and write one summary row per file.");
    command->add_option("DIR", args->folder, "A data folder, such as the terminal's vipdoc")
        ->type_name("")
        ->required()
        ->check(ExistingFolder());
    command->add_option("-o,--output", args->output, "Output CSV file; - or none for stdout");
    command->add_option("--jobs", args->jobs, "Files read at once (default: all cores)")
        ->check(CLI::Range(1u, kMaxJobs));
    AddReadOptions(*command, args->read);

    command->add_flag("--strict", args->strict,
                      "Fail the files that are skipped otherwise (tables, codes without a known "
                      "price scale, bars --period cannot be built from)");
    command
        ->add_option("--charts", args->charts,
                     "Also write the picture of every chart into this folder")
        ->type_name("OUTDIR")
        ->check(NotAFile());
    command
        ->add_option("--report", args->report,
                     "Also write a page of the scan's rows here, sorted and filtered in the "
                     "browser, each chart's page beside it in OUT_files/")
        ->type_name("OUT.html")
        ->check(PageName());
    command->add_option("--last", args->last, "The pictures and pages open on the last N bars")
        ->check(CLI::Range(1, INT32_MAX))
        ->capture_default_str();
    // RunScan dereferences the result of FindTheme without a test, so a name added to this list
    // must also be known there.
    command->add_option("--theme", args->theme, "Colours of the pictures and the report")
        ->check(CLI::IsMember({"dark", "light"}))
        ->capture_default_str();
    return {command, [args] { return RunScan(*args); }};
}

}  // namespace swingkit::cli

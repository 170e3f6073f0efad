// swingkit scan: every chart file under a folder, a summary row each, with
// the pictures and the report page when asked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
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

namespace fs = std::filesystem;

namespace {

constexpr unsigned kMaxJobs = 512;

struct ScanArgs {
    fs::path folder;
    fs::path output;
    unsigned jobs = 0;
    reader::ReadOptions read;
    fs::path charts;
    bool strict = false;
    fs::path report;
    int32_t last = 250;
    std::string theme = "dark";
    Bom bom = Bom::Default;
};

// The name of a page: .html or .htm, and not a folder.
std::string PageName(const fs::path& path) {
    PictureFormat format;
    if (!PictureFormatOf(path, format) || format != PictureFormat::Html) {
        return "must be a page's name, ending in .html (got '" + PathText(path) + "')";
    }
    return NotAFolder(path);
}

// A path as it will be once written: absolute, with what exists of it
// resolved (links, "..").
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : resolved;
}

// Whether `path` lies inside `folder` (both resolved).
bool Inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The outputs of one scan must be different files, and none may lie in the
// charts folder, which the scan replaces whole. False after saying why not.
bool OutputsApart(const ScanArgs& args) {
    if (IsFileOutput(args.output) && !args.report.empty() &&
        (SameFile(args.output, args.report) || Resolved(args.output) == Resolved(args.report))) {
        Error(PathText(args.report) + ": names the same file as " + PathText(args.output) +
              "; the table and the report page must be two files");
        return false;
    }
    if (args.charts.empty()) return true;
    const fs::path charts = Resolved(args.charts);
    for (const fs::path* output : {&args.output, &args.report}) {
        if (IsFileOutput(*output) && Inside(Resolved(*output), charts)) {
            Error(PathText(*output) + ": lies inside the --charts folder " + PathText(args.charts) +
                  ", which a scan replaces whole; write it elsewhere");
            return false;
        }
    }
    if (!args.report.empty() && (charts == Resolved(ReportPagesFolder(args.report)) ||
                                 Inside(charts, Resolved(ReportPagesFolder(args.report))))) {
        Error(PathText(args.charts) +
              ": is the folder of the report's chart pages; --charts needs a folder of its own");
        return false;
    }
    return true;
}

int RunScan(const ScanArgs& args) {
    if (!OutputsApart(args)) return 1;
    std::vector<std::string> notes;
    std::vector<scan::ChartFile> files = scan::ListChartFiles(args.folder, notes);
    if (IsFileOutput(args.output)) {
        FileId output;
        if (IdOf(args.output, output)) {
            for (auto f = files.begin(); f != files.end(); ++f) {
                FileId id;
                if (!f->problem.empty() || !IdOf(f->path, id) || !(id == output)) continue;
                // An earlier table of this scan is replaced; a chart is not.
                if (!scan::IsTableNotChart(f->path)) {
                    Error(PathText(args.output) + ": is the chart file " + PathText(f->path) +
                          " of the scan; writing the output there would destroy it");
                    return 1;
                }
                files.erase(f);
                break;
            }
        }
    }
    scan::ScanOptions options;
    options.jobs = args.jobs > 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());
    options.read = args.read;
    pictures::PictureOptions picture;
    picture.last = args.last;
    picture.theme = pictures::FindTheme(args.theme);
    // The report's pages fit its frame.
    pictures::PictureOptions pageOptions = picture;
    pageOptions.width = pictures::kReportPageWidth;
    pageOptions.height = pictures::kReportPageHeight;
    ScanPictures pictures;
    if (!args.charts.empty() || !args.report.empty()) {
        std::string error;
        if (!pictures.Begin(args.charts, args.report, picture, pageOptions, error)) {
            Error(error);
            return 1;
        }
        options.eachChart = pictures.Hook();
    }
    std::vector<scan::ScanRow> rows;
    {
        ProgressBar bar(InLanguage("scanning ", "正在扫描 ") + PathText(args.folder), files.size());
        rows = scan::ScanFiles(
            files, options, [&](std::size_t done) { bar.Update(done); }, notes);
    }
    for (const std::string& n : notes) Note(n);
    std::size_t skipped = 0, failed = 0, unwritten = 0;
    for (const scan::ScanRow& r : rows) {
        for (const std::string& w : r.warnings) Warn(w);
        if (r.outcome == scan::Outcome::Skipped && !args.strict) {
            Note(r.message + "; skipped");
            ++skipped;
        } else if (r.outcome != scan::Outcome::Read) {
            Error(r.message);
            ++failed;
        }
        // The chart was read: its row stays, and its picture is named as failed.
        if (!r.hookError.empty()) {
            Error(r.hookError);
            ++unwritten;
        }
    }
    std::ostringstream table;
    WriteScanCsv(table, rows);
    bool written = WriteCsv(args.output, table.str(), args.bom);
    std::string error;
    if (!pictures.FinishCharts(error)) {
        Error(error);
        written = false;
    }
    pictures::ReportHeading heading;
    heading.folder = ValidPathText(args.folder);
    heading.files = rows.size();
    heading.skipped = skipped;
    heading.failed = failed;
    for (const scan::ScanRow& r : rows) {
        if (r.outcome == scan::Outcome::Read) continue;
        heading.notRead.push_back({reader::ValidUtf8(r.file),
                                   r.outcome == scan::Outcome::Failed || args.strict,
                                   reader::ValidUtf8(r.message)});
    }
    heading.pageWidth = pageOptions.width;
    heading.pageHeight = pageOptions.height;
    if (!pictures.FinishReport(rows, heading, error)) {
        Error(error);
        written = false;
    }
    std::string summary =
        "scanned " + std::to_string(rows.size()) + " chart files under " + PathText(args.folder) +
        ": " + std::to_string(rows.size() - skipped - failed) + " read, " +
        std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed";
    if (unwritten > 0) summary += "; " + std::to_string(unwritten) + " pictures not written";
    PrintError(MessageLine(MessageKind::Error, summary));
    return written && failed == 0 && unwritten == 0 ? 0 : 1;
}

}  // namespace

Command AddScanCommand(CLI::App& app) {
    auto args = std::make_shared<ScanArgs>();
    CLI::App* command = app.add_subcommand(
        "scan", InLanguage("Read every chart file under a folder and write one summary row per "
                           "file.",
                           "读取一个文件夹下的所有图表文件，每个文件写一行摘要。"));
    AddPathOption(*command, "DIR", args->folder,
                  InLanguage("A data folder, such as the terminal's vipdoc",
                             "数据文件夹，例如行情软件的 vipdoc"),
                  ExistingFolder)
        ->type_name("")
        ->required();
    AddPathOption(*command, "-o,--output", args->output,
                  InLanguage("Output CSV file; - or none for stdout",
                             "输出的 CSV 文件；- 或不写则输出到标准输出"));
    command
        ->add_option("--jobs", args->jobs,
                     InLanguage("Files read at once (default: all cores)",
                                "同时读取的文件数（默认：全部处理器核心）"))
        ->check(CLI::Range(1u, kMaxJobs));
    AddBomOptions(*command, args->bom);
    AddReadOptions(*command, args->read);

    command->add_flag("--strict", args->strict,
                      InLanguage("Fail the files that are skipped otherwise (tables, codes "
                                 "without a known price scale, bars --period cannot be built "
                                 "from)",
                                 "把本来会跳过的文件算作失败（非图表的表格、不知道价格倍数的代码、"
                                 "无法按 --period 合成的 K 线）"));
    AddPathOption(*command, "--charts", args->charts,
                  InLanguage("Also write the picture of every chart into this folder, which is "
                             "replaced whole",
                             "同时把每个图表的图片写进这个文件夹（整个文件夹会被替换）"),
                  NotAFile)
        ->type_name("OUTDIR");
    AddPathOption(*command, "--report", args->report,
                  InLanguage("Also write a page of the scan's rows here, sorted and filtered in "
                             "the browser, each chart's page beside it in OUT_files/",
                             "同时在这里写一个扫描结果网页，可在浏览器中排序和筛选，"
                             "每个图表的网页放在旁边的 OUT_files/ 中"),
                  PageName)
        ->type_name("OUT.html");
    command
        ->add_option("--last", args->last,
                     InLanguage("The pictures and pages open on the last N bars",
                                "图片和网页打开时显示最后 N 根 K 线"))
        ->check(CLI::Range(1, INT32_MAX))
        ->capture_default_str();
    command
        ->add_option("--theme", args->theme,
                     InLanguage("Colours of the pictures and the report", "图片和报告的配色"))
        ->check(OneOf({"dark", "light"}))
        ->capture_default_str();
    return {command, [args] { return RunScan(*args); }};
}

}  // namespace swingkit::cli

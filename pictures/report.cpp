/*
 * Writes the scan's report as one HTML page and works out where the chart pages beside it lie.
 * WriteReport puts out the head and style, a skeleton of empty elements, the rows and heading as
 * one JSON block, and last the script that goes with them. Rows are arrays without field names, so
 * the cell helpers write a fixed number of cells even where a chart has no vertex or zone. The
 * path functions agree on one folder, named after the report, that holds the chart pages and the
 * script and style they share.
 */
#include "pictures/report.h"

#include "pictures/style.h"
#include "pictures/text.h"
#include "reader/utf8.h"
#include "reader/words.h"

namespace swingkit::pictures {
namespace {

// "Scan report" in Chinese and in English.
const char kTitle[] = "\xE6\x89\xAB\xE6\x8F\x8F\xE6\x8A\xA5\xE5\x91\x8A Scan report";

// The page's style, in the theme's colours (the variables of style.h):
// the whole page within the window, the table taking the height that the
// lines above and the chart's frame below leave it.
const char kStyle[] = R"(html, body { height: 100%; }
body { margin: 0; padding: 4px 12px; box-sizing: border-box; display: flex;
  flex-direction: column; background: var(--background); color: var(--text); font-size: 13px; }
#top { display: flex; flex-wrap: wrap; align-items: baseline; gap: 2px 16px; flex: none; }
h1 { font-size: 16px; margin: 0; }
#not-read summary { cursor: pointer; }
#not-read ul { max-height: 30vh; overflow: auto; margin: 2px 0; padding-left: 20px; }
#not-read li { white-space: pre-wrap; overflow-wrap: anywhere; }
#filters { display: flex; flex-wrap: wrap; gap: 3px 14px; align-items: center; margin: 4px 0;
  flex: none; }
#filters input, #filters select, #filters button { background: inherit; color: inherit;
  border: 1px solid var(--axis); font: inherit; }
#filters button { cursor: pointer; padding: 0 6px; }
#chart-title { font-weight: bold; order: 1; flex: 1 1 0; min-width: 12em; white-space: nowrap;
  overflow: hidden; text-overflow: ellipsis; }
#rows { flex: 1 1 0; min-height: 100px; overflow: auto; border: 1px solid var(--axis); }
table { border-collapse: separate; border-spacing: 0; table-layout: fixed; width: 100%;
  font-size: 12px; }
th, td { padding: 0 5px; height: 20px; white-space: nowrap; overflow: hidden;
  text-overflow: ellipsis; text-align: left; }
thead { position: sticky; top: 0; z-index: 1; background: var(--background); }
th { height: auto; padding: 1px 4px; cursor: pointer; user-select: none; vertical-align: bottom;
  background: var(--background); border-bottom: 1px solid var(--axis); }
th.group { cursor: default; text-align: center; border-bottom-color: var(--grid); }
th span.zh, th span.en { display: block; overflow: hidden; text-overflow: ellipsis; }
th.within span.zh, th.within span.en { display: inline; }
td.number { text-align: right; font-variant-numeric: tabular-nums; }
td span.fraction { display: inline-block; text-align: left; }
tbody tr { cursor: pointer; }
tbody tr:hover, tbody tr.chosen { background: var(--grid); }
tr.stale td { opacity: 0.6; }
tr.unfinished td.state, tr.stale td.state { font-style: italic; }
.top, .up, .above { color: var(--up); }
.bottom, .down, .below { color: var(--down); }
#chart-frame { display: block; border: 0; flex: none; max-width: 100%; margin-top: 4px; }
)";

// The script, from report.js.
const char kScript[] =
#include "pictures/report_script.inc"
    ;

// Starts with a comma, so it can't write an object's first key; WriteReport writes "folder" by
// hand for that reason. The key goes in unescaped and must be plain text.
void Key(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

// Brings its own quotes, so callers add only the commas around it.
void Text(std::string& out, std::string_view text) { AppendJsonString(out, text); }

void IntField(std::string& out, const char* key, int64_t value) {
    Key(out, key);
    AppendInt(out, value);
}

// The reader's words are looked up by number, so the assertion stops the build if Top or Bottom is
// numbered differently on the two sides.
const char* KindName(VertexKind kind) {
    static_assert(static_cast<int32_t>(VertexKind::Top) == reader::kTopKind &&
                  static_cast<int32_t>(VertexKind::Bottom) == reader::kBottomKind);
    return reader::VertexKindWord(static_cast<int32_t>(kind));
}

// A level's cells: its last vertex's time, kind and price, and the bars
// since it turned; empty strings and nulls for what the chart has not.
void LevelCells(std::string& out, const std::optional<ReportVertex>& v,
                std::optional<int32_t> turn) {
    // Four cells in either case, each with its comma in front, so that the cells after them keep
    // their places. The turn is tested apart from the vertex, as either may be missing alone.
    if (v) {
        out += ',';
        Text(out, reader::FormatTime(v->time));
        out += ",\"";
        out += KindName(v->kind);
        out += "\",";
        AppendFloat(out, v->price);
    } else {
        out += ",\"\",\"\",null";
    }
    out += ',';
    if (turn) AppendInt(out, *turn);
    else out += "null";
}

// A level's zone cells: its top, bottom, first time, exit and the last
// close's place; nulls and empty strings where it has none.
void ZoneCells(std::string& out, const std::optional<ReportZone>& z) {
    // Five cells here too: two nulls for the prices and three empty strings.
    if (!z) {
        out += ",null,null,\"\",\"\",\"\"";
        return;
    }
    out += ',';
    AppendFloat(out, z->top);
    out += ',';
    AppendFloat(out, z->bottom);
    out += ',';
    Text(out, reader::FormatTime(z->firstTime));
    out += ",\"";
    // This word and the next go between quotes as they are, so they must hold no quote or
    // backslash.
    out += reader::ZoneExitWord(static_cast<int32_t>(z->exit));
    out += "\",\"";
    out += reader::ZonePlaceWord(static_cast<int32_t>(z->place));
    out += '"';
}

// One row as an array, in the order of the script's ROW fields.
void RowJson(std::string& out, const ReportRow& r) {
    // A row has 27 cells: 6 about the file and its bars, 4 for each level, the page and two flags,
    // then 5 for each level's zone. A cell added or moved here needs the same change in the
    // script's ROW.
    out += '[';
    Text(out, r.file);
    out += ',';
    Text(out, r.symbol);
    out += ',';
    Text(out, r.name);
    out += ',';
    Text(out, reader::PeriodName(r.period));
    out += ',';
    AppendInt(out, r.bars);
    out += ',';
    // Without bars there is no last time to format, so the cell stays empty.
    Text(out, r.bars > 0 ? reader::FormatTime(r.lastTime) : std::string());
    LevelCells(out, r.stroke, r.strokeTurn);
    LevelCells(out, r.segment, r.segmentTurn);
    out += ',';
    // r.page is a plain path and is encoded here; encoding it a second time would turn each % into
    // %25 and lose the file.
    Text(out, r.page.empty() ? std::string() : PathUrl(r.page));
    out += r.latest ? ",1" : ",0";
    out += r.lastComplete ? ",1" : ",0";
    ZoneCells(out, r.strokeZone);
    ZoneCells(out, r.segmentZone);
    out += ']';
}

}  // namespace

// Percent-encodes a path byte by byte, keeping letters, digits, four marks and the slash, which
// still parts the folders. A space becomes %20, and # and ? are encoded too, since they would
// otherwise end the path within a URL. A Chinese character in UTF-8 becomes three such groups.
std::string PathUrl(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // Where char is signed, a byte such as 0xE6 would be negative and index before kHex;
        // unsigned, it gives 14 and 6, so %E6.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15u];
        }
    }
    return out;
}

// Only the name, without the report's own folder: "out/scan.html" gives "scan_files", a path as
// seen from the report.
std::string ReportFilesFolder(const std::string& reportPath) {
    return reader::Utf8FromPath(reader::PathFromUtf8(reportPath).stem()) + "_files";
}

// Keeps the extension of `relative`, so "a/b.csv" gives "scan_files/a/b.csv.html", and files that
// differ only in extension get separate pages. The result is not yet encoded for a URL.
std::string ReportPagePath(const std::string& reportPath, const std::string& relative) {
    return ReportFilesFolder(reportPath) + "/" + relative + ".html";
}

// Climbs one folder for each slash, from the chart page back to the report's files folder:
// "a/b/c.csv" has two, so its page starts both paths with "../../". Without a slash the page lies
// in that folder itself. `relative` must part its folders with '/', as other separators are not
// counted.
PageOptions ReportPageOptions(const std::string& relative) {
    std::string up;
    for (const char c : relative) {
        if (c == '/') up += "../";
    }
    PageOptions page;
    page.script = up + kReportPageScript;
    page.style = up + kReportPageStyle;
    page.openingOnly = true;
    return page;
}

void WriteReport(const std::vector<ReportRow>& rows, const ReportHeading& heading,
                 const Theme& theme, std::string& out) {
    AppendPageHead(out, std::string(kTitle) + " \xC2\xB7 " + heading.folder, theme, kStyle);
    // The markup holds fixed text only; folder, counts and rows follow as JSON. The ids tie these
    // elements to the rules in kStyle, so renaming one means changing both, and the script where
    // it uses them.
    out += "<div id=\"top\"><h1>";
    out += kTitle;
    out += ": <span id=\"folder\"></span></h1>\n"
           "<span id=\"summary\"></span>\n<span id=\"as-of\"></span>\n"
           "<details id=\"not-read\"><summary></summary><ul></ul></details></div>\n"
           "<div id=\"filters\"><span id=\"chart-title\"></span></div>\n<div id=\"rows\"><table>"
           "<colgroup></colgroup><thead></thead><tbody></tbody></table></div>\n"
           "<iframe id=\"chart-frame\" title=\"chart\"></iframe>\n";
    // A block of this type is data that the browser does not run. It comes before the script, so
    // it is already in the document when the script starts.
    out += "<script type=\"application/json\" id=\"report-data\">{\"folder\":";
    Text(out, heading.folder);
    IntField(out, "files", static_cast<int64_t>(heading.files));
    IntField(out, "skipped", static_cast<int64_t>(heading.skipped));
    IntField(out, "failed", static_cast<int64_t>(heading.failed));
    IntField(out, "pageWidth", heading.pageWidth);
    IntField(out, "pageHeight", heading.pageHeight);
    Key(out, "notRead");
    out += '[';
    // One array for each file: its name, 1 if it failed or 0 if not, and the reason.
    for (const ReportFileNotRead& f : heading.notRead) {
        out += '[';
        Text(out, f.file);
        out += f.failed ? ",1," : ",0,";
        Text(out, f.reason);
        out += "],";
    }
    // An empty list ends in its opening bracket, which must stay; otherwise the last character is
    // a comma to replace, as JSON allows none before a closing bracket.
    if (heading.notRead.empty()) out += ']';
    else out.back() = ']';
    Key(out, "rows");
    out += '[';
    for (const ReportRow& r : rows) {
        RowJson(out, r);
        out += ",\n";
    }
    // The same, but rows end in a comma and a line break, so two characters are replaced.
    if (rows.empty()) out += ']';
    else out.replace(out.size() - 2, 2, "]");
    out += "}</script>\n<script>\n";
    // Goes in unescaped, so the script's text must not contain a closing script tag, even within a
    // string.
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace swingkit::pictures

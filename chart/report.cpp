/*
 * Builds the page that lists the scanned charts, with one row of data per chart. WriteReport
 * writes the stylesheet, an empty table and chart frame, then the rows as JSON and the script
 * last. RowJson writes a row's cells without names, so their number and order are a contract with
 * the script. ReportPagePath forms a chart page's path relative to the report's folder, and
 * PathUrl, which RowJson applies to the page path, makes such a path fit for a URL.
 */
#include "chart/report.h"

#include <filesystem>

#include "chart/text.h"

namespace swingkit::chart {
namespace {

// The script, from report.js.
const char kScript[] =
#include "chart/report_script.inc"
    ;

// Starts with a comma, so an object's first member has to be written by hand before this is used.
void Key(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

void Text(std::string& out, std::string_view text) { AppendJsonString(out, text); }

void TextField(std::string& out, const char* key, std::string_view text) {
    Key(out, key);
    Text(out, text);
}

void IntField(std::string& out, const char* key, int64_t value) {
    Key(out, key);
    AppendInt(out, value);
}

const char* KindName(VertexKind kind) {
    switch (kind) {
        case VertexKind::Top: return "top";
        case VertexKind::Bottom: return "bottom";
        case VertexKind::None: break;
    }
    // Reached for None. The switch has no default label, so that a compiler which warns about
    // unhandled enumerators can point out a kind added later.
    return "";
}

// A level's cells: time, kind, price and bars since it turned; empty
// strings and nulls when the chart has no vertex of the level.
void VertexCells(std::string& out, const std::optional<ReportVertex>& v) {
    if (!v) {
        // Four cells, as many as a vertex takes, so that the cells after them keep their places.
        out += ",\"\",\"\",null,null";
        return;
    }
    out += ',';
    Text(out, reader::FormatTime(v->time));
    out += ",\"";
    out += KindName(v->kind);
    out += "\",";
    AppendFloat(out, v->price);
    out += ',';
    AppendInt(out, v->turnBarsAgo);
}

// One row as an array, in the order of the script's ROW fields.
void RowJson(std::string& out, const ReportRow& r) {
    // A row has 15 cells: six about the file and its bars, four for the stroke vertex at 6 to 9,
    // four for the segment vertex at 10 to 13, and the page at 14. A cell added or moved here
    // needs the same change in the script's ROW.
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
    // A chart without bars has no last time, so its cell is an empty string.
    Text(out, r.bars > 0 ? reader::FormatTime(r.lastTime) : std::string());
    VertexCells(out, r.stroke);
    VertexCells(out, r.segment);
    out += ',';
    // An empty page path stays an empty string, which marks a row without a page.
    Text(out, r.page.empty() ? std::string() : PathUrl(r.page));
    out += ']';
}

void ThemeJson(std::string& out, const Theme& t) {
    out += "{\"name\":";
    Text(out, t.name);
    TextField(out, "background", t.colour.background);
    TextField(out, "text", t.colour.text);
    TextField(out, "axis", t.colour.axis);
    TextField(out, "grid", t.colour.grid);
    TextField(out, "up", t.colour.up);
    TextField(out, "down", t.colour.down);
    TextField(out, "crosshair", t.colour.crosshair);
    out += '}';
}

}  // namespace

std::string PathUrl(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        // A plain char may be signed, and a byte such as 0xE6 would then be negative and index
        // outside kHex below.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            // Each remaining byte becomes a percent sign and two hex digits: a space gives %20,
            // and a UTF-8 character of three bytes gives three such groups. The percent sign is
            // itself encoded, as %25, so a path must pass through here only once.
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15u];
        }
    }
    return out;
}

std::string ReportPagePath(const std::string& reportPath, const std::string& relative) {
    namespace fs = std::filesystem;
    // Only the report's name is kept, without its folder and extension: for out/scan.html and the
    // relative path sh/600000 this gives scan_files/sh/600000.html.
    return fs::path(reportPath).stem().string() + "_files/" + relative + ".html";
}

void WriteReport(const std::vector<ReportRow>& rows, const ReportHeading& heading, const Theme& theme,
                 std::string& out) {
    out += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    // A hex escape takes in every hex digit that follows it, so the space after the last escaped
    // byte also serves to end it.
    out += "\xE6\x89\xAB\xE6\x8F\x8F\xE6\x8A\xA5\xE5\x91\x8A Scan report \xC2\xB7 ";  // 扫描报告
    AppendXml(out, heading.folder);
    out += "</title>\n<style>\nbody { margin: 8px 12px; background: ";
    out += theme.colour.background;
    out += "; color: ";
    out += theme.colour.text;
    out += "; font-family: ";
    out += theme.fontFamily;
    out += "; font-size: 13px; }\n"
           "h1 { font-size: 18px; margin: 4px 0; } h2 { font-size: 15px; margin: 8px 0 4px; }\n"
           "#filters { display: flex; flex-wrap: wrap; gap: 6px 14px; align-items: center; margin: 6px 0; }\n"
           "#filters input, #filters select { background: inherit; color: inherit; border: 1px solid ";
    out += theme.colour.axis;
    out += "; }\n#rows { height: 40vh; min-height: 180px; overflow: auto; border: 1px solid ";
    out += theme.colour.axis;
    out += "; }\ntable { border-collapse: collapse; table-layout: fixed; width: 100%; }\n"
           "th, td { padding: 0 6px; height: 20px; white-space: nowrap; overflow: hidden; "
           "text-overflow: ellipsis; text-align: left; }\n"
           "th { position: sticky; top: 0; z-index: 1; height: auto; padding: 2px 6px; cursor: pointer; "
           "user-select: none; vertical-align: bottom; white-space: normal; background: ";
    // The header cells stay in place while the rows scroll beneath them, and without a background
    // of their own the rows would show through.
    out += theme.colour.background;
    out += "; border-bottom: 1px solid ";
    out += theme.colour.axis;
    out += "; }\nth span.zh, th span.en { display: block; overflow: hidden; text-overflow: ellipsis; "
           "white-space: nowrap; }\ntd.number { text-align: right; }\ntbody tr { cursor: pointer; }\n"
           "tbody tr:hover, tbody tr.chosen { background: ";
    out += theme.colour.grid;
    out += "; }\n.top { color: ";
    // A top takes the theme's rising colour and a bottom its falling colour.
    out += theme.colour.up;
    out += "; } .bottom { color: ";
    out += theme.colour.down;
    out += "; }\n#chart-frame { display: block; border: 0; }\n</style>\n</head>\n<body>\n";
    // 扫描报告
    out += "<h1>\xE6\x89\xAB\xE6\x8F\x8F\xE6\x8A\xA5\xE5\x91\x8A Scan report: <span id=\"folder\"></span></h1>\n"
           "<div id=\"summary\"></div>\n<div id=\"filters\"></div>\n<div id=\"rows\"><table>"
           "<colgroup></colgroup><thead></thead><tbody></tbody></table></div>\n"
           "<h2 id=\"chart-title\"></h2>\n<iframe id=\"chart-frame\" title=\"chart\"></iframe>\n";
    // The folder is the first member, so it is written without Key. It is escaped for JSON here,
    // while the title above needs it escaped as XML.
    out += "<script type=\"application/json\" id=\"report-data\">{\"folder\":";
    Text(out, heading.folder);
    IntField(out, "files", static_cast<int64_t>(heading.files));
    IntField(out, "skipped", static_cast<int64_t>(heading.skipped));
    IntField(out, "failed", static_cast<int64_t>(heading.failed));
    IntField(out, "pageWidth", heading.pageWidth);
    IntField(out, "pageHeight", heading.pageHeight);
    Key(out, "theme");
    ThemeJson(out, theme);
    Key(out, "rows");
    out += '[';
    for (const ReportRow& r : rows) {
        RowJson(out, r);
        // Each row ends in a comma and a line break, which puts every row on its own line of the
        // page.
        out += ",\n";
    }
    // With no rows there is no separator to remove, and the bracket just closes the list.
    // Otherwise the last two characters, the comma and line break of the final row, are replaced
    // by it.
    if (rows.empty()) out += ']';
    else out.replace(out.size() - 2, 2, "]");
    out += "}</script>\n<script>\n";
    // The script comes after the table, the frame and the data, since it runs as soon as it is
    // parsed and could not find elements further down.
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace swingkit::chart

#include "pictures/report.h"

#include "pictures/style.h"
#include "pictures/text.h"
#include "reader/utf8.h"

namespace swingkit::pictures {
namespace {

// "Scan report" in Chinese and in English.
const char kTitle[] = "\xE6\x89\xAB\xE6\x8F\x8F\xE6\x8A\xA5\xE5\x91\x8A Scan report";

// The page's style, in the theme's colours (the variables of style.h).
const char kStyle[] = R"(body { margin: 8px 12px; background: var(--background); color: var(--text);
  font-size: 13px; }
h1 { font-size: 18px; margin: 4px 0; }
h2 { font-size: 15px; margin: 8px 0 4px; }
#filters { display: flex; flex-wrap: wrap; gap: 6px 14px; align-items: center; margin: 6px 0; }
#filters input, #filters select { background: inherit; color: inherit;
  border: 1px solid var(--axis); }
#rows { height: 40vh; min-height: 180px; overflow: auto; border: 1px solid var(--axis); }
table { border-collapse: collapse; table-layout: fixed; width: 100%; }
th, td { padding: 0 6px; height: 20px; white-space: nowrap; overflow: hidden;
  text-overflow: ellipsis; text-align: left; }
th { position: sticky; top: 0; z-index: 1; height: auto; padding: 2px 6px; cursor: pointer;
  user-select: none; vertical-align: bottom; white-space: normal; background: var(--background);
  border-bottom: 1px solid var(--axis); }
th span.zh, th span.en { display: block; overflow: hidden; text-overflow: ellipsis;
  white-space: nowrap; }
td.number { text-align: right; }
tbody tr { cursor: pointer; }
tbody tr:hover, tbody tr.chosen { background: var(--grid); }
.top { color: var(--up); }
.bottom { color: var(--down); }
#chart-frame { display: block; border: 0; }
)";

// The script, from report.js.
const char kScript[] =
#include "pictures/report_script.inc"
    ;

void Key(std::string& out, const char* key) {
    out += ",\"";
    out += key;
    out += "\":";
}

void Text(std::string& out, std::string_view text) { AppendJsonString(out, text); }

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
    return "";
}

// A level's cells: its last vertex's time, kind and price, and the bars
// since it turned; empty strings and nulls for what the chart has not.
void LevelCells(std::string& out, const std::optional<ReportVertex>& v,
                std::optional<int32_t> turn) {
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

// One row as an array, in the order of the script's ROW fields.
void RowJson(std::string& out, const ReportRow& r) {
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
    Text(out, r.bars > 0 ? reader::FormatTime(r.lastTime) : std::string());
    LevelCells(out, r.stroke, r.strokeTurn);
    LevelCells(out, r.segment, r.segmentTurn);
    out += ',';
    Text(out, r.page.empty() ? std::string() : PathUrl(r.page));
    out += ']';
}

}  // namespace

std::string PathUrl(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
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

std::string ReportPagePath(const std::string& reportPath, const std::string& relative) {
    return reader::Utf8FromPath(reader::PathFromUtf8(reportPath).stem()) + "_files/" + relative +
           ".html";
}

void WriteReport(const std::vector<ReportRow>& rows, const ReportHeading& heading,
                 const Theme& theme, std::string& out) {
    AppendPageHead(out, std::string(kTitle) + " \xC2\xB7 " + heading.folder, theme, kStyle);
    out += "<h1>";
    out += kTitle;
    out += ": <span id=\"folder\"></span></h1>\n"
           "<div id=\"summary\"></div>\n<div id=\"filters\"></div>\n<div id=\"rows\"><table>"
           "<colgroup></colgroup><thead></thead><tbody></tbody></table></div>\n"
           "<h2 id=\"chart-title\"></h2>\n<iframe id=\"chart-frame\" title=\"chart\"></iframe>\n";
    out += "<script type=\"application/json\" id=\"report-data\">{\"folder\":";
    Text(out, heading.folder);
    IntField(out, "files", static_cast<int64_t>(heading.files));
    IntField(out, "skipped", static_cast<int64_t>(heading.skipped));
    IntField(out, "failed", static_cast<int64_t>(heading.failed));
    IntField(out, "pageWidth", heading.pageWidth);
    IntField(out, "pageHeight", heading.pageHeight);
    Key(out, "rows");
    out += '[';
    for (const ReportRow& r : rows) {
        RowJson(out, r);
        out += ",\n";
    }
    if (rows.empty()) out += ']';
    else out.replace(out.size() - 2, 2, "]");
    out += "}</script>\n<script>\n";
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
}

}  // namespace swingkit::pictures

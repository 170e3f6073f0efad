/*
 * Carries a chart's layout, facts and zones between the page's data and the page's drawing as
 * plain numbers, with one writer and one reader for each kind. What the Append functions put into
 * the JSON comes back through ReadPageLayout and ZoneOfNumbers, which the drawing's Settle calls.
 * Nothing in the data names a number, so position alone gives it meaning, and a change to one side
 * needs the same change to the other. Bar numbers here count from the whole chart's first bar;
 * Settle shifts them to the held ones.
 */
#include "pictures/page_layout.h"

#include "pictures/text.h"

namespace swingkit::pictures {
namespace {

// The frame's numbers that do not change with the window, in the page's order.
using FrameNumber = double& (*)(Frame&);
// Each entry returns a reference, so the same table reads a frame when writing the page and fills
// one when reading it back. A new entry moves all numbers after it and must be counted in
// kPageLayoutNumbers.
const FrameNumber kFrameNumbers[] = {
    [](Frame& f) -> double& { return f.price.x; },
    [](Frame& f) -> double& { return f.price.y; },
    [](Frame& f) -> double& { return f.price.width; },
    [](Frame& f) -> double& { return f.price.height; },
    [](Frame& f) -> double& { return f.volume.x; },
    [](Frame& f) -> double& { return f.volume.y; },
    [](Frame& f) -> double& { return f.volume.width; },
    [](Frame& f) -> double& { return f.volume.height; },
    [](Frame& f) -> double& { return f.side; },
    [](Frame& f) -> double& { return f.room; },
    [](Frame& f) -> double& { return f.priceTop; },
    [](Frame& f) -> double& { return f.priceBottom; },
    [](Frame& f) -> double& { return f.titleY; },
    [](Frame& f) -> double& { return f.legendY; },
    [](Frame& f) -> double& { return f.legendRight; },
    [](Frame& f) -> double& { return f.titleRoom; },
};
// 16 entries, so the five facts start at index 16 and the two unfinished parts at 21: 16 + 5 + 8 =
// 29.
constexpr std::size_t kFrameCount = sizeof kFrameNumbers / sizeof kFrameNumbers[0];
// Then the chart's bar count, its period and adjustment, the decimals and the
// theme, and each unfinished part's bars and prices.
static_assert(kFrameCount + 5 + 8 == kPageLayoutNumbers, "every number has its place");

}  // namespace

void AppendPageLayout(std::string& out, const Frame& frame, const reader::Chart& chart,
                      const ChartLines& lines, int32_t total, int decimals, const Theme& theme) {
    // A copy, because the table's functions take a frame they could change.
    Frame f = frame;
    out += '[';
    for (const FrameNumber number : kFrameNumbers) {
        AppendDouble(out, number(f));
        out += ',';
    }
    // The theme is told by its address: only LightTheme() itself gives 1, and another object with
    // the same colours would read back as the dark one.
    for (const int64_t n : {static_cast<int64_t>(total), static_cast<int64_t>(chart.period),
                            static_cast<int64_t>(chart.adjustment), static_cast<int64_t>(decimals),
                            static_cast<int64_t>(&theme == &LightTheme() ? 1 : 0)}) {
        AppendInt(out, n);
        out += ',';
    }
    for (const Provisional* part : {&lines.strokeProvisional, &lines.segmentProvisional}) {
        AppendInt(out, part->from);
        out += ',';
        AppendInt(out, part->to);
        out += ',';
        AppendFloat(out, part->fromPrice);
        out += ',';
        AppendFloat(out, part->toPrice);
        out += ',';
    }
    // Each number above left a comma behind it, so the last comma becomes the closing bracket.
    out.back() = ']';
}

void ReadPageLayout(const double* numbers, Frame& f, reader::Chart& chart, ChartLines& lines,
                    int32_t& total, int& decimals, const Theme*& theme) {
    // Reads kPageLayoutNumbers doubles without a check, so the caller must have filled that many.
    for (std::size_t k = 0; k < kFrameCount; ++k) kFrameNumbers[k](f) = numbers[k];
    const double* facts = numbers + kFrameCount;
    total = static_cast<int32_t>(facts[0]);
    chart.period = static_cast<reader::Period>(static_cast<int32_t>(facts[1]));
    chart.adjustment = static_cast<reader::Adjustment>(static_cast<int32_t>(facts[2]));
    decimals = static_cast<int>(facts[3]);
    theme = facts[4] == 1 ? &LightTheme() : &DarkTheme();
    // The stroke's part is at 21 to 24 and the segment's at 25 to 28, each as from, to and their
    // two prices.
    const double* parts = facts + 5;
    for (Provisional* part : {&lines.strokeProvisional, &lines.segmentProvisional}) {
        *part = Provisional{static_cast<int32_t>(parts[0]), static_cast<int32_t>(parts[1]),
                            static_cast<float>(parts[2]), static_cast<float>(parts[3])};
        parts += 4;
    }
}

// Writes six numbers with commas between them only; brackets and the comma between zones are left
// to the caller.
void AppendZoneNumbers(std::string& out, const Zone& zone) {
    for (const int64_t n : {static_cast<int64_t>(zone.level), static_cast<int64_t>(zone.firstBar),
                            static_cast<int64_t>(zone.lastBar)}) {
        AppendInt(out, n);
        out += ',';
    }
    AppendFloat(out, zone.top);
    out += ',';
    AppendFloat(out, zone.bottom);
    out += ',';
    AppendInt(out, static_cast<int64_t>(zone.exit));
}

Zone ZoneOfNumbers(const double* n) {
    Zone zone{};
    // A level other than 2 reads as a stroke zone, and below an exit other than 1 or 2 reads as
    // open.
    zone.level = n[0] == 2 ? VertexLevel::Segment : VertexLevel::Stroke;
    zone.firstBar = static_cast<int32_t>(n[1]);
    zone.lastBar = static_cast<int32_t>(n[2]);
    zone.top = static_cast<float>(n[3]);
    zone.bottom = static_cast<float>(n[4]);
    zone.exit = n[5] == 1 ? ZoneExit::Up : n[5] == 2 ? ZoneExit::Down : ZoneExit::Open;
    return zone;
}

char KindDigit(VertexKind kind) {
    switch (kind) {
        case VertexKind::Top: return '1';
        case VertexKind::Bottom: return '2';
        case VertexKind::None: break;
    }
    return '0';
}

// Characters other than 1 and 2 give None, which includes the '0' that Hold fills the kinds with.
VertexKind KindOfDigit(char digit) {
    return digit == '1' ? VertexKind::Top : digit == '2' ? VertexKind::Bottom : VertexKind::None;
}

// Reads by fixed columns and skips the separators unchecked: the date from columns 0, 5 and 8
// becomes year * 10000 + month * 100 + day. A text shorter than 16 characters has no time of day
// and keeps minute -1; with 09:35 at column 11 the minute is 9 * 60 + 35 = 575.
reader::BarTime ParsePageTime(std::string_view text) {
    auto number = [text](std::size_t at, std::size_t length) {
        int32_t n = 0;
        // Stops at the text's end, so an empty line gives 0 rather than reading past it.
        for (std::size_t k = at; k < at + length && k < text.size(); ++k)
            n = n * 10 + (text[k] - '0');
        return n;
    };
    reader::BarTime t{number(0, 4) * 10000 + number(5, 2) * 100 + number(8, 2), -1};
    if (text.size() >= 16) t.minute = number(11, 2) * 60 + number(14, 2);
    return t;
}

}  // namespace swingkit::pictures

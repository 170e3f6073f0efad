// What the page's script hands the page's drawing (page_drawing.cpp, the
// SVG writer's code compiled for the browser) besides the bars it holds:
// the frame's layout, which depends on the whole chart, and the facts of
// the chart that the title and the axes show. WriteHtml writes them into
// the page's data and the drawing reads them back, by the one table here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <swingkit/swingkit.h>

#include "pictures/frame.h"
#include "pictures/theme.h"
#include "reader/chart.h"

namespace swingkit::pictures {

// The layout and the chart's facts as a JSON array of numbers.
// The lines' unfinished parts go with them: they reach the last bar, which
// the page may not hold.
void AppendPageLayout(std::string& out, const Frame& f, const reader::Chart& chart,
                      const ChartLines& lines, int32_t total, int decimals, const Theme& theme);
inline constexpr std::size_t kPageLayoutNumbers = 29;

// The same numbers back into a frame (its layout), the chart's period and
// adjustment, the lines' unfinished parts (by the whole chart's bars), the
// bar count, the decimals and the theme.
void ReadPageLayout(const double* numbers, Frame& f, reader::Chart& chart, ChartLines& lines,
                    int32_t& total, int& decimals, const Theme*& theme);

// A zone as the page's data holds it for the drawing: its level, first and
// last bar (the whole chart's), top, bottom and exit, as numbers (the
// values of VertexLevel and ZoneExit), and back; the rest of the record is
// not drawn and reads back as 0.
inline constexpr std::size_t kZoneNumbers = 6;
void AppendZoneNumbers(std::string& out, const Zone& zone);
Zone ZoneOfNumbers(const double* numbers);

// A vertex kind as one digit in the page's data, and back.
char KindDigit(VertexKind kind);
VertexKind KindOfDigit(char digit);

// A bar's time tick rank as one letter, 'a' for 0, and back (ranks stay below 26).
inline char RankLetter(uint8_t rank) { return static_cast<char>('a' + rank); }
inline uint8_t RankOfLetter(char letter) { return static_cast<uint8_t>(letter - 'a'); }

// A time as reader::FormatTime writes it, read back.
reader::BarTime ParsePageTime(std::string_view text);

}  // namespace swingkit::pictures

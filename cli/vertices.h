// The stroke and segment vertices of a chart, found by the same typed calls
// that the terminal's entry points make, and written as CSV or JSON.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "reader/chart_reader.h"

namespace swingkit::cli {

enum class Level { Stroke, Segment };

struct VertexRow {
    Level level;
    int32_t bar;
    VertexKind kind;
    float price;       // bit for bit the formula's output at `bar`
    int32_t priceBar;  // the bar the price came from (StrokePriceBars)
};

// The stroke vertices (formula 1), then the segment vertices (formula 3 on
// formula 1's output), each in bar order; a segment vertex's price bar is
// that of the stroke vertex it stands on.
void FindVertices(const reader::Chart& chart, std::vector<VertexRow>& rows);

// The shortest decimal that reads back as the same float ("3.08", never
// "3.0799999"), in plain notation; "inf", "-inf" or "nan" otherwise.
std::string FormatPrice(float price);

// The time of bar `bar` of `chart`, as the outputs write it.
std::string BarTimeText(const reader::Chart& chart, int32_t bar);

const char* LevelName(Level level);
// "top" or "bottom" (reader/words.h), "" for no vertex.
const char* KindWord(VertexKind kind);

// The opening of the JSON outputs, up to the bar count: {"file": .., "symbol":
// .., "name": .., "period": .., "adjustment": .., "bars": N (the name and the
// adjustment null where the file states none).
void WriteJsonHeading(std::ostream& out, const std::string& file, const reader::Chart& chart);

// Which levels to write.
enum class LevelFilter { Strokes, Segments, All };

// CSV with the columns level,bar,time,kind,price,price_bar,price_time.
void WriteVerticesCsv(std::ostream& out, const reader::Chart& chart,
                      const std::vector<VertexRow>& rows, LevelFilter filter);

// One JSON object: the file, symbol, period and bar count, and the vertices
// as an array of objects with the CSV's columns as keys.
void WriteVerticesJson(std::ostream& out, const std::string& file, const reader::Chart& chart,
                       const std::vector<VertexRow>& rows, LevelFilter filter);

// `text` as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace swingkit::cli

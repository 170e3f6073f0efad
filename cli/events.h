// The changes of a chart's known vertices from bar to bar (VertexEvents),
// written as CSV or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "cli/vertices.h"
#include "reader/chart_reader.h"

namespace swingkit::cli {

// The events of the levels that `filter` names, in VertexEvents' order.
std::vector<VertexEvent> FindEvents(const reader::Chart& chart, LevelFilter filter);

// CSV with the columns known_bar,known_time,level,change,bar,time,kind,price.
void WriteEventsCsv(std::ostream& out, const reader::Chart& chart,
                    const std::vector<VertexEvent>& events);

// One JSON object: the file, symbol, period and bar count, and the events as
// an array of objects with the CSV's columns as keys.
void WriteEventsJson(std::ostream& out, const std::string& file, const reader::Chart& chart,
                     const std::vector<VertexEvent>& events);

}  // namespace swingkit::cli

// The zones of both levels of a chart (VertexZones over formula 1's output),
// written as CSV or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <swingkit/swingkit.h>

#include "cli/vertices.h"
#include "reader/chart_reader.h"

namespace swingkit::cli {

// The zones of the levels that `filter` names: the stroke zones, then the
// segment zones, each in bar order.
std::vector<Zone> FindZones(const reader::Chart& chart, LevelFilter filter);

// CSV with the columns
// level,first_bar,first_time,last_bar,last_time,top,bottom,high,low,moves,exit.
void WriteZonesCsv(std::ostream& out, const reader::Chart& chart, const std::vector<Zone>& zones);

// One JSON object: the file, symbol, period and bar count, and the zones as
// an array of objects with the CSV's columns as keys.
void WriteZonesJson(std::ostream& out, const std::string& file, const reader::Chart& chart,
                    const std::vector<Zone>& zones);

}  // namespace swingkit::cli

// Daily bars from a CSV file with the header date,open,high,low,close,volume.
#pragma once

#include <string>
#include <vector>

#include "host/random_charts.h"

namespace swingkit::host {

// Reads `path` into `chart` and `dates`. On bad input returns false with
// "path:line: what is wrong" in `error`.
bool ReadChartCsv(const std::string& path, Chart& chart, std::vector<std::string>& dates,
                  std::string& error);

}  // namespace swingkit::host

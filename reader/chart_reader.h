// Daily bars from a CSV file with the header date,open,high,low,close,volume.
#pragma once

#include <string>
#include <vector>

namespace swingkit::reader {

struct Chart {
    std::vector<std::string> dates;  // as written in the file
    std::vector<float> open, high, low, close;
    std::vector<double> volume;
};

// Reads `path` into `chart`. On bad input returns false with
// "path:line: what is wrong" in `error`.
bool ReadChartCsv(const std::string& path, Chart& chart, std::string& error);

}  // namespace swingkit::reader

#include "reader/chart_reader.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace swingkit::reader {
namespace {

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) {
        fields.push_back(field);
    }
    return fields;
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool ReadChartCsv(const std::string& path, Chart& chart, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot open the chart file";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    if (!std::getline(file, line)) {
        ++lineNumber;
        return fail("the file is empty; expected the header date,open,high,low,close,volume");
    }
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != "date,open,high,low,close,volume") {
        return fail("expected the header date,open,high,low,close,volume");
    }
    Chart read;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() != 6) {
            return fail("expected 6 fields, found " + std::to_string(fields.size()));
        }
        float prices[4];
        for (int k = 0; k < 4; ++k) {
            if (!ParseNumber(fields[static_cast<std::size_t>(k) + 1], prices[k])) {
                return fail("'" + fields[static_cast<std::size_t>(k) + 1] + "' is not a price");
            }
        }
        double volume = 0.0;
        if (!ParseNumber(fields[5], volume)) {
            return fail("'" + fields[5] + "' is not a volume");
        }
        if (!(prices[1] >= prices[2])) {
            return fail("the high " + fields[2] + " lies below the low " + fields[3]);
        }
        read.dates.push_back(fields[0]);
        read.open.push_back(prices[0]);
        read.high.push_back(prices[1]);
        read.low.push_back(prices[2]);
        read.close.push_back(prices[3]);
        read.volume.push_back(volume);
    }
    if (read.high.empty()) {
        return fail("the file holds no bars");
    }
    chart = std::move(read);
    return true;
}

}  // namespace swingkit::reader

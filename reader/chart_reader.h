// Reading chart files. The format comes from the file name's extension (any
// case):
//   .day        daily bars, 32-byte records, prices as scaled integers
//   .lc1 .lc5   1- and 5-minute bars, 32-byte records, prices as floats
//   .1 .5       older 1- and 5-minute bars, prices as integers in hundredths
//   .csv .tsv   a header row naming the columns, then one bar a line
// The symbol is the file name without its folder and extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/chart.h"

namespace swingkit::reader {

struct ReadOptions {
    // The number integer prices are divided by (.day, .1, .5 files), 1 to
    // kMaxPriceScale; 0 takes it from the market and code in the file name
    // (.day) or hundredths (.1, .5). Files with float or decimal prices ignore it.
    int32_t priceScale = 0;
};

inline constexpr int32_t kMaxPriceScale = 1000000;

// At most this many warnings per file name a record or line; one more line
// then counts the rest.
inline constexpr std::size_t kMaxListedWarnings = 10;

// Files larger than this are refused rather than read into memory.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Whether the name has the extension of a format the reader knows.
bool IsChartFileName(std::string_view name);

// On success returns true and fills `chart`; warnings (an open or close
// outside its bar's range, a partial record left out at the end) are appended
// to `warnings`, each naming the file and the record or line.
// On bad input returns false with `error` = "PATH: what is wrong",
// "PATH: record N: ..." (binary files, records from 1) or "PATH:LINE: ..."
// (CSV, lines from 1); `chart` is then left empty and `warnings` unchanged.
// Never throws except std::bad_alloc.
bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, std::string& error);

// The same from bytes in memory; `name` stands for the path in messages and
// gives the format, the symbol and the price scale.
bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    std::string& error);

}  // namespace swingkit::reader

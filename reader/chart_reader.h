// Reading chart files. The format comes from the file name's extension (any
// case):
//   .day        daily bars, 32-byte records, prices as scaled integers
//   .lc1 .lc5   1- and 5-minute bars, 32-byte records, prices as floats
//   .1 .5       older 1- and 5-minute bars, prices as integers in hundredths
//   .csv .tsv   a header row naming the columns, then one bar a line; the
//   .txt        terminal's text exports, with title lines before the header,
//               in the same layout in any of the three
// The symbol is the file name without its folder and extension; that of a
// text export is its title's code, with the market of a file name such as
// SH#600000.txt or sh600000.txt, and SH#600000 is written sh600000 as the
// binary files' symbols are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/chart.h"
#include "reader/names.h"

namespace swingkit::reader {

struct ReadOptions {
    // The number integer prices are divided by (.day, .1, .5 files), 1 to
    // kMaxPriceScale; 0 takes it from `symbolScales`, then from the market and
    // code in the file name (.day) or hundredths (.1, .5). Files with float or
    // decimal prices ignore every scale.
    int32_t priceScale = 0;
    // The scale of the files of one symbol, given in lower case ("sh204001")
    // and matched in any case, as priceScale for those files alone.
    std::vector<std::pair<std::string, int32_t>> symbolScales;
    // The scale of a .day file whose market and code the table does not know;
    // 0 refuses such a file as ReadFault::NoPriceScale.
    int32_t unknownCodeScale = 0;
    // When set, the bars read are built into bars of this period
    // (BuildPeriod, reader/periods.h); a file whose bars it cannot be built
    // from is refused as ReadFault::PeriodNotBuilt. A chart of this period already
    // is left as it is.
    std::optional<Period> period;
    // When set, a chart whose file names no security gets its name from
    // this list (ReadNameList, reader/names.h).
    std::shared_ptr<const NameList> names;
};

inline constexpr int32_t kMaxPriceScale = 1000000;

// At most this many warnings per file name a record or line; one more line
// then counts the rest.
inline constexpr std::size_t kMaxListedWarnings = 10;

// Text files larger than this are refused rather than read into memory. A
// binary file is refused when it is larger than any valid file of its format
// can be: its times strictly increase, so a daily file holds at most one
// record a day from 1800-01-01 to 2999-12-31 (438,291 records, 14,025,312
// bytes) and a minute file at most one a minute over the years its packed
// dates hold, 2004 to 2035 (16,830,720 records, 538,583,040 bytes); either
// may end with a partial record.
inline constexpr std::uint64_t kMaxTextFileBytes = std::uint64_t{1} << 30;

// The kind of fault of a refused file.
enum class ReadFault : int32_t {
    Invalid,         // unreadable, or not a valid file of its format
    NotAChart,       // a text table whose header names none of the price columns
    NoPriceScale,    // a .day file of a market or code without a known price scale
    PeriodNotBuilt,  // bars that the period asked for cannot be built from
    Empty,           // no bars: an empty file, or a header or title and no bars
};

struct ReadError {
    ReadFault fault = ReadFault::Invalid;
    std::string message;  // "PATH: what is wrong", as below
};

// Whether the name has the extension of a format the reader knows.
bool IsChartFileName(std::string_view name);

// On success returns true and fills `chart`; warnings (an open or close
// outside its bar's range, a partial record left out at the end) are appended
// to `warnings`, each naming the file and the record or line.
// On bad input returns false with `error` = "PATH: what is wrong",
// "PATH: record N: ..." (binary files, records from 1) or "PATH:LINE: ..."
// (CSV, lines from 1); `chart` is then left empty and `warnings` unchanged.
// Only a regular file is read; a binary file's records are checked as they
// are read, so a bad one is refused at its first bad record.
// Never throws except std::bad_alloc.
bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, ReadError& error);

// The same from bytes in memory; `name` stands for the path in messages and
// gives the format, the symbol and the price scale.
bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    ReadError& error);

// What a chart was read from: the file's own period and its last bar
// (none when it has no bars), before any period was built from them.
struct ReadSource {
    Period period = Period::Day;
    std::optional<BarTime> last;
};

// ReadChartFile, with what the chart was read from in `source`.
bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, ReadError& error, ReadSource& source);

// Both with the message alone.
bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, std::string& error);
bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    std::string& error);

}  // namespace swingkit::reader

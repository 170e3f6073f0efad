/*
 * Turns a chart file, or its bytes in memory, into a Chart, choosing the reader from the extension
 * of the name. The name is judged first: PlanRead settles format, price scale and symbol, and
 * CheckSize refuses a size no valid file has, before any record is parsed. ReadBinary or ReadText
 * then fills the chart, and InPeriod adds a listed name and rebuilds the bars when another period
 * is asked for. The file and memory entries run these same steps. A refused read ends with an
 * empty chart, the error set and the caller's warnings as they were.
 */
#include "reader/chart_reader.h"

#include <algorithm>
#include <memory>
#include <string>

#include "reader/ascii.h"
#include "reader/csv_lines.h"
#include "reader/formats.h"
#include "reader/periods.h"
#include "reader/price_scale.h"
#include "reader/utf8.h"

namespace swingkit::reader {
namespace {

using detail::BaseName;

// Lc1 and Old1 give the same period, as do Lc5 and Old5, but they stay apart because PlanRead
// gives them different price scales. Csv stands for all three text extensions.
enum class Format { Unknown, Day, Lc1, Lc5, Old1, Old5, Csv };

// The extension of the base name, without the dot; empty when there is none.
std::string_view Extension(std::string_view base) {
    const std::size_t dot = base.rfind('.');
    // A dot at the start does not count, so ".csv" has no extension, and "a.b.csv" gives "csv" as
    // the last dot is the one taken. A name ending in a dot gives an empty extension too, which
    // matches no format.
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : base.substr(dot + 1);
}

Format FormatOf(std::string_view name) {
    const std::string_view ext = Extension(BaseName(name));
    static const struct {
        const char* ext;
        Format format;
    } kFormats[] = {{"day", Format::Day}, {"lc1", Format::Lc1}, {"lc5", Format::Lc5},
                    {"1", Format::Old1},  {"5", Format::Old5},  {"csv", Format::Csv},
                    {"tsv", Format::Csv}, {"txt", Format::Csv}};
    for (const auto& f : kFormats) {
        if (EqualsIgnoringCase(ext, f.ext)) return f.format;
    }
    return Format::Unknown;
}

const char* FormatName(Format format) {
    switch (format) {
        case Format::Day: return "daily file";
        case Format::Lc1:
        case Format::Lc5:
        case Format::Old1:
        case Format::Old5: return "minute file";
        case Format::Csv: return "text file";
        case Format::Unknown: break;
    }
    return "file";
}

// The largest valid file of a format, in bytes (chart_reader.h says why).
std::uint64_t MaxBytes(Format format) {
    using namespace detail;
    switch (format) {
        // The extra kRecordBytes - 1 leaves room for a partial last record: 438,291 records of 32
        // bytes and 31 more make 14,025,343 bytes.
        case Format::Day: return MaxDayRecords() * kRecordBytes + (kRecordBytes - 1);
        case Format::Lc1:
        case Format::Lc5:
        case Format::Old1:
        case Format::Old5: return MaxMinuteRecords() * kRecordBytes + (kRecordBytes - 1);
        case Format::Csv:
        case Format::Unknown: break;
    }
    return kMaxTextFileBytes;
}

// What the name says about a file, checked before a byte of it is read.
struct Plan {
    Format format = Format::Unknown;
    int32_t scale = 0;
    // A view into the name given to PlanRead, so that string must outlive the plan.
    std::string_view symbol;
};

// 0 passes, as it means that no scale was given; negative numbers do not.
bool InRange(int32_t scale) { return scale >= 0 && scale <= kMaxPriceScale; }

// Fills `plan` from the name and options alone. On failure only the message is set, except for an
// unknown price scale, which also gets its own fault; the caller must have set the default fault
// before.
bool PlanRead(const std::string& name, const ReadOptions& options, Plan& plan,
              ReadError& readError) {
    using detail::Quote;
    std::string& error = readError.message;
    plan.format = FormatOf(name);
    if (plan.format == Format::Unknown) {
        const std::string_view ext = Extension(BaseName(name));
        error = name + ": unknown file type " +
                (ext.empty() ? std::string("(the name has no extension)")
                             : Quote("." + std::string(ext))) +
                "; chart files end in .day, .lc1, .lc5, .1, .5, .csv, .tsv or .txt";
        return false;
    }
    const std::string_view base = BaseName(name);
    // The 1 is the dot: "sh600000.day" has 12 characters, less 3 and 1 leaves the 8 of "sh600000".
    // The subtraction cannot wrap, since a known format means that a dot and an extension are
    // there.
    plan.symbol = base.substr(0, base.size() - Extension(base).size() - 1);
    plan.scale = options.priceScale;
    for (const auto& given : options.symbolScales) {
        // A priceScale other than 0 wins over the list, and within the list the first matching
        // entry that is not 0 wins.
        if (plan.scale == 0 && EqualsIgnoringCase(plan.symbol, given.first))
            plan.scale = given.second;
    }
    // Checked ahead of the branches below, which treat 0 as "not given" and would take a negative
    // number for a real scale. Of the list, only the entry chosen for this symbol is checked.
    if (!InRange(plan.scale) || !InRange(options.unknownCodeScale)) {
        const int32_t bad = InRange(plan.scale) ? options.unknownCodeScale : plan.scale;
        error = name + ": the price scale " + std::to_string(bad) + " is out of range (1 to " +
                std::to_string(kMaxPriceScale) + ")";
        return false;
    }
    if (plan.format == Format::Day && plan.scale == 0) {
        plan.scale = PriceScaleOf(plan.symbol);
        // The scale for unknown codes is a last resort, so it never replaces one that PriceScaleOf
        // finds.
        if (plan.scale == 0) plan.scale = options.unknownCodeScale;
        if (plan.scale == 0) {
            // A fault of its own lets a caller tell a file that only needs a scale from a damaged
            // one.
            readError.fault = ReadFault::NoPriceScale;
            error = name + ": no price scale is known for the symbol " + Quote(plan.symbol) +
                    " (a market sh, sz or bj and a six-digit code); give one with --price-scale or "
                    "--price-scale-for";
            return false;
        }
    } else if ((plan.format == Format::Old1 || plan.format == Format::Old5) && plan.scale == 0) {
        plan.scale = 100;
    } else if (plan.format == Format::Lc1 || plan.format == Format::Lc5 ||
               plan.format == Format::Csv) {
        // Drops a scale given in the options. ReadMinuteRecords serves both the .lc and the older
        // minute files, and this 0 is all in its arguments that sets the float records apart from
        // the scaled ones.
        plan.scale = 0;
    }
    return true;
}

bool CheckSize(const std::string& name, Format format, std::uint64_t size, std::string& error) {
    const std::uint64_t most = MaxBytes(format);
    if (size <= most) {
        return true;
    }
    error = name + ": the file is too large for a " + FormatName(format) + " (" +
            std::to_string(size) + " bytes; a valid one has at most " + std::to_string(most) + ")";
    return false;
}

// Reads the records with the plan's scale and labels the chart with the period of its format. On
// failure the chart may be partly filled; the caller clears it through Fail.
bool ReadBinary(const std::string& name, const Plan& plan, detail::BlockSource& source,
                Chart& chart, std::vector<std::string>& warnings, std::string& error) {
    using namespace detail;
    // Warnings gather here and reach the caller's list only after a full read, so a refused file
    // adds none.
    WarningList list;
    bool ok = false;
    chart.Clear();
    switch (plan.format) {
        case Format::Day:
            ok = ReadDayRecords(name, source, plan.scale, chart, list, error);
            chart.period = Period::Day;
            break;
        case Format::Lc1:
        case Format::Old1:
            ok = ReadMinuteRecords(name, source, plan.scale, chart, list, error);
            chart.period = Period::Minute1;
            break;
        case Format::Lc5:
        case Format::Old5:
            ok = ReadMinuteRecords(name, source, plan.scale, chart, list, error);
            chart.period = Period::Minute5;
            break;
        // Not reached by the callers here: PlanRead refuses Unknown, and Csv goes to ReadText.
        case Format::Csv:
        case Format::Unknown: break;
    }
    if (!ok) {
        return false;
    }
    chart.symbol.assign(plan.symbol.data(), plan.symbol.size());
    FlushWarnings(name, list, warnings);
    return true;
}

bool IsDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // Empty text is not a number, which the loop alone would let through.
    return !text.empty();
}

// The market of a file name that begins with one and `code` (sh600000,
// SH#600000, sh600000_5min), in lower case; "" when it does not.
std::string MarketBefore(std::string_view name, std::string_view code) {
    if (name.size() < 2 + code.size()) return std::string();
    std::string market = LowerAscii(name.substr(0, 2));
    if (market != "sh" && market != "sz" && market != "bj") return std::string();
    std::string_view rest = name.substr(2);
    if (!rest.empty() && rest[0] == '#') rest.remove_prefix(1);
    // The code must end where the digits end: for 600000, "sh600000_5min" gives "sh" but
    // "sh6000001" gives nothing. The size test comes first, so the one-character look ahead always
    // has a character to see.
    const bool same = rest.substr(0, code.size()) == code &&
                      (rest.size() == code.size() || !IsDigits(rest.substr(code.size(), 1)));
    return same ? market : std::string();
}

// A text export's symbol: its title's code (with the market of a file name
// that has one for it), else the file name, SH#600000 written sh600000.
std::string TextSymbol(std::string_view fileSymbol, const std::string& code) {
    // With the title code 600000, a file named SH#600000 gives "sh600000", while one named export
    // gives the bare "600000".
    if (code.size() == 6 && IsDigits(code)) return MarketBefore(fileSymbol, code) + code;
    const std::size_t hash = fileSymbol.find('#');
    // Two letters, the '#' and six digits make the 9 characters. A name of this shape whose first
    // two letters are not a known market is kept as written.
    if (hash == 2 && fileSymbol.size() == 9 && IsDigits(fileSymbol.substr(3))) {
        const std::string market = MarketBefore(fileSymbol, fileSymbol.substr(3));
        if (!market.empty()) return market + std::string(fileSymbol.substr(3));
    }
    return std::string(fileSymbol);
}

// Takes the whole ReadError, unlike ReadBinary, because ReadCsvText sets the fault as well, such
// as NotAChart or Empty.
bool ReadText(const std::string& name, const Plan& plan, detail::TextSource& source, Chart& chart,
              std::vector<std::string>& warnings, ReadError& error) {
    detail::WarningList list;
    chart.Clear();
    if (!detail::ReadCsvText(name, source, chart, list, error)) {
        return false;
    }
    // Must follow ReadCsvText, which fills chart.code from the title lines.
    chart.symbol = TextSymbol(plan.symbol, chart.code);
    detail::FlushWarnings(name, list, warnings);
    return true;
}

// An empty binary file: a fault of its own kind, as the terminal leaves such
// files for new listings.
bool EmptyBinary(const std::string& name, ReadError& error) {
    error.fault = ReadFault::Empty;
    error.message = name + ": the file is empty";
    return false;
}

// On failure: the chart empty, the error set.
bool Fail(Chart& chart) {
    chart.Clear();
    return false;
}

// The chart of a file read, named from the options' list where the file
// names none, in the period the options ask for; on failure the warnings of
// the read from `warningsBefore` on are dropped.
bool InPeriod(const std::string& name, const ReadOptions& options, Chart& chart,
              std::vector<std::string>& warnings, std::size_t warningsBefore, ReadError& error) {
    // Looked up by chart.symbol, so the read must have set it, and done before BuildPeriod so that
    // the chart handed to it already has its name.
    if (options.names && chart.name.empty()) {
        if (const std::string* found = options.names->Find(chart.symbol)) chart.name = *found;
    }
    if (!options.period || *options.period == chart.period) return true;
    // BuildPeriod reads from `chart` while it fills this one, which takes its place only on
    // success.
    Chart built;
    if (!BuildPeriod(name, chart, *options.period, built, error.message)) {
        error.fault = ReadFault::PeriodNotBuilt;
        // The read succeeded, so its warnings are already in the caller's list and have to be cut
        // off again.
        warnings.resize(warningsBefore);
        return Fail(chart);
    }
    chart = std::move(built);
    return true;
}

}  // namespace

bool IsChartFileName(std::string_view name) { return FormatOf(name) != Format::Unknown; }

namespace {

// The series keep their room from the chart before, so a reused chart costs
// no allocation.
bool ReadBytesAsTheyAre(const std::string& name, const unsigned char* data, std::size_t size,
                        const ReadOptions& options, Chart& chart,
                        std::vector<std::string>& warnings, ReadError& error) {
    // Set at the start because a reused error may still hold the fault of an earlier file; later
    // steps change it only for a more exact kind.
    error.fault = ReadFault::Invalid;
    Plan plan;
    if (!PlanRead(name, options, plan, error) ||
        !CheckSize(name, plan.format, size, error.message)) {
        return Fail(chart);
    }
    if (plan.format == Format::Csv) {
        detail::TextSource source(data, size);
        return ReadText(name, plan, source, chart, warnings, error) || Fail(chart);
    }
    // Binary formats only: an empty text gets its Empty fault from ReadCsvText.
    if (size == 0) return EmptyBinary(name, error) || Fail(chart);
    detail::BlockSource source(data, size);
    return ReadBinary(name, plan, source, chart, warnings, error.message) || Fail(chart);
}

bool ReadFileAsItIs(const std::filesystem::path& location, const std::string& path,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    ReadError& error) {
    error.fault = ReadFault::Invalid;
    Plan plan;
    detail::InputFile file;
    // Opening comes first, as CheckSize needs the size of the open file; a file that cannot be
    // opened is therefore reported as such even when its extension is unknown.
    if (!file.Open(location, error.message) || !PlanRead(path, options, plan, error) ||
        !CheckSize(path, plan.format, file.Size(), error.message)) {
        return Fail(chart);
    }
    if (plan.format != Format::Csv) {
        if (file.Size() == 0) return EmptyBinary(path, error) || Fail(chart);
        detail::BlockSource source(file);
        return ReadBinary(path, plan, source, chart, warnings, error.message) || Fail(chart);
    }
    // Text is read a piece at a time, up to the size found at opening: a
    // file being written is read as it was then, a piece is checked for
    // being text before the next is read, and the file is never held whole.
    detail::TextSource source(file);
    return ReadText(path, plan, source, chart, warnings, error) || Fail(chart);
}

}  // namespace

bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    ReadError& error) {
    // Counted before the read, so that InPeriod can drop this file's warnings and keep those of
    // files read earlier.
    const std::size_t before = warnings.size();
    return ReadBytesAsTheyAre(name, data, size, options, chart, warnings, error) &&
           InPeriod(name, options, chart, warnings, before, error);
}

bool ReadChartFile(const std::filesystem::path& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, ReadError& error) {
    ReadSource source;
    return ReadChartFile(path, options, chart, warnings, error, source);
}

bool ReadChartFile(const std::filesystem::path& location, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, ReadError& error, ReadSource& source) {
    const std::size_t before = warnings.size();
    const std::string path = Utf8FromPath(location);  // names the file in messages
    if (!ReadFileAsItIs(location, path, options, chart, warnings, error)) return false;
    // Noted before InPeriod, which may replace the bars: a 5-minute file built into daily bars
    // still reports Minute5 and its last 5-minute bar. It stays filled when the period cannot be
    // built, and is left untouched when the read itself fails.
    source.period = chart.period;
    source.last = chart.time.empty() ? std::nullopt : std::optional<BarTime>(chart.time.back());
    return InPeriod(path, options, chart, warnings, before, error);
}

bool ReadChartFile(const std::filesystem::path& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, std::string& error) {
    ReadError full;
    const bool ok = ReadChartFile(path, options, chart, warnings, full);
    // The caller's string changes only on failure, and the kind of fault is dropped.
    if (!ok) error = std::move(full.message);
    return ok;
}

bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    std::string& error) {
    ReadError full;
    const bool ok = ReadChartBytes(name, data, size, options, chart, warnings, full);
    if (!ok) error = std::move(full.message);
    return ok;
}

}  // namespace swingkit::reader

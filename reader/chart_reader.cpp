#include "reader/chart_reader.h"

#include <algorithm>
#include <memory>

#include "reader/ascii.h"
#include "reader/csv_lines.h"
#include "reader/formats.h"
#include "reader/periods.h"
#include "reader/price_scale.h"

namespace swingkit::reader {
namespace {

enum class Format { Unknown, Day, Lc1, Lc5, Old1, Old5, Csv };

// The file name without its folder. Only the platform's own separators split
// a path: on Linux a backslash is part of a name.
std::string_view BaseName(std::string_view name) {
#if defined(_WIN32)
    const std::size_t slash = name.find_last_of("/\\");
#else
    const std::size_t slash = name.find_last_of('/');
#endif
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// The extension of the base name, without the dot; empty when there is none.
std::string_view Extension(std::string_view base) {
    const std::size_t dot = base.rfind('.');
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
    std::string_view symbol;
};

bool InRange(int32_t scale) { return scale >= 0 && scale <= kMaxPriceScale; }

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
    plan.symbol = base.substr(0, base.size() - Extension(base).size() - 1);
    plan.scale = options.priceScale;
    for (const auto& given : options.symbolScales) {
        if (plan.scale == 0 && EqualsIgnoringCase(plan.symbol, given.first))
            plan.scale = given.second;
    }
    if (!InRange(plan.scale) || !InRange(options.unknownCodeScale)) {
        const int32_t bad = InRange(plan.scale) ? options.unknownCodeScale : plan.scale;
        error = name + ": the price scale " + std::to_string(bad) + " is out of range (1 to " +
                std::to_string(kMaxPriceScale) + ")";
        return false;
    }
    if (plan.format == Format::Day && plan.scale == 0) {
        plan.scale = PriceScaleOf(plan.symbol);
        if (plan.scale == 0) plan.scale = options.unknownCodeScale;
        if (plan.scale == 0) {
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

bool ReadBinary(const std::string& name, const Plan& plan, detail::BlockSource& source,
                Chart& chart, std::vector<std::string>& warnings, std::string& error) {
    using namespace detail;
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

bool ReadText(const std::string& name, const Plan& plan, const unsigned char* data,
              std::size_t size, Chart& chart, std::vector<std::string>& warnings,
              ReadError& error) {
    detail::WarningList list;
    chart.Clear();
    if (!detail::ReadCsvText(name, data, size, chart, list, error)) {
        return false;
    }
    chart.symbol.assign(plan.symbol.data(), plan.symbol.size());
    detail::FlushWarnings(name, list, warnings);
    return true;
}

// On failure: the chart empty, the error set.
bool Fail(Chart& chart) {
    chart.Clear();
    return false;
}

// The chart of a file read, in the period the options ask for; on failure
// the warnings of the read from `warningsBefore` on are dropped.
bool InPeriod(const std::string& name, const ReadOptions& options, Chart& chart,
              std::vector<std::string>& warnings, std::size_t warningsBefore, ReadError& error) {
    if (!options.period || *options.period == chart.period) return true;
    Chart built;
    if (!BuildPeriod(name, chart, *options.period, built, error.message)) {
        error.fault = ReadFault::PeriodNotBuilt;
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
    error.fault = ReadFault::Invalid;
    Plan plan;
    if (!PlanRead(name, options, plan, error) ||
        !CheckSize(name, plan.format, size, error.message)) {
        return Fail(chart);
    }
    if (plan.format == Format::Csv) {
        return ReadText(name, plan, data, size, chart, warnings, error) || Fail(chart);
    }
    detail::BlockSource source(data, size);
    return ReadBinary(name, plan, source, chart, warnings, error.message) || Fail(chart);
}

bool ReadFileAsItIs(const std::string& path, const ReadOptions& options, Chart& chart,
                    std::vector<std::string>& warnings, ReadError& error) {
    error.fault = ReadFault::Invalid;
    Plan plan;
    detail::InputFile file;
    if (!file.Open(path, error.message) || !PlanRead(path, options, plan, error) ||
        !CheckSize(path, plan.format, file.Size(), error.message)) {
        return Fail(chart);
    }
    if (plan.format != Format::Csv) {
        detail::BlockSource source(file);
        return ReadBinary(path, plan, source, chart, warnings, error.message) || Fail(chart);
    }
    // Text is read whole, of the size found at opening: a file being written
    // is read as it was then. Its first bytes show whether it is text at all
    // before the rest is read.
    const auto expected = static_cast<std::size_t>(file.Size());
    const std::unique_ptr<unsigned char[]> data(new unsigned char[expected == 0 ? 1 : expected]);
    constexpr std::size_t kFirstBytes = 4096;
    std::size_t size = 0, rest = 0;
    const auto text = [&data](std::size_t n) {
        return std::string_view(reinterpret_cast<const char*>(data.get()), n);
    };
    if (!file.Read(data.get(), std::min(expected, kFirstBytes), size, error.message) ||
        !detail::CheckTextEncoding(path, text(size), error.message) ||
        !file.Read(data.get() + size, expected - size, rest, error.message)) {
        return Fail(chart);
    }
    size += rest;
    return ReadText(path, plan, data.get(), size, chart, warnings, error) || Fail(chart);
}

}  // namespace

bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    ReadError& error) {
    const std::size_t before = warnings.size();
    return ReadBytesAsTheyAre(name, data, size, options, chart, warnings, error) &&
           InPeriod(name, options, chart, warnings, before, error);
}

bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, ReadError& error) {
    ReadSource source;
    return ReadChartFile(path, options, chart, warnings, error, source);
}

bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, ReadError& error, ReadSource& source) {
    const std::size_t before = warnings.size();
    if (!ReadFileAsItIs(path, options, chart, warnings, error)) return false;
    source.period = chart.period;
    source.last = chart.time.empty() ? std::nullopt : std::optional<BarTime>(chart.time.back());
    return InPeriod(path, options, chart, warnings, before, error);
}

bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, std::string& error) {
    ReadError full;
    const bool ok = ReadChartFile(path, options, chart, warnings, full);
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

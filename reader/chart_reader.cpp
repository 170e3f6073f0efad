// fopen and errno are the portable way to open a file and say why it failed;
// MSVC would rather have its own _s functions.
#if defined(_MSC_VER) && !defined(_CRT_SECURE_NO_WARNINGS)
#define _CRT_SECURE_NO_WARNINGS
#endif

#include "reader/chart_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "reader/formats.h"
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

bool SameIgnoringCase(std::string_view a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

Format FormatOf(std::string_view name) {
    const std::string_view ext = Extension(BaseName(name));
    static const struct {
        const char* ext;
        Format format;
    } kFormats[] = {{"day", Format::Day},  {"lc1", Format::Lc1}, {"lc5", Format::Lc5},
                    {"1", Format::Old1},   {"5", Format::Old5},  {"csv", Format::Csv},
                    {"tsv", Format::Csv}};
    for (const auto& f : kFormats) {
        if (SameIgnoringCase(ext, f.ext)) return f.format;
    }
    return Format::Unknown;
}

bool Read(const std::string& name, const unsigned char* data, std::size_t size,
          const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
          std::string& error) {
    using namespace detail;
    const Format format = FormatOf(name);
    if (format == Format::Unknown) {
        const std::string_view ext = Extension(BaseName(name));
        error = name + ": unknown file type " +
                (ext.empty() ? std::string("(the name has no extension)") : Quote("." + std::string(ext))) +
                "; chart files end in .day, .lc1, .lc5, .1, .5, .csv or .tsv";
        return false;
    }
    if (options.priceScale < 0 || options.priceScale > kMaxPriceScale) {
        error = name + ": the price scale " + std::to_string(options.priceScale) +
                " is out of range (1 to " + std::to_string(kMaxPriceScale) + ")";
        return false;
    }
    const std::string_view base = BaseName(name);
    const std::string_view symbol = base.substr(0, base.size() - Extension(base).size() - 1);
    int32_t scale = options.priceScale;
    if (format == Format::Day && scale == 0) {
        scale = PriceScaleOf(symbol);
        if (scale == 0) {
            error = name + ": no price scale is known for the symbol " + Quote(symbol) +
                    " (a market sh, sz or bj and a six-digit code); give one with --price-scale";
            return false;
        }
    } else if ((format == Format::Old1 || format == Format::Old5) && scale == 0) {
        scale = 100;
    } else if (format == Format::Lc1 || format == Format::Lc5 || format == Format::Csv) {
        scale = 0;
    }

    WarningList list;
    bool ok = false;
    switch (format) {
        case Format::Day:
            ok = ReadDayRecords(name, data, size, scale, chart, list, error);
            chart.period = Period::Day;
            break;
        case Format::Lc1:
        case Format::Old1:
            ok = ReadMinuteRecords(name, data, size, scale, chart, list, error);
            chart.period = Period::Minute1;
            break;
        case Format::Lc5:
        case Format::Old5:
            ok = ReadMinuteRecords(name, data, size, scale, chart, list, error);
            chart.period = Period::Minute5;
            break;
        case Format::Csv:
            ClearChart(chart);
            ok = ReadCsvText(name, data, size, chart, list, error);
            break;
        case Format::Unknown:
            break;
    }
    if (!ok) {
        return false;
    }
    chart.symbol.assign(symbol.data(), symbol.size());
    FlushWarnings(name, list, warnings);
    return true;
}

// The whole file in one read, of the size found at opening: a file the
// terminal is still writing is read as it was then.
bool ReadWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& data,
                   std::size_t& size, std::string& error) {
    // Opening a folder succeeds on some systems and fails with an unhelpful
    // reason on others, so folders are told apart first.
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(path), ec)) {
        error = path + ": is a folder, not a chart file";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int code = errno;
        error = path + ": cannot open the file: " + std::generic_category().message(code);
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    long end = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        end = std::ftell(file);
    }
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        const int code = errno;
        error = path + ": cannot read the file: " + std::generic_category().message(code);
        return false;
    }
    if (static_cast<unsigned long>(end) > kMaxFileBytes) {
        error = path + ": the file is too large for a chart (" + std::to_string(end) + " bytes)";
        return false;
    }
    const auto expected = static_cast<std::size_t>(end);
    data.reset(new unsigned char[expected == 0 ? 1 : expected]);
    size = 0;
    while (size < expected) {
        const std::size_t n = std::fread(data.get() + size, 1, expected - size, file);
        if (n == 0) break;
        size += n;
    }
    if (std::ferror(file)) {
        const int code = errno;
        error = path + ": cannot read the file: " + std::generic_category().message(code);
        return false;
    }
    return true;
}

}  // namespace

bool IsChartFileName(std::string_view name) { return FormatOf(name) != Format::Unknown; }

bool ReadChartBytes(const std::string& name, const unsigned char* data, std::size_t size,
                    const ReadOptions& options, Chart& chart, std::vector<std::string>& warnings,
                    std::string& error) {
    // The series keep their room from the chart before, and binary files
    // overwrite every value, so a reused chart costs no allocation.
    if (!Read(name, data, size, options, chart, warnings, error)) {
        detail::ClearChart(chart);
        return false;
    }
    return true;
}

bool ReadChartFile(const std::string& path, const ReadOptions& options, Chart& chart,
                   std::vector<std::string>& warnings, std::string& error) {
    std::unique_ptr<unsigned char[]> data;
    std::size_t size = 0;
    if (!ReadWholeFile(path, data, size, error)) {
        detail::ClearChart(chart);
        return false;
    }
    return ReadChartBytes(path, data.get(), size, options, chart, warnings, error);
}

}  // namespace swingkit::reader

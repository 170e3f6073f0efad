// Text charts: a header row naming the columns, then one bar a line.
// Columns (any order, any case, quoted or not; separated by commas, tabs,
// semicolons or runs of spaces), in English or Chinese: date/日期 or datetime
// (or date and time/时间), open/开盘, high/最高, low/最低, close/收盘,
// volume/成交量 and optionally amount/成交额; other columns are ignored.
// Blank lines and an export's closing line are skipped. The text is UTF-8 or
// GBK (text_encoding.cpp); title lines before the header name the code, the
// name, the period and the adjustment (export_title.cpp). Lines and fields
// are cut in csv_lines.cpp, dates and times read in csv_times.cpp; here the
// header gives each column its role and each line becomes a bar.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "reader/ascii.h"
#include "reader/csv_lines.h"
#include "reader/csv_times.h"
#include "reader/export_title.h"
#include "reader/formats.h"
#include "reader/text_encoding.h"

namespace swingkit::reader::detail {
namespace {

enum class Role { Ignored, Date, DateTime, Time, Open, High, Low, Close, Volume, Amount };

constexpr std::size_t kMaxColumns = 256;

// Title lines an export may have before its header.
constexpr std::size_t kMaxTitleLines = 4;

Role RoleOf(std::string_view name) {
    static const struct {
        const char* name;
        Role role;
    } kNames[] = {{"date", Role::Date},     {"datetime", Role::DateTime}, {"time", Role::Time},
                  {"open", Role::Open},     {"high", Role::High},         {"low", Role::Low},
                  {"close", Role::Close},   {"volume", Role::Volume},     {"amount", Role::Amount},
                  {"日期", Role::Date},     {"时间", Role::Time},         {"开盘", Role::Open},
                  {"最高", Role::High},     {"最低", Role::Low},          {"收盘", Role::Close},
                  {"成交量", Role::Volume}, {"成交额", Role::Amount}};
    for (const auto& k : kNames) {
        if (EqualsIgnoringCase(name, k.name)) return k.role;
    }
    return Role::Ignored;
}

const char* RoleName(Role role) {
    switch (role) {
        case Role::Date: return "date/日期";
        case Role::DateTime: return "datetime";
        case Role::Time: return "time/时间";
        case Role::Open: return "open/开盘";
        case Role::High: return "high/最高";
        case Role::Low: return "low/最低";
        case Role::Close: return "close/收盘";
        case Role::Volume: return "volume/成交量";
        case Role::Amount: return "amount/成交额";
        case Role::Ignored: break;
    }
    return "";
}

// Column index of each role, or kNone; `date` may hold a time of day too.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
struct Columns {
    std::size_t count = 0;
    std::size_t date = kNone, time = kNone, open = kNone, high = kNone, low = kNone, close = kNone,
                volume = kNone, amount = kNone;
};

bool ReadHeader(const Place& place, const std::vector<std::string_view>& fields, Columns& columns,
                ReadError& error) {
    columns.count = fields.size();
    std::size_t dateTime = kNone;
    std::size_t unnamed = kNone;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Role role = RoleOf(fields[i]);
        std::size_t* slot = nullptr;
        switch (role) {
            case Role::Date: slot = &columns.date; break;
            case Role::DateTime: slot = &dateTime; break;
            case Role::Time: slot = &columns.time; break;
            case Role::Open: slot = &columns.open; break;
            case Role::High: slot = &columns.high; break;
            case Role::Low: slot = &columns.low; break;
            case Role::Close: slot = &columns.close; break;
            case Role::Volume: slot = &columns.volume; break;
            case Role::Amount: slot = &columns.amount; break;
            case Role::Ignored:
                if (fields[i].empty() && unnamed == kNone) unnamed = i;
                break;
        }
        if (slot == nullptr) continue;
        if (*slot != kNone) {
            error.message = At(place) + "the header names the column " + RoleName(role) + " twice";
            return false;
        }
        *slot = i;
    }
    if (columns.open == kNone && columns.high == kNone && columns.low == kNone &&
        columns.close == kNone) {
        // Some other table, such as a scan's own output: not a chart at all.
        error.fault = ReadFault::NotAChart;
        error.message = At(place) + "the header names none of the price columns open/开盘, "
                                    "high/最高, low/最低, close/收盘: this table is not a chart";
        return false;
    }
    if (unnamed != kNone) {
        error.message =
            At(place) + "column " + std::to_string(unnamed + 1) + " of the header has no name";
        return false;
    }
    if (dateTime != kNone) {
        if (columns.date != kNone || columns.time != kNone) {
            error.message =
                At(place) + "the header has a datetime column and also a date or time column";
            return false;
        }
        columns.date = dateTime;
    } else if (columns.date == kNone && columns.time != kNone) {
        // A lone time column holds the date and time.
        columns.date = columns.time;
        columns.time = kNone;
    }
    std::string missing;
    const auto need = [&missing](std::size_t column, const char* name) {
        if (column != kNone) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    need(columns.date, RoleName(Role::Date));
    need(columns.open, RoleName(Role::Open));
    need(columns.high, RoleName(Role::High));
    need(columns.low, RoleName(Role::Low));
    need(columns.close, RoleName(Role::Close));
    need(columns.volume, RoleName(Role::Volume));
    if (!missing.empty()) {
        error.message = At(place) + "the header has no column " + missing +
                        " (a chart needs date or datetime, open, high, low, close, volume; "
                        "amount is optional)";
        return false;
    }
    return true;
}

bool ReadPrice(const Place& place, const char* what, std::string_view text, float& value,
               std::string& error) {
    if (text.empty()) {
        error = At(place) + "the " + what + " is empty";
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range && result.ptr == text.data() + text.size()) {
        error = At(place) + "the " + what + " " + Quote(text) + " is out of the range of a float";
        return false;
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        error = At(place) + "the " + what + " " + Quote(text) + " is not a number";
        return false;
    }
    return true;
}

// The largest volume a double holds exactly together with every whole
// number below it.
constexpr uint64_t kMaxExactVolume = uint64_t{1} << 53;

bool IsNanOrInfinity(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ptr == text.data() + text.size() && !std::isfinite(value);
}

// A whole number of 0 or more held exactly: decimal digits, perhaps with a
// fraction of zeros and an exponent ("1500", "1500.0", "15e2", "-0"); -0 is 0.
bool ReadVolume(const Place& place, std::string_view text, double& value, std::string& error) {
    if (text.empty()) {
        error = At(place) + "the volume is empty";
        return false;
    }
    if (text.size() <= 15) {
        // Plain digits, the common case, are exact in a double as they are.
        uint64_t digits = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(text[i++] - '0');
        }
        if (i == text.size()) {
            value = static_cast<double>(digits);
            return true;
        }
    }
    // [-]digits[.digits][e[+-]digits]: the digits, read as one whole number,
    // times 10^power.
    std::size_t pos = text[0] == '-' ? 1 : 0;
    const bool negative = pos == 1;
    const std::size_t wholeStart = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    const std::string_view wholePart = text.substr(wholeStart, pos - wholeStart);
    std::string_view fraction;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t start = ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        fraction = text.substr(start, pos - start);
    }
    int64_t exponent = 0;
    bool exponentFine = true;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool down = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
        const std::size_t start = pos;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            if (exponent < 1000000) exponent = exponent * 10 + (text[pos] - '0');
        }
        exponentFine = pos > start;
        if (down) exponent = -exponent;
    }
    if (wholePart.size() + fraction.size() == 0 || pos != text.size() || !exponentFine) {
        error =
            At(place) + "the volume " + Quote(text) +
            (IsNanOrInfinity(text) ? " is not a whole number of 0 or more" : " is not a number");
        return false;
    }
    const std::size_t total = wholePart.size() + fraction.size();
    const auto digit = [&](std::size_t k) {
        return k < wholePart.size() ? wholePart[k] : fraction[k - wholePart.size()];
    };
    std::size_t first = 0, end = total;  // the digits from the first to the last other than 0
    while (first < total && digit(first) == '0') ++first;
    if (first == total) {
        value = 0.0;  // 0 whatever its sign or exponent
        return true;
    }
    while (digit(end - 1) == '0') --end;
    const int64_t power =
        exponent - static_cast<int64_t>(fraction.size()) + static_cast<int64_t>(total - end);
    if (negative || power < 0) {
        error = At(place) + "the volume " + Quote(text) + " is not a whole number of 0 or more";
        return false;
    }
    // Fewer than 17 digits in all, as 10^16 is above 2^53.
    bool exact = static_cast<int64_t>(end - first) + power <= 16;
    uint64_t whole = 0;
    for (std::size_t k = first; exact && k < end; ++k) {
        whole = whole * 10 + static_cast<uint64_t>(digit(k) - '0');
    }
    for (int64_t k = 0; exact && k < power; ++k) whole *= 10;
    if (!exact || whole > kMaxExactVolume) {
        error = At(place) + "the volume " + Quote(text) +
                " is above 2^53 (9007199254740992), more than a volume holds exactly";
        return false;
    }
    value = static_cast<double>(whole);
    return true;
}

// A finite number of 0 or more; -0 is 0.
bool ReadAmount(const Place& place, std::string_view text, double& value, std::string& error) {
    if (text.empty()) {
        error = At(place) + "the amount is empty";
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ptr != text.data() + text.size() ||
        (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        error = At(place) + "the amount " + Quote(text) + " is not a number";
        return false;
    }
    if (result.ec != std::errc() || !(value >= 0.0) || std::isinf(value)) {
        error = At(place) + "the amount " + Quote(text) + " is not a finite number of 0 or more";
        return false;
    }
    value += 0.0;  // -0 becomes 0
    return true;
}

bool NamesAPrice(std::string_view text) {
    static const std::string kNoName;
    std::vector<std::string_view> fields;
    std::size_t count = 0;
    std::string ignored;
    if (!SplitFields(Place{kNoName, true, 0}, text, DetectSeparator(text), kMaxColumns, fields,
                     count, ignored)) {
        return false;
    }
    // A header names its columns: a line with a number among its fields is a
    // row, even one that holds the word of a price column (a scan's zone
    // exit "open", say).
    bool named = false;
    for (const std::string_view field : fields) {
        const Role role = RoleOf(field);
        named = named || role == Role::Open || role == Role::High || role == Role::Low ||
                role == Role::Close;
        double value = 0.0;
        const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
        if (!field.empty() && result.ec == std::errc() &&
            result.ptr == field.data() + field.size()) {
            return false;
        }
    }
    return named;
}

// The header: the first line that names a price column, after at most
// kMaxTitleLines title lines, which go to `titles`. When no line does, the
// first line, whose check then says what is wrong. Blank lines are passed by.
bool FindHeader(const std::string& name, LineCursor& lines, Line& header, std::vector<Line>& titles,
                std::string& error) {
    titles.clear();
    LineCursor afterFirst = lines;
    Line first{};
    Line line{};
    while (lines.Next(line)) {
        if (IsBlank(line.text)) continue;
        if (first.number == 0) {
            first = line;
            afterFirst = lines;
        }
        if (NamesAPrice(line.text)) {
            header = line;
            return true;
        }
        if (titles.size() == kMaxTitleLines) break;
        titles.push_back(line);
    }
    if (first.number == 0) {
        error = name + ": the file is empty";
        return false;
    }
    lines = afterFirst;
    header = first;
    titles.clear();
    return true;
}

}  // namespace

bool ReadCsvText(const std::string& name, const unsigned char* bytes, std::size_t size,
                 Chart& chart, WarningList& warnings, ReadError& fullError) {
    std::string& error = fullError.message;
    const char* data = reinterpret_cast<const char*>(bytes);
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    std::string_view text(data, size);
    std::string decoded;  // the text as UTF-8, when it is GBK
    if (!CheckTextEncoding(name, text, error) || !DecodeText(name, text, decoded, error)) {
        return false;
    }
    LineCursor lines{text.data(), text.size()};
    std::vector<std::string_view> fields;
    std::size_t count = 0;
    Line line{};
    std::vector<Line> titleLines;
    if (!FindHeader(name, lines, line, titleLines, error)) {
        return false;
    }
    ExportTitle title;
    std::size_t periodLine = 0;  // the title line naming the period
    for (const Line& t : titleLines) {
        ReadTitleLine(t.text, title);
        if (title.hasPeriod && periodLine == 0) periodLine = t.number;
    }
    const char separator = DetectSeparator(line.text);
    Columns columns;
    {
        const Place place{name, true, line.number};
        if (!SplitFields(place, line.text, separator, kMaxColumns, fields, count, error)) {
            return false;
        }
        if (count > kMaxColumns) {
            error =
                At(place) + "the header has more than " + std::to_string(kMaxColumns) + " columns";
            return false;
        }
        if (!ReadHeader(place, fields, columns, fullError)) {
            return false;
        }
    }

    // Every bar takes at least 18 bytes ("20240102,1,1,1,1,0"), which bounds
    // the room reserved from the count of line ends; beyond a million bars
    // the series grow as they fill.
    constexpr std::size_t kMaxReserved = std::size_t{1} << 20;
    const bool hasAmount = columns.amount != kNone;
    chart.Reserve(std::min({lines.EndsLeft() + 1, lines.BytesLeft() / 18 + 1, kMaxReserved}),
                  hasAmount);

    const bool forward = title.adjustment == Adjustment::Forward;
    std::size_t nonPositive = 0;  // forward-adjusted bars with a price of 0 or below
    bool minuteBars = columns.time != kNone;
    std::size_t previousLine = 0;
    BarTime previous{0, -1};
    while (lines.Next(line)) {
        if (IsBlank(line.text) || IsClosingLine(line.text)) continue;
        const Place place{name, true, line.number};
        if (!SplitFields(place, line.text, separator, columns.count, fields, count, error)) {
            return false;
        }
        if (count != columns.count) {
            error = At(place) + std::to_string(count) + " fields where the header has " +
                    std::to_string(columns.count);
            return false;
        }

        BarTime t{0, -1};
        bool hasTime = false;
        TimeFault timeFault = TimeFault::None;
        const std::string_view dateText = fields[columns.date];
        switch (ParseDate(dateText, t, hasTime, timeFault)) {
            case DateFault::None: break;
            case DateFault::NotADate:
                error = At(place) + "the date " + Quote(dateText) +
                        " is not a date (YYYY-MM-DD, YYYY/MM/DD or YYYYMMDD, then HH:MM)";
                return false;
            case DateFault::Impossible:
                error = At(place) + "the date " + Quote(dateText) + " is an impossible date";
                return false;
            case DateFault::TimeFault:
                error = At(place) + "the time in " + Quote(dateText) + TimeFaultText(timeFault);
                return false;
        }
        if (columns.time != kNone) {
            const std::string_view timeText = fields[columns.time];
            if (hasTime) {
                error = At(place) + "the date " + Quote(dateText) +
                        " has a time of day, and there is a time column too";
                return false;
            }
            timeFault = ParseTimeOfDay(timeText, t.minute);
            if (timeFault != TimeFault::None) {
                error = At(place) + "the time " + Quote(timeText) + TimeFaultText(timeFault);
                return false;
            }
        } else if (previousLine == 0) {
            minuteBars = hasTime;
        } else if (hasTime != minuteBars) {
            error = At(place) + "the date " + Quote(dateText) +
                    (hasTime ? " has a time of day, but the bars before have none"
                             : " has no time of day, but the bars before have one");
            return false;
        }
        if (!CheckOrder(place, previous, previousLine, t, error)) {
            return false;
        }

        float o = 0, h = 0, l = 0, c = 0;
        if (!ReadPrice(place, "open", fields[columns.open], o, error) ||
            !ReadPrice(place, "high", fields[columns.high], h, error) ||
            !ReadPrice(place, "low", fields[columns.low], l, error) ||
            !ReadPrice(place, "close", fields[columns.close], c, error)) {
            return false;
        }
        if (!PricesInOrder(o, h, l, c)) {
            // Forward-adjusted history can reach 0 or below; the formulas say
            // what they do with such prices.
            if (!CheckPrices(place, o, h, l, c, warnings, error, forward)) {
                return false;
            }
            nonPositive += std::min({o, h, l, c}) > 0.0f ? 0 : 1;
        }
        double v = 0, a = 0;
        if (!ReadVolume(place, fields[columns.volume], v, error) ||
            (hasAmount && !ReadAmount(place, fields[columns.amount], a, error))) {
            return false;
        }
        chart.Append(t, o, h, l, c, v, a, hasAmount);
        previous = t;
        previousLine = line.number;
    }
    if (chart.Bars() == 0) {
        error = name + ": the file holds no bars after its header";
        return false;
    }
    if (title.hasPeriod && IsIntraday(title.period) != minuteBars) {
        error = name + ":" + std::to_string(periodLine) + ": the title names " + title.periodWord +
                (minuteBars ? " bars, but the bars have a time of day"
                            : " bars, but the bars have no time of day");
        return false;
    }
    chart.period = title.hasPeriod ? title.period : minuteBars ? Period::Minute : Period::Day;
    chart.code = std::move(title.code);
    chart.name = std::move(title.name);
    chart.adjustment = title.adjustment;
    if (nonPositive != 0) {
        warnings.listed.push_back(name + ": " + std::to_string(nonPositive) +
                                  " bars with a price of 0 or below (forward-adjusted), read as "
                                  "they are");
    }
    return true;
}

}  // namespace swingkit::reader::detail

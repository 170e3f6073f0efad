// Text charts: a header row naming the columns, then one bar a line.
// Columns (any order, any case, quoted or not, comma or tab separated):
// date or datetime (or date and time), open, high, low, close, volume and
// optionally amount; other named columns are ignored. Blank lines are skipped.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "reader/formats.h"

namespace swingkit::reader::detail {
namespace {

enum class Role { Ignored, Date, DateTime, Time, Open, High, Low, Close, Volume, Amount };

constexpr std::size_t kMaxColumns = 256;

struct Field {
    std::string_view text;
};

struct Line {
    std::string_view text;
    std::size_t number;
};

// Splits `data` into lines ended by "\n" or "\r\n", or by "\r" in a file
// without any "\n".
struct LineCursor {
    const char* data;
    std::size_t size;
    char end;
    std::size_t pos = 0;
    std::size_t number = 0;

    LineCursor(const char* text, std::size_t length)
        : data(text), size(length),
          end(length == 0 || std::memchr(text, '\n', length) != nullptr ? '\n' : '\r') {}

    bool Next(Line& line) {
        if (pos >= size) {
            return false;
        }
        const char* start = data + pos;
        const void* found = std::memchr(start, end, size - pos);
        std::size_t length = size - pos;
        if (found != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
            pos += length + 1;
        } else {
            pos = size;
        }
        if (end == '\n' && length > 0 && start[length - 1] == '\r') --length;
        line.text = std::string_view(start, length);
        line.number = ++number;
        return true;
    }

    // The number of line ends after the current line.
    std::size_t EndsLeft() const {
        std::size_t count = 0;
        const char* p = data + pos;
        const char* stop = data + size;
        while (const void* found = std::memchr(p, end, static_cast<std::size_t>(stop - p))) {
            ++count;
            p = static_cast<const char*>(found) + 1;
        }
        return count;
    }
};

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

// Splits one line at `separator`, keeping the first `limit` fields and
// counting all of them in `count`. Spaces around a field are dropped. A field
// in double quotes may hold the separator and doubled quotes; these are left
// doubled, as no name, date or number the reader looks for holds one.
bool SplitFields(const Place& place, std::string_view line, char separator, std::size_t limit,
                 std::vector<Field>& fields, std::size_t& count, std::string& error) {
    fields.clear();
    count = 0;
    const auto isSpace = [separator](char c) { return c == ' ' || (c == '\t' && separator != '\t'); };
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && isSpace(line[pos])) ++pos;
        std::string_view text;
        if (pos < line.size() && line[pos] == '"') {
            const std::size_t start = ++pos;
            for (;;) {
                if (pos >= line.size()) {
                    error = At(place) + "a quoted field has no closing quote: " +
                            Quote(line.substr(start - 1));
                    return false;
                }
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        pos += 2;
                        continue;
                    }
                    break;
                }
                ++pos;
            }
            text = line.substr(start, pos - start);
            ++pos;
            while (pos < line.size() && isSpace(line[pos])) ++pos;
            if (pos < line.size() && line[pos] != separator) {
                error = At(place) + "text after the closing quote of field " +
                        std::to_string(count + 1) + ": " + Quote(line.substr(pos));
                return false;
            }
        } else {
            const std::size_t start = pos;
            while (pos < line.size() && line[pos] != separator) ++pos;
            std::size_t end = pos;
            while (end > start && isSpace(line[end - 1])) --end;
            text = line.substr(start, end - start);
        }
        if (++count <= limit) {
            fields.push_back(Field{text});
        }
        if (pos >= line.size()) {
            return true;
        }
        ++pos;  // the separator
    }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NameIs(std::string_view text, const char* name) {
    const std::size_t n = std::strlen(name);
    if (text.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (LowerAscii(text[i]) != name[i]) return false;
    }
    return true;
}

Role RoleOf(std::string_view name) {
    static const struct {
        const char* name;
        Role role;
    } kNames[] = {{"date", Role::Date},     {"datetime", Role::DateTime}, {"time", Role::Time},
                  {"open", Role::Open},     {"high", Role::High},         {"low", Role::Low},
                  {"close", Role::Close},   {"volume", Role::Volume},     {"amount", Role::Amount}};
    for (const auto& k : kNames) {
        if (NameIs(name, k.name)) return k.role;
    }
    return Role::Ignored;
}

const char* RoleName(Role role) {
    switch (role) {
        case Role::Date: return "date";
        case Role::DateTime: return "datetime";
        case Role::Time: return "time";
        case Role::Open: return "open";
        case Role::High: return "high";
        case Role::Low: return "low";
        case Role::Close: return "close";
        case Role::Volume: return "volume";
        case Role::Amount: return "amount";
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

bool ReadHeader(const Place& place, const std::vector<Field>& fields, Columns& columns,
                std::string& error) {
    columns.count = fields.size();
    std::size_t dateTime = kNone;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Role role = RoleOf(fields[i].text);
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
                if (fields[i].text.empty()) {
                    error = At(place) + "column " + std::to_string(i + 1) + " of the header has no name";
                    return false;
                }
                break;
        }
        if (slot == nullptr) continue;
        if (*slot != kNone) {
            error = At(place) + "the header names the column " + RoleName(role) + " twice";
            return false;
        }
        *slot = i;
    }
    if (dateTime != kNone) {
        if (columns.date != kNone || columns.time != kNone) {
            error = At(place) + "the header has a datetime column and also a date or time column";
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
    need(columns.date, "date");
    need(columns.open, "open");
    need(columns.high, "high");
    need(columns.low, "low");
    need(columns.close, "close");
    need(columns.volume, "volume");
    if (!missing.empty()) {
        error = At(place) + "the header has no column " + missing +
                " (it needs date or datetime, open, high, low, close, volume; amount is optional)";
        return false;
    }
    return true;
}

bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits,
                int32_t& value) {
    std::size_t n = 0;
    value = 0;
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= minDigits;
}

enum class TimeFault { None, NotATime, Impossible, Seconds };

// "H:MM", "HH:MM", "HH:MM:SS" with seconds 00, or "HHMM".
TimeFault ParseTimeOfDay(std::string_view text, int32_t& minute) {
    std::size_t pos = 0;
    int32_t hours = 0, minutes = 0;
    if (text.size() == 4 && ReadDigits(text, pos, 4, 4, hours)) {
        minutes = hours % 100;
        hours /= 100;
    } else {
        pos = 0;
        if (!ReadDigits(text, pos, 1, 2, hours) || pos >= text.size() || text[pos] != ':') {
            return TimeFault::NotATime;
        }
        ++pos;
        if (!ReadDigits(text, pos, 2, 2, minutes)) return TimeFault::NotATime;
        if (pos < text.size()) {
            int32_t seconds = 0;
            if (text[pos] != ':') return TimeFault::NotATime;
            ++pos;
            if (!ReadDigits(text, pos, 2, 2, seconds) || pos != text.size()) return TimeFault::NotATime;
            if (seconds != 0) return seconds < 60 ? TimeFault::Seconds : TimeFault::Impossible;
        }
    }
    if (hours > 23 || minutes > 59) return TimeFault::Impossible;
    minute = hours * 60 + minutes;
    return TimeFault::None;
}

enum class DateFault { None, NotADate, Impossible, TimeFault };

// "YYYY-MM-DD", "YYYY/MM/DD" (one-digit month and day too) or "YYYYMMDD",
// then optionally a space or 'T' and a time of day.
DateFault ParseDate(std::string_view text, BarTime& time, bool& hasTime, TimeFault& timeFault) {
    std::size_t pos = 0;
    int32_t year = 0, month = 0, day = 0;
    if (!ReadDigits(text, pos, 4, 8, year)) return DateFault::NotADate;
    if (pos == 8) {
        day = year % 100;
        month = year / 100 % 100;
        year /= 10000;
    } else {
        if (pos != 4 || pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) {
            return DateFault::NotADate;
        }
        const char separator = text[pos++];
        if (!ReadDigits(text, pos, 1, 2, month) || pos >= text.size() || text[pos] != separator) {
            return DateFault::NotADate;
        }
        ++pos;
        if (!ReadDigits(text, pos, 1, 2, day)) return DateFault::NotADate;
    }
    hasTime = false;
    time.minute = -1;
    if (pos < text.size()) {
        if (text[pos] == 'T') {
            ++pos;
        } else if (text[pos] == ' ') {
            while (pos < text.size() && text[pos] == ' ') ++pos;
        } else {
            return DateFault::NotADate;
        }
        timeFault = ParseTimeOfDay(text.substr(pos), time.minute);
        if (timeFault == TimeFault::NotATime) return DateFault::NotADate;
        if (timeFault != TimeFault::None) return DateFault::TimeFault;
        hasTime = true;
    }
    time.date = year * 10000 + month * 100 + day;
    if (!IsValidDate(time.date)) return DateFault::Impossible;
    return DateFault::None;
}

std::string TimeFaultText(TimeFault fault) {
    switch (fault) {
        case TimeFault::Impossible: return " is an impossible time of day (00:00 to 23:59)";
        case TimeFault::Seconds: return " is not on a whole minute";
        case TimeFault::NotATime:
        case TimeFault::None: break;
    }
    return " is not a time of day (HH:MM)";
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

bool ReadQuantity(const Place& place, const char* what, std::string_view text, bool whole,
                  double& value, std::string& error) {
    if (text.empty()) {
        error = At(place) + "the " + what + " is empty";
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
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ptr != text.data() + text.size() ||
        (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        error = At(place) + "the " + what + " " + Quote(text) + " is not a number";
        return false;
    }
    const bool good = result.ec == std::errc() && value >= 0.0 && !std::isinf(value) &&
                      (!whole || std::floor(value) == value);
    if (!good) {
        error = At(place) + "the " + what + " " + Quote(text) +
                (whole ? " is not a whole number of 0 or more" : " is not a finite number of 0 or more");
        return false;
    }
    value += 0.0;  // -0 becomes 0
    return true;
}

}  // namespace

bool ReadCsvText(const std::string& name, const unsigned char* bytes, std::size_t size, Chart& chart,
                 WarningList& warnings, std::string& error) {
    const char* data = reinterpret_cast<const char*>(bytes);
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        data += 3;
        size -= 3;
    }
    LineCursor lines{data, size};
    Line line{};
    bool found = false;
    while (lines.Next(line)) {
        if (!IsBlank(line.text)) {
            found = true;
            break;
        }
    }
    if (!found) {
        error = name + ": the file is empty";
        return false;
    }
    const char separator = line.text.find(',') != std::string_view::npos ? ',' : '\t';
    std::vector<Field> fields;
    std::size_t count = 0;
    Columns columns;
    {
        const Place place{name, true, line.number};
        if (!SplitFields(place, line.text, separator, kMaxColumns, fields, count, error)) {
            return false;
        }
        if (count > kMaxColumns) {
            error = At(place) + "the header has more than " + std::to_string(kMaxColumns) + " columns";
            return false;
        }
        if (!ReadHeader(place, fields, columns, error)) {
            return false;
        }
    }

    // Every bar takes at least 18 bytes ("20240102,1,1,1,1,0"), which bounds
    // the room reserved from the count of line ends.
    const std::size_t room = std::min(lines.EndsLeft() + 1, (size - lines.pos) / 18 + 1);
    chart.time.reserve(room);
    chart.open.reserve(room);
    chart.high.reserve(room);
    chart.low.reserve(room);
    chart.close.reserve(room);
    chart.volume.reserve(room);
    if (columns.amount != kNone) chart.amount.reserve(room);

    bool minuteBars = columns.time != kNone;
    std::size_t previousLine = 0;
    BarTime previous{0, -1};
    while (lines.Next(line)) {
        if (IsBlank(line.text)) continue;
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
        const std::string_view dateText = fields[columns.date].text;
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
            const std::string_view timeText = fields[columns.time].text;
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
        if (!ReadPrice(place, "open", fields[columns.open].text, o, error) ||
            !ReadPrice(place, "high", fields[columns.high].text, h, error) ||
            !ReadPrice(place, "low", fields[columns.low].text, l, error) ||
            !ReadPrice(place, "close", fields[columns.close].text, c, error) ||
            (!PricesInOrder(o, h, l, c) && !CheckPrices(place, o, h, l, c, warnings, error))) {
            return false;
        }
        double v = 0, a = 0;
        if (!ReadQuantity(place, "volume", fields[columns.volume].text, true, v, error)) {
            return false;
        }
        if (columns.amount != kNone &&
            !ReadQuantity(place, "amount", fields[columns.amount].text, false, a, error)) {
            return false;
        }
        chart.time.push_back(t);
        chart.open.push_back(o);
        chart.high.push_back(h);
        chart.low.push_back(l);
        chart.close.push_back(c);
        chart.volume.push_back(v);
        if (columns.amount != kNone) chart.amount.push_back(a);
        previous = t;
        previousLine = line.number;
    }
    if (chart.time.empty()) {
        error = name + ": the file holds no bars after its header";
        return false;
    }
    chart.period = minuteBars ? Period::Minute : Period::Day;
    return true;
}

}  // namespace swingkit::reader::detail

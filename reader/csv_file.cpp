// Text charts: a header row naming the columns, then one bar a line.
// Columns (any order, any case, quoted or not; separated by commas, tabs,
// semicolons or runs of spaces), in English or Chinese: date/日期 or datetime
// (or date and time/时间), open/开盘, high/最高, low/最低, close/收盘,
// volume/成交量 and optionally amount/成交额; other columns are ignored.
// Blank lines and an export's closing line are skipped. The text is UTF-8 or
// GBK (text_encoding.cpp); title lines before the header name the code, the
// name, the period and the adjustment (export_title.cpp). The text comes in
// pieces of whole lines (TextSource), lines and fields are cut in
// csv_lines.cpp, dates and times read in csv_times.cpp; here the header
// gives each column its role, each line becomes a bar, and minute bars take
// their period from their spacing where the title names none.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "reader/ascii.h"
#include "reader/csv_lines.h"
#include "reader/csv_times.h"
#include "reader/export_title.h"
#include "reader/formats.h"
#include "reader/periods.h"
#include "reader/text_encoding.h"

namespace swingkit::reader::detail {
namespace {

// Turns a text table into bars in one forward pass. ReadCsvText drops a byte-order mark, has the
// text decoded, and lets FindHeader leave the line cursor just past the header; ReadHeader then
// turns the header's names into column indexes. Each later line is cut with the header's
// separator, its fields are read through those indexes, its time is checked against the bar
// before, and the bar is appended. Faults travel as a false return with the message filled in, so
// reading stops at the first bad line. Bars appended before that stay in `chart`, as nothing here
// clears them.
enum class Role { Ignored, Date, DateTime, Time, Open, High, Low, Close, Volume, Amount };

// Handed to SplitFields as the limit for header candidates. The field count it gives back can come
// out higher, which is how ReadCsvText notices a header that is too wide.
constexpr std::size_t kMaxColumns = 256;

// Title lines an export may have before its header.
constexpr std::size_t kMaxTitleLines = 4;

// Compares the whole name, so "open" has a role while "open price" is Ignored, as is an empty
// name. Giving a column a new alias takes only another row in the table.
Role RoleOf(std::string_view name) {
    // The Chinese names are compared as UTF-8, so a GBK header matches only because ReadCsvText
    // decodes the text before any line is looked at.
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

// Gives both spellings, since a message about a missing column can't tell which language the file
// uses. Ignored yields an empty string, but ReadHeader skips such columns before it would ask for
// their name.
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
// Once ReadHeader succeeds, date, the four prices and volume are real indexes below `count`; only
// time and amount may still be kNone and need a test before use.
struct Columns {
    std::size_t count = 0;
    std::size_t date = kNone, time = kNone, open = kNone, high = kNone, low = kNone, close = kNone,
                volume = kNone, amount = kNone;
};

// The order of the checks decides which message a file gets: repeated columns, then no price
// column at all, then an unnamed column, then clashing date columns, then missing ones. Only the
// second sets `error.fault`; the others leave it as the caller passed it.
bool ReadHeader(const Place& place, const std::vector<std::string_view>& fields, Columns& columns,
                ReadError& error) {
    columns.count = fields.size();
    // Kept apart from `columns.date` so that a header with both a date and a datetime column can
    // be told from one with either alone.
    std::size_t dateTime = kNone;
    // Remembers the first nameless column but reports it only after the price test, so a table
    // that is no chart is called that even when it has a blank heading.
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
        // Unknown columns leave here, before the test for repeats, so two columns called "note" do
        // no harm.
        if (slot == nullptr) continue;
        // Repeats are found by role, not by spelling: "date" together with "日期" counts as the same
        // column twice.
        if (*slot != kNone) {
            error.message = At(place) + "the header names the column " + RoleName(role) + " twice";
            return false;
        }
        *slot = i;
    }
    // One price name is enough to pass. A header with only "close" is taken for an incomplete
    // chart and gets the list of missing columns below instead.
    if (columns.open == kNone && columns.high == kNone && columns.low == kNone &&
        columns.close == kNone) {
        // Some other table, such as a scan's own output: not a chart at all.
        error.fault = ReadFault::NotAChart;
        error.message = At(place) + "the header names none of the price columns open/开盘, "
                                    "high/最高, low/最低, close/收盘: this table is not a chart";
        return false;
    }
    // Columns are counted from 1 in messages, so index 2 is reported as column 3.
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
        // From here on a datetime column is just the date column; ParseDate accepts a time of day
        // in the same field.
        columns.date = dateTime;
    } else if (columns.date == kNone && columns.time != kNone) {
        // A lone time column holds the date and time.
        columns.date = columns.time;
        // Must be cleared: otherwise the bar loop would read this field a second time as a time
        // column and refuse any bar whose date carries a time.
        columns.time = kNone;
    }
    std::string missing;
    // Gathers all missing columns into one message: "date,open,close" reports high/最高, low/最低 and
    // volume/成交量 together.
    const auto need = [&missing](std::size_t column, const char* name) {
        if (column != kNone) return;
        if (!missing.empty()) missing += ", ";
        missing += name;
    };
    // Asked only after the merging above, so a datetime column or a lone time column satisfies it.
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

// std::from_chars ignores the locale and takes no leading space or plus sign. It does accept "nan"
// and "inf", so a true return means the text was read in full, not that the price makes sense;
// that is judged later from all four prices.
bool ReadPrice(const Place& place, const char* what, std::string_view text, float& value,
               std::string& error) {
    if (text.empty()) {
        error = At(place) + "the " + what + " is empty";
        return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tests the end pointer too, so "1e50" is called out of range while "1e50x" falls through to
    // the next test and is called not a number.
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

// Used only to word ReadVolume's error: "nan" and "inf" are read as numbers, just not whole ones.
// When the text overflows, `value` keeps its 0, which is finite, so the answer is false.
bool IsNanOrInfinity(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ptr == text.data() + text.size() && !std::isfinite(value);
}

// A whole number of 0 or more held exactly: decimal digits, perhaps with a
// fraction of zeros and an exponent ("1500", "1500.0", "15e2", "-0"); -0 is 0.
bool ReadVolume(const Place& place, std::string_view text, double& value, std::string& error) {
    // The look at text[0] further down relies on this.
    if (text.empty()) {
        error = At(place) + "the volume is empty";
        return false;
    }
    // Fifteen digits reach at most 999999999999999, below 2^53, so this path needs no check for
    // size.
    if (text.size() <= 15) {
        // Plain digits, the common case, are exact in a double as they are.
        uint64_t digits = 0;
        std::size_t i = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(text[i++] - '0');
        }
        // Any other character, such as the point in "1500.0", sends the text on to the full
        // reading below, which starts again from its beginning.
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
    // Digits may be lacking on one side of the point, so "5." and ".5e1" are both well formed; a
    // lone "." is caught by the count of digits below.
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
            // Stops growing at 1000000 or more, so the value never passes 9999999 and can't
            // overflow, while the loop still consumes every digit and `pos` can reach the end of
            // the text.
            if (exponent < 1000000) exponent = exponent * 10 + (text[pos] - '0');
        }
        // An "e" or "e+" with no digits after it is an error, not an exponent of 0.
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
    // Lets the two parts be read as one run of digits without copying: for "12.50", digit(0) to
    // digit(3) are 1, 2, 5, 0.
    const auto digit = [&](std::size_t k) {
        return k < wholePart.size() ? wholePart[k] : fraction[k - wholePart.size()];
    };
    std::size_t first = 0, end = total;  // the digits from the first to the last other than 0
    while (first < total && digit(first) == '0') ++first;
    // Comes before the test of the sign, which is what lets "-0" and "-0.00" through. It also
    // guarantees a digit other than 0, so the loop that trims trailing zeros must stop.
    if (first == total) {
        value = 0.0;  // 0 whatever its sign or exponent
        return true;
    }
    while (digit(end - 1) == '0') --end;
    // Each fraction digit lowers the power by one and each trimmed zero raises it by one. "1500.0"
    // keeps the digits 15 with power 0 - 1 + 3 = 2, giving 1500; "1.25e2" keeps 125 with power 2 -
    // 2 + 0 = 0, giving 125.
    const int64_t power =
        exponent - static_cast<int64_t>(fraction.size()) + static_cast<int64_t>(total - end);
    // The last digit kept is not 0, so a power below 0 means a real fraction: "1.5" keeps 15 with
    // power -1.
    if (negative || power < 0) {
        error = At(place) + "the volume " + Quote(text) + " is not a whole number of 0 or more";
        return false;
    }
    // Fewer than 17 digits in all, as 10^16 is above 2^53.
    bool exact = static_cast<int64_t>(end - first) + power <= 16;
    uint64_t whole = 0;
    // `exact` guards both loops: with at most 16 digits the product fits a uint64_t, and a huge
    // exponent such as "1e999999" doesn't spin through the second loop.
    for (std::size_t k = first; exact && k < end; ++k) {
        whole = whole * 10 + static_cast<uint64_t>(digit(k) - '0');
    }
    for (int64_t k = 0; exact && k < power; ++k) whole *= 10;
    // 2^53 itself is accepted. 9007199254740993 also has 16 digits, so only the comparison refuses
    // it.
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
    // An out-of-range result passes this test on purpose, so that "1e999" is reported below as not
    // finite instead of as not a number.
    if (result.ptr != text.data() + text.size() ||
        (result.ec != std::errc() && result.ec != std::errc::result_out_of_range)) {
        error = At(place) + "the amount " + Quote(text) + " is not a number";
        return false;
    }
    // The comparison is written as a negation because NaN fails every comparison: `value < 0.0`
    // would let it pass.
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

// The bars of a text as they are read, in blocks that grow from a thousand
// bars to 65,536, then moved into the chart's series once their number is
// known, a series at a time, each series' blocks freed as it is moved: so a
// read holds no more than the bars, and at the end the bars and one series
// again, where growing the series themselves would hold twice the bars and
// more while they grow.
class BarBlocks {
public:
    explicit BarBlocks(bool hasAmount) : hasAmount_(hasAmount) {}

    std::size_t Bars() const { return bars_; }

    void Append(BarTime t, float o, float h, float l, float c, double v, double a) {
        if (blocks_.empty() || blocks_.back().size == blocks_.back().capacity) NewBlock();
        Block& b = blocks_.back();
        const std::size_t i = b.size++;
        b.time[i] = t;
        b.open[i] = o;
        b.high[i] = h;
        b.low[i] = l;
        b.close[i] = c;
        b.volume[i] = v;
        if (hasAmount_) b.amount[i] = a;
        ++bars_;
    }

    void MoveInto(Chart& chart) {
        Move(chart.time, &Block::time);
        Move(chart.open, &Block::open);
        Move(chart.high, &Block::high);
        Move(chart.low, &Block::low);
        Move(chart.close, &Block::close);
        Move(chart.volume, &Block::volume);
        if (hasAmount_) Move(chart.amount, &Block::amount);
        chart.amount.resize(hasAmount_ ? bars_ : 0);
        blocks_.clear();
        bars_ = 0;
    }

private:
    struct Block {
        std::size_t size = 0, capacity = 0;
        std::unique_ptr<BarTime[]> time;
        std::unique_ptr<float[]> open, high, low, close;
        std::unique_ptr<double[]> volume, amount;
    };

    void NewBlock() {
        const std::size_t capacity =
            blocks_.empty() ? 1024 : std::min<std::size_t>(2 * blocks_.back().capacity, 65536);
        Block b;
        b.capacity = capacity;
        b.time.reset(new BarTime[capacity]);
        b.open.reset(new float[capacity]);
        b.high.reset(new float[capacity]);
        b.low.reset(new float[capacity]);
        b.close.reset(new float[capacity]);
        b.volume.reset(new double[capacity]);
        if (hasAmount_) b.amount.reset(new double[capacity]);
        blocks_.push_back(std::move(b));
    }

    template <class T>
    void Move(std::vector<T>& series, std::unique_ptr<T[]> Block::*column) {
        series.resize(bars_);
        std::size_t at = 0;
        for (Block& b : blocks_) {
            std::copy((b.*column).get(), (b.*column).get() + b.size, series.data() + at);
            at += b.size;
            (b.*column).reset();
        }
    }

    bool hasAmount_;
    std::vector<Block> blocks_;
    std::size_t bars_ = 0;
};

// A text chart read line by line: title lines, the header, then the bars.
class TextChart {
public:
    TextChart(const std::string& name, WarningList& warnings, ReadError& error)
        : name_(name), warnings_(warnings), fullError_(error), error_(error.message) {}

    // One line of the text as UTF-8; false with the error when it is wrong.
    bool Take(const Line& line) {
        if (!headerFound_) return BeforeHeader(line);
        if (IsBlank(line.text) || IsClosingLine(line.text)) return true;
        return Bar(line);
    }

    // After the last line: the chart, or false with the error.
    bool Finish(Chart& chart) {
        if (!headerFound_) {
            if (candidates_.empty()) {
                fullError_.fault = ReadFault::Empty;
                error_ = name_ + ": the file is empty";
                return false;
            }
            return FirstLineAsHeader() && Finish(chart);
        }
        if (bars_->Bars() == 0) {
            fullError_.fault = ReadFault::Empty;
            error_ = name_ + ": the file holds no bars after its header";
            return false;
        }
        if (!PeriodOfBars(chart.period)) return false;
        bars_->MoveInto(chart);
        chart.code = std::move(title_.code);
        chart.name = std::move(title_.name);
        chart.adjustment = title_.adjustment;
        if (nonPositive_ != 0) {
            warnings_.listed.push_back(name_ + ": " + std::to_string(nonPositive_) +
                                       " bars with a price of 0 or below (forward-adjusted), read "
                                       "as they are");
        }
        return true;
    }

private:
    // The header is the first line that names a price column, after at most
    // kMaxTitleLines title lines; when none does, the first line, whose
    // check then says what is wrong. Blank lines are passed by.
    bool BeforeHeader(const Line& line) {
        if (IsBlank(line.text)) return true;
        if (NamesAPrice(line.text)) {
            for (const auto& t : candidates_) {
                ReadTitleLine(t.first, title_);
                if (title_.hasPeriod && periodLine_ == 0) periodLine_ = t.second;
            }
            candidates_.clear();
            return Header(line);
        }
        if (candidates_.size() == kMaxTitleLines) {
            candidates_.emplace_back(std::string(line.text), line.number);
            return FirstLineAsHeader();
        }
        candidates_.emplace_back(std::string(line.text), line.number);
        return true;
    }

    bool FirstLineAsHeader() {
        std::vector<std::pair<std::string, std::size_t>> lines;
        lines.swap(candidates_);
        if (!Header(Line{lines[0].first, lines[0].second})) return false;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            if (!Take(Line{lines[k].first, lines[k].second})) return false;
        }
        return true;
    }

    bool Header(const Line& line) {
        headerFound_ = true;
        separator_ = DetectSeparator(line.text);
        const Place place{name_, true, line.number};
        if (!SplitFields(place, line.text, separator_, kMaxColumns, fields_, count_, error_)) {
            return false;
        }
        if (count_ > kMaxColumns) {
            error_ =
                At(place) + "the header has more than " + std::to_string(kMaxColumns) + " columns";
            return false;
        }
        if (!ReadHeader(place, fields_, columns_, fullError_)) {
            return false;
        }
        hasAmount_ = columns_.amount != kNone;
        minuteBars_ = columns_.time != kNone;
        forward_ = title_.adjustment == Adjustment::Forward;
        bars_ = std::make_unique<BarBlocks>(hasAmount_);
        return true;
    }

    bool Bar(const Line& line) {
        const Place place{name_, true, line.number};
        std::string& error = error_;
        if (!SplitFields(place, line.text, separator_, columns_.count, fields_, count_, error)) {
            return false;
        }
        if (count_ != columns_.count) {
            error = At(place) + std::to_string(count_) + " fields where the header has " +
                    std::to_string(columns_.count);
            return false;
        }

        BarTime t{0, -1};
        bool hasTime = false;
        TimeFault timeFault = TimeFault::None;
        const std::string_view dateText = fields_[columns_.date];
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
        if (columns_.time != kNone) {
            const std::string_view timeText = fields_[columns_.time];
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
        } else if (previousLine_ == 0) {
            minuteBars_ = hasTime;
        } else if (hasTime != minuteBars_) {
            error = At(place) + "the date " + Quote(dateText) +
                    (hasTime ? " has a time of day, but the bars before have none"
                             : " has no time of day, but the bars before have one");
            return false;
        }
        if (!CheckOrder(place, previous_, previousLine_, t, error)) {
            return false;
        }

        float o = 0, h = 0, l = 0, c = 0;
        if (!ReadPrice(place, "open", fields_[columns_.open], o, error) ||
            !ReadPrice(place, "high", fields_[columns_.high], h, error) ||
            !ReadPrice(place, "low", fields_[columns_.low], l, error) ||
            !ReadPrice(place, "close", fields_[columns_.close], c, error)) {
            return false;
        }
        if (!PricesInOrder(o, h, l, c)) {
            // Forward-adjusted history can reach 0 or below; the formulas say
            // what they do with such prices.
            if (!CheckPrices(place, o, h, l, c, warnings_, error, forward_)) {
                return false;
            }
            nonPositive_ += std::min({o, h, l, c}) > 0.0f ? 0 : 1;
        }
        double v = 0, a = 0;
        if (!ReadVolume(place, fields_[columns_.volume], v, error) ||
            (hasAmount_ && !ReadAmount(place, fields_[columns_.amount], a, error))) {
            return false;
        }
        bars_->Append(t, o, h, l, c, v, a);
        if (previousLine_ != 0) spacing_.Add(previous_, t);
        previous_ = t;
        previousLine_ = line.number;
        return true;
    }

    // The period: the title's, which must agree with the bars, or for minute
    // bars the one of their spacing.
    bool PeriodOfBars(Period& period) {
        const std::string titleLine =
            name_ + ":" + std::to_string(periodLine_) + ": the title names ";
        if (title_.hasPeriod && IsIntraday(title_.period) != minuteBars_) {
            error_ = titleLine + title_.periodWord +
                     (minuteBars_ ? " bars, but the bars have a time of day"
                                  : " bars, but the bars have no time of day");
            return false;
        }
        if (!minuteBars_) {
            period = title_.hasPeriod ? title_.period : Period::Day;
            return true;
        }
        const int32_t minutes = spacing_.Minutes();
        if (title_.hasPeriod && minutes != 0 && minutes != PeriodMinutes(title_.period)) {
            error_ = titleLine + title_.periodWord + " bars, but the bars are " +
                     std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
                     " apart (" + PeriodName(MinutePeriod(minutes)) + " bars)";
            return false;
        }
        period = title_.hasPeriod ? title_.period : MinutePeriod(minutes);
        return true;
    }

    const std::string& name_;
    WarningList& warnings_;
    ReadError& fullError_;
    std::string& error_;
    // Before the header: the non-blank lines that may be titles.
    std::vector<std::pair<std::string, std::size_t>> candidates_;
    bool headerFound_ = false;
    ExportTitle title_;
    std::size_t periodLine_ = 0;  // the title line naming the period
    char separator_ = ',';
    Columns columns_;
    std::vector<std::string_view> fields_;
    std::size_t count_ = 0;
    bool hasAmount_ = false, minuteBars_ = false, forward_ = false;
    std::unique_ptr<BarBlocks> bars_;
    BarSpacing spacing_;
    std::size_t nonPositive_ = 0;  // forward-adjusted bars with a price of 0 or below
    std::size_t previousLine_ = 0;
    BarTime previous_{0, -1};
};

}  // namespace

// The text is UTF-8 when all of it is, else GBK: it is read as UTF-8 until a
// byte says otherwise, then again from the start as GBK, unless all before
// that byte was ASCII, which both read alike. Lines end at "\n", or at "\r"
// in a text without any "\n" (read again when one turns up).
bool ReadCsvText(const std::string& name, TextSource& source, Chart& chart, WarningList& warnings,
                 ReadError& fullError) {
    std::string& error = fullError.message;
    bool gbk = false;
    char lineEnd = 0;
    std::size_t badLine = 0;  // the line of the first byte that is not UTF-8
    for (;;) {
        TextChart text(name, warnings, fullError);
        GbkDecoder decoder;
        std::string decoded;
        bool sawNonAscii = false;
        bool again = false;
        std::size_t firstLine = 1;
        for (bool first = true;; first = false) {
            std::string_view piece;
            if (!source.Next(piece, lineEnd, error)) return false;
            if (piece.empty()) break;
            if (first ? !CheckTextEncoding(name, piece, lineEnd == 0 ? '\n' : lineEnd, error)
                      : !CheckNoZeroByte(name, piece, lineEnd, firstLine, error)) {
                return false;
            }
            if (source.Cut()) {
                error =
                    name + ":" + std::to_string(LineOf(piece, piece.size(), lineEnd, firstLine)) +
                    ": the line is longer than " + std::to_string(TextSource::kMaxLineBytes >> 20) +
                    " MiB, which no chart's line is";
                return false;
            }
            if (lineEnd == '\r' && piece.find('\n') != std::string_view::npos) {
                lineEnd = '\n';
                again = true;  // a "\n" after all: its lines end there
                break;
            }
            std::string_view lines = piece;
            if (!gbk) {
                const std::size_t nonAscii = FirstNonAscii(piece);
                const std::size_t bad = nonAscii == piece.size()
                                            ? nonAscii
                                            : nonAscii + FirstNonUtf8(piece.substr(nonAscii));
                if (bad < piece.size()) {
                    badLine = LineOf(piece, bad, lineEnd, firstLine);
                    if (source.MarkedUtf8()) {
                        error = UndecodableText(name, badLine, true);
                        return false;
                    }
                    gbk = true;
                    if (sawNonAscii) {
                        again = true;
                        break;
                    }
                }
                sawNonAscii = sawNonAscii || nonAscii < piece.size();
            }
            if (gbk) {
                // Room for a piece decoded, once: a buffer that grew and was
                // freed again and again would leave the allocator keeping
                // freed memory from the system.
                if (decoded.capacity() == 0) decoded.reserve(2 * TextSource::kPieceBytes);
                std::size_t bad = 0;
                if (!decoder.Decode(piece, decoded, bad)) {
                    const std::size_t line = LineOf(piece, bad, lineEnd, firstLine);
                    error = UndecodableText(name, line > badLine ? line : badLine, false);
                    return false;
                }
                lines = decoded;
            }
            LineCursor cursor(lines.data(), lines.size(), lineEnd, firstLine);
            Line line{};
            while (cursor.Next(line)) {
                if (!text.Take(line)) return false;
            }
            firstLine = cursor.NextNumber();
        }
        if (!again) return text.Finish(chart);
        // Read again, from the start: the warnings so far go.
        warnings.listed.clear();
        warnings.slips = 0;
        warnings.unlistedSlips = 0;
        if (!source.Rewind(error)) return false;
    }
}

}  // namespace swingkit::reader::detail

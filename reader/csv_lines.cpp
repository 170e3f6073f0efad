/*
 * Cuts chart text held in memory into lines and fields without copying: the results are string
 * views into the caller's bytes, which must outlive them. A LineCursor settles on one line end for
 * the whole text when it is built, then moves a single position forward with each line. The
 * separator found by DetectSeparator is an input of SplitFields, which reuses the caller's vector
 * from line to line. Text that can't be read is reported by a false return with a message in
 * `error`.
 */
#include "reader/csv_lines.h"

#include <cstring>

namespace swingkit::reader::detail {

// One '\n' anywhere settles the line end for the whole text, so a lone '\r' in such a text does
// not break a line. The length is tested first, which keeps memchr from being called for an empty
// text.
LineCursor::LineCursor(const char* text, std::size_t length)
    : data_(text), size_(length),
      end_(length == 0 || std::memchr(text, '\n', length) != nullptr ? '\n' : '\r') {}

bool LineCursor::Next(Line& line) {
    // A line end at the very end of the text does not start another, empty line: after "a\n" the
    // position equals the size.
    if (pos_ >= size_) {
        return false;
    }
    const char* start = data_ + pos_;
    const void* found = std::memchr(start, end_, size_ - pos_);
    std::size_t length = size_ - pos_;
    if (found != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(found) - start);
        pos_ += length + 1;
    } else {
        pos_ = size_;
    }
    // Only in '\n' mode can a '\r' be left before the line end. For "a\r\nb" the '\n' is found at
    // 2, the length 2 drops to 1, and the position has already moved to 3.
    if (end_ == '\n' && length > 0 && start[length - 1] == '\r') --length;
    line.text = std::string_view(start, length);
    line.number = ++number_;
    return true;
}

// Counts from the current position without moving it. A last line without an end is not counted:
// in "a\nb\nc" after the first line the result is 1, though two lines follow.
std::size_t LineCursor::EndsLeft() const {
    std::size_t count = 0;
    const char* p = data_ + pos_;
    const char* stop = data_ + size_;
    while (const void* found = std::memchr(p, end_, static_cast<std::size_t>(stop - p))) {
        ++count;
        p = static_cast<const char*>(found) + 1;
    }
    return count;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

bool CheckTextEncoding(const std::string& name, std::string_view text, std::string& error) {
    // The length is passed along because the UTF-32 marks hold zero bytes, which would cut a C
    // string short.
    const auto starts = [text](const char* mark, std::size_t n) {
        return text.size() >= n && std::memcmp(text.data(), mark, n) == 0;
    };
    const char* encoding = nullptr;
    // UTF-32 has to be tested before UTF-16: its little-endian mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE.
    if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4)) {
        encoding = "UTF-32";
    } else if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        encoding = "UTF-16";
    } else {
        const void* zero = std::memchr(text.data(), 0, text.size());
        if (zero == nullptr) {
            return true;
        }
        // ASCII in UTF-16 without a mark: every other byte is zero.
        const auto at = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
        // The first zero must be in the first pair of bytes and its partner must not be zero. "A"
        // is 41 00 in little-endian order (zero at 1) and 00 41 in big-endian order (zero at 0).
        const bool pairs = text.size() >= 2 && at <= 1 && (text[1 - at] != 0);
        if (!pairs) {
            std::size_t line = 1;
            for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
            error = name + ":" + std::to_string(line) + ": a zero byte: this is not a text file";
            return false;
        }
        encoding = "UTF-16";
    }
    error = name + ": the text is " + std::string(encoding) +
            "; text charts are read as UTF-8 or GBK (save it as one of those)";
    return false;
}

char DetectSeparator(std::string_view line) {
    // The order of this list decides, not the position in the line: "a;b,c" gives a comma.
    for (const char separator : {',', '\t', ';'}) {
        if (line.find(separator) != std::string_view::npos) return separator;
    }
    return ' ';
}

namespace {

// Blanks at either end make no empty field, so a blank line leaves `count` at 0.
void SplitWords(std::string_view line, std::size_t limit, std::vector<std::string_view>& fields,
                std::size_t& count) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos >= line.size()) return;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        // Counting goes on past `limit`, so the caller can still learn how many fields the line
        // has.
        if (++count <= limit) fields.push_back(line.substr(start, pos - start));
    }
}

}  // namespace

bool SplitFields(const Place& place, std::string_view line, char separator, std::size_t limit,
                 std::vector<std::string_view>& fields, std::size_t& count, std::string& error) {
    fields.clear();
    count = 0;
    if (separator == ' ') {
        SplitWords(line, limit, fields, count);
        return true;
    }
    // A tab that separates must not be skipped as a space, or the empty field in "a\t\tb" would be
    // lost.
    const auto isSpace = [separator](char c) {
        return c == ' ' || (c == '\t' && separator != '\t');
    };
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && isSpace(line[pos])) ++pos;
        std::string_view text;
        if (pos < line.size() && line[pos] == '"') {
            const std::size_t start = ++pos;
            for (;;) {
                if (pos >= line.size()) {
                    error = At(place) +
                            "a quoted field has no closing quote: " + Quote(line.substr(start - 1));
                    return false;
                }
                // A doubled quote is stepped over as a pair, so the second one is not taken for
                // the closing quote.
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
            // Only spaces may stand between a closing quote and the separator or line end. `count`
            // has not yet been raised for this field, hence the + 1 in the message.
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
        // Fields past the limit are still parsed, so a bad quote in one of them fails the line
        // too.
        if (++count <= limit) {
            fields.push_back(text);
        }
        if (pos >= line.size()) {
            return true;
        }
        // Another field always follows a separator, even at the end of the line: "a," gives "a"
        // and an empty field, with a count of 2.
        ++pos;  // the separator
    }
}

}  // namespace swingkit::reader::detail

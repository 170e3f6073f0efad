/*
 * Turns a text into fields by narrowing views of the same bytes: TextSource gives pieces of whole
 * lines, LineCursor cuts a piece into lines, and SplitFields cuts a line. Nothing is copied out of
 * a piece, so lines and fields of a file point into TextSource's buffer and hold only until its
 * next call to Next or its end. The line end chosen on the first piece is shared by what follows:
 * the later calls to Next, the cursor and the checks for zero bytes.
 */
#include "reader/csv_lines.h"

#include <algorithm>
#include <cstring>

namespace swingkit::reader::detail {

TextSource::TextSource(const unsigned char* data, std::size_t size) : data_(data), end_(size) {}

TextSource::TextSource(InputFile& file) : file_(&file), fileLeft_(file.Size()) {}

bool TextSource::ReadMore(std::string& error) {
    if (file_ == nullptr || fileLeft_ == 0) return true;
    // What is left of the buffer moves to its front, and up to a piece's
    // worth of the file follows it. The buffer holds two pieces, so that it
    // stays as it is while lines are shorter than a piece; a longer line
    // makes it grow.
    const std::size_t kept = end_ - begin_;
    if (kept != 0 && begin_ != 0) std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    begin_ = 0;
    end_ = kept;
    if (buffer_.empty()) {
        buffer_.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft_, 2 * kPieceBytes)));
    } else if (buffer_.size() - kept < kPieceBytes / 2) {
        // A line that fills a buffer of 2 MiB leaves no room, and doubling to 4 MiB makes some.
        // Without it `want` would be 0 and Next would loop for ever, its window never growing.
        buffer_.resize(2 * buffer_.size());
    }
    const std::size_t room = std::min(buffer_.size() - kept, kPieceBytes);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft_, room));
    std::size_t got = 0;
    if (!file_->Read(reinterpret_cast<unsigned char*>(buffer_.data()) + kept, want, got, error)) {
        return false;
    }
    end_ += got;
    // A read shorter than asked for is taken as the end of the text, even if the size at opening
    // promised more; otherwise Next would go on asking for bytes that do not come.
    fileLeft_ = got < want ? 0 : fileLeft_ - got;
    return true;
}

void TextSource::DropMark() {
    const char* base = data_ != nullptr ? reinterpret_cast<const char*>(data_) : buffer_.data();
    // Runs once the first bytes are at hand. The length is tested first, so a text shorter than
    // the mark, or an empty one with no data at all, is never compared.
    marked_ = end_ - begin_ >= 3 && std::memcmp(base + begin_, "\xEF\xBB\xBF", 3) == 0;
    if (marked_) begin_ += 3;
}

bool TextSource::Next(std::string_view& piece, char& lineEnd, std::string& error) {
    piece = std::string_view();
    if (!started_) {
        started_ = true;
        if (!ReadMore(error)) return false;
        DropMark();
    }
    // Memory: a window of the text from begin_, grown until it holds a line
    // end. A file: the bytes in the buffer, read on until they hold one.
    std::size_t window = data_ != nullptr ? std::min(end_, begin_ + kPieceBytes) : end_;
    for (;;) {
        const char* base = data_ != nullptr ? reinterpret_cast<const char*>(data_) : buffer_.data();
        const bool atEnd = data_ != nullptr ? window == end_ : fileLeft_ == 0;
        const std::string_view bytes(base + begin_, window - begin_);
        // Chosen afresh on each round while `lineEnd` is 0, since a longer window may show a '\n'
        // that the shorter one did not.
        char end = lineEnd;
        if (end == 0) {
            const std::size_t cr = bytes.find('\r');
            if (bytes.find('\n') != std::string_view::npos) {
                end = '\n';
            } else if (cr != std::string_view::npos && (cr + 1 < bytes.size() || atEnd)) {
                end = '\r';  // a '\r' last in the window might still precede a '\n'
            }
        }
        // The last line end, not the first, so that a piece takes all the whole lines in the
        // window: "a\nb\nc" gives "a\nb\n" and leaves "c" for the next call.
        const std::size_t last = end == 0 ? std::string_view::npos : bytes.rfind(end);
        // Bytes that hold a zero are no text, and a line that long no
        // chart's: they go as they are, for the reader to refuse.
        cut_ = last == std::string_view::npos && !atEnd &&
               (bytes.find('\0') != std::string_view::npos || bytes.size() > kMaxLineBytes);
        if (last != std::string_view::npos || atEnd || cut_) {
            const std::size_t length = last != std::string_view::npos ? last + 1 : bytes.size();
            piece = bytes.substr(0, length);
            begin_ += length;
            // A text without any line end leaves `lineEnd` at 0.
            if (end != 0) lineEnd = end;
            return true;
        }
        if (data_ != nullptr) {
            window = std::min(end_, window + kPieceBytes);
            continue;
        }
        // This may move the kept bytes and reallocate the buffer, so `base`, `bytes` and the
        // window are worked out again from the members.
        if (!ReadMore(error)) return false;
        window = end_;
    }
}

bool TextSource::Rewind(std::string& error) {
    if (file_ != nullptr) {
        if (!file_->Rewind(error)) return false;
        fileLeft_ = file_->Size();
        // Only for a file: its buffered bytes are discarded, whereas for text in memory `end_` is
        // the size of the text and has to stay.
        end_ = 0;
    }
    begin_ = 0;
    // Makes the next call to Next look for the byte-order mark again, which would otherwise be
    // given as text.
    started_ = false;
    return true;
}

LineCursor::LineCursor(const char* text, std::size_t length, char end, std::size_t firstNumber)
    : data_(text), size_(length), end_(end), number_(firstNumber - 1) {}

bool LineCursor::Next(Line& line) {
    // Tested before a line is cut, so a line end closing the text starts no further line: "a\n\n"
    // gives "a" and an empty line, not three lines.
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
    // Drops one '\r' at most, also from a last line that has no '\n' after it.
    if (end_ == '\n' && length > 0 && start[length - 1] == '\r') --length;
    line.text = std::string_view(start, length);
    line.number = ++number_;
    return true;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

std::size_t LineOf(std::string_view text, std::size_t offset, char lineEnd, std::size_t firstLine) {
    std::size_t line = firstLine;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == lineEnd;
    return line;
}

bool CheckNoZeroByte(const std::string& name, std::string_view text, char lineEnd,
                     std::size_t firstLine, std::string& error) {
    // An empty view may hold a null pointer, which memchr must not be given even for a length of
    // 0.
    if (text.empty()) return true;
    const void* zero = std::memchr(text.data(), 0, text.size());
    if (zero == nullptr) return true;
    const auto at = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
    error = name + ":" + std::to_string(LineOf(text, at, lineEnd, firstLine)) +
            ": a zero byte: this is not a text file";
    return false;
}

bool CheckTextEncoding(const std::string& name, std::string_view text, char lineEnd,
                       std::string& error) {
    if (text.empty()) return true;
    const auto starts = [text](const char* mark, std::size_t n) {
        return text.size() >= n && std::memcmp(text.data(), mark, n) == 0;
    };
    const char* encoding = nullptr;
    // UTF-32 goes first because its little-endian mark begins with the UTF-16 one, FF FE. The
    // lengths are passed along since these marks hold zeros themselves.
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
        // Only the first two bytes decide: 'a' 0 (`at` is 1) and 0 'a' (`at` is 0) pass, while 0 0
        // or a first zero further on is reported as a zero byte with its line. `1 - at` relies on
        // the test of `at` before it.
        const bool pairs = text.size() >= 2 && at <= 1 && (text[1 - at] != 0);
        if (!pairs) {
            return CheckNoZeroByte(name, text, lineEnd, 1, error);
        }
        encoding = "UTF-16";
    }
    error = name + ": the text is " + std::string(encoding) +
            "; text charts are read as UTF-8 or GBK (save it as one of those)";
    return false;
}

char DetectSeparator(std::string_view line) {
    // The order decides, not the number found: "a;b;c,d" is split at the comma.
    for (const char separator : {',', '\t', ';'}) {
        if (line.find(separator) != std::string_view::npos) return separator;
    }
    return ' ';
}

namespace {

void SplitWords(std::string_view line, std::size_t limit, std::vector<std::string_view>& fields,
                std::size_t& count) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos >= line.size()) return;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
        // Words past `limit` are counted but not stored. A blank line counts 0 here, while
        // splitting at a real separator counts one empty field.
        if (++count <= limit) fields.push_back(line.substr(start, pos - start));
    }
}

}  // namespace

// With ',', the line `1, "2,3" ,` gives `1`, `2,3` and an empty field, `count` 3. Quotes are
// checked in fields past `limit` too, and on failure `fields` keeps those found before the bad
// one.
bool SplitFields(const Place& place, std::string_view line, char separator, std::size_t limit,
                 std::vector<std::string_view>& fields, std::size_t& count, std::string& error) {
    fields.clear();
    count = 0;
    if (separator == ' ') {
        SplitWords(line, limit, fields, count);
        return true;
    }
    const auto isSpace = [separator](char c) {
        // A tab that separates must not be skipped as space, or "a\t\tb" would lose its empty
        // middle field.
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
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        // Steps over both quotes, so that the second is not taken for the closing
                        // one.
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
            // A quote inside a field that does not begin with one is plain text.
            const std::size_t start = pos;
            while (pos < line.size() && line[pos] != separator) ++pos;
            std::size_t end = pos;
            while (end > start && isSpace(line[end - 1])) --end;
            text = line.substr(start, end - start);
        }
        if (++count <= limit) {
            fields.push_back(text);
        }
        // Tested before stepping over the separator: a line ending in one goes round again and
        // yields a last, empty field.
        if (pos >= line.size()) {
            return true;
        }
        ++pos;  // the separator
    }
}

}  // namespace swingkit::reader::detail

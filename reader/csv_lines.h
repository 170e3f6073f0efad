// Text charts cut into pieces of whole lines, lines and fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/formats.h"
#include "reader/input_file.h"

namespace swingkit::reader::detail {

// The bytes of a text, from memory or read from an open file (no more than
// its size at opening), in pieces of whole lines of about a megabyte, so
// that a file is never held whole. A UTF-8 byte-order mark in front is
// dropped. A line longer than a piece is given whole, in a piece of its own,
// up to kMaxLineBytes; bytes without a line end beyond that, or holding a
// zero byte, are given cut (Cut()), as no text chart holds them.
class TextSource {
public:
    TextSource(const unsigned char* data, std::size_t size);
    explicit TextSource(InputFile& file);

    // The next piece, ended by `lineEnd` ('\n' or '\r') except at the end of
    // the text; empty after the last. With `lineEnd` 0 (the first piece)
    // lines end at "\n" when the piece holds one, else at "\r"; `lineEnd` is
    // then set to the one chosen.
    bool Next(std::string_view& piece, char& lineEnd, std::string& error);

    // Back to the first byte, to read the text again.
    bool Rewind(std::string& error);

    // Whether the text began with a UTF-8 byte-order mark.
    bool MarkedUtf8() const { return marked_; }

    // Whether the last piece ended inside a line.
    bool Cut() const { return cut_; }

    // About the size of a piece, which a longer line exceeds.
    static constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

    // The longest line read: a chart's lines are far shorter.
    static constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

private:
    // Reads on into the buffer, keeping what is not yet given; false only
    // when reading fails.
    bool ReadMore(std::string& error);
    void DropMark();

    const unsigned char* data_ = nullptr;  // the text in memory, or null
    InputFile* file_ = nullptr;
    std::uint64_t fileLeft_ = 0;  // bytes of the file not yet read
    std::vector<char> buffer_;    // the file's bytes read and not yet given
    std::size_t begin_ = 0;       // the first byte not yet given: of data_, or of buffer_
    std::size_t end_ = 0;         // the end of the bytes at hand: of data_, or of buffer_
    bool marked_ = false;
    bool started_ = false;
    bool cut_ = false;
};

struct Line {
    std::string_view text;
    std::size_t number;  // from 1
};

// Splits text into lines ended by `end` ("\r\n" counts as one line end when
// `end` is '\n'), numbered from `firstNumber`.
class LineCursor {
public:
    LineCursor(const char* text, std::size_t length, char end, std::size_t firstNumber = 1);

    // The next line; false after the last.
    bool Next(Line& line);

    // The number the next line will have.
    std::size_t NextNumber() const { return number_ + 1; }

private:
    const char* data_;
    std::size_t size_;
    char end_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

// Whether a line holds only spaces and tabs.
bool IsBlank(std::string_view text);

// Refuses text that is not in an encoding the reader takes: UTF-16 or UTF-32
// (by its byte-order mark or its zero bytes) named as such, any other text
// holding a zero byte as not text at all; `name` names the file. `text` is
// the file's first piece, its lines ended by `lineEnd`.
bool CheckTextEncoding(const std::string& name, std::string_view text, char lineEnd,
                       std::string& error);

// Refuses a later piece of text, whose first line is numbered `firstLine`,
// when it holds a zero byte.
bool CheckNoZeroByte(const std::string& name, std::string_view text, char lineEnd,
                     std::size_t firstLine, std::string& error);

// The number of the line that holds text[offset], the first line numbered
// `firstLine`.
std::size_t LineOf(std::string_view text, std::size_t offset, char lineEnd, std::size_t firstLine);

// The separator of a header line and the lines after it: a comma, else a
// tab, else a semicolon, else ' ' for fields between runs of spaces.
char DetectSeparator(std::string_view line);

// Splits one line at `separator`, keeping the first `limit` fields and
// counting all of them in `count`. Spaces around a field are dropped. A field
// in double quotes may hold the separator and doubled quotes; these are left
// doubled, as no name, date or number the reader looks for holds one. With
// ' ', fields lie between runs of spaces and tabs, and quotes are text.
bool SplitFields(const Place& place, std::string_view line, char separator, std::size_t limit,
                 std::vector<std::string_view>& fields, std::size_t& count, std::string& error);

}  // namespace swingkit::reader::detail

// Text charts cut into lines and fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reader/formats.h"

namespace swingkit::reader::detail {

struct Line {
    std::string_view text;
    std::size_t number;  // from 1
};

// Splits text into lines ended by "\n" or "\r\n", or by "\r" in a text
// without any "\n".
class LineCursor {
public:
    LineCursor(const char* text, std::size_t length);

    // The next line; false after the last.
    bool Next(Line& line);

    // The number of line ends after the current line.
    std::size_t EndsLeft() const;

    // The bytes after the current line.
    std::size_t BytesLeft() const { return size_ - pos_; }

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
// holding a zero byte as not text at all; `place` names the file.
bool CheckTextEncoding(const std::string& name, std::string_view text, std::string& error);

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

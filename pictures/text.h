// Numbers and text for the SVG and the page, written the same way by every
// build: coordinates in tenths of a pixel from one rounding, prices as the
// shortest decimal that reads back to the same float.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace swingkit::pictures {

// `value` rounded to tenths, without a trailing ".0": "12.3", "-4", "0".
void AppendTenths(std::string& out, double value);

// Path data and point lists: tens of thousands of numbers per picture,
// written straight into a buffer grown ahead of them.
class PathText {
public:
    void Char(char c) {
        *Room(1) = c;
        ++used_;
    }
    void Tenths(double value);  // as AppendTenths
    void Append(std::string_view text);
    std::string_view View() const { return std::string_view(buffer_.data(), used_); }

private:
    char* Room(std::size_t n) {
        if (buffer_.size() - used_ < n) buffer_.resize(2 * buffer_.size() + n + 256);
        return &buffer_[used_];
    }
    std::string buffer_;
    std::size_t used_ = 0;
};

void AppendInt(std::string& out, int64_t value);

// A whole volume of 0 or more in its decimal digits, exactly, however large.
std::string VolumeDigits(double volume);

// A volume in three significant digits with K, M, B or T: 2240588 as "2.24M";
// from its digits, so exact for any volume.
std::string ShortVolume(double volume);

// The shortest decimal that reads back as `value` (a JSON number when finite).
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);

// The width of a text laid out at `fontSize`: `charWidth` ems a character,
// a full em for the wide ones (CJK, full-width forms, emoji), nothing for
// combining marks.
double TextWidth(std::string_view text, double fontSize, double charWidth);

// Text for XML with &, <, >, " and ' escaped, a CR as a reference, and
// U+FFFD for each character that XML 1.0 excludes (the C0 controls other
// than tab, LF and CR; U+FFFE and U+FFFF) and each broken UTF-8 sequence,
// as in every other output: a name cannot make the document unreadable.
void AppendXml(std::string& out, std::string_view text);

// `text` without its last character as a reader sees one: the last base
// with the combining marks, joiners and variation selectors after it (and
// what a joiner ties it to), never part of a UTF-8 sequence.
void DropLastCharacter(std::string& text);

// `size` bytes in base64, padded.
void AppendBase64(std::string& out, const unsigned char* bytes, std::size_t size);

// A JSON string, quotes included; < is escaped too, so the text never closes
// a script element it is written into.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace swingkit::pictures

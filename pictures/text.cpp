#include "pictures/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "reader/utf8_sequence.h"

namespace swingkit::pictures {

void AppendInt(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

namespace {

constexpr std::size_t kTenthsRoom = 24;

// Writes the digits of `value` in tenths so that they end at `end`; returns
// where they begin.
char* FormatTenths(double value, char* end) {
    const double scaled = value * 10.0 + 0.5;
    auto tenths = static_cast<int64_t>(scaled);  // toward zero, then down for negatives: the floor
    if (static_cast<double>(tenths) > scaled) --tenths;
    auto magnitude = static_cast<uint64_t>(tenths < 0 ? -tenths : tenths);
    char* p = end;
    if (magnitude % 10 != 0) {
        *--p = static_cast<char>('0' + magnitude % 10);
        *--p = '.';
    }
    magnitude /= 10;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (tenths < 0) *--p = '-';
    return p;
}

}  // namespace

void AppendTenths(std::string& out, double value) {
    char buffer[kTenthsRoom];
    const char* begin = FormatTenths(value, buffer + sizeof buffer);
    out.append(begin, static_cast<std::size_t>(buffer + sizeof buffer - begin));
}

void PathText::Tenths(double value) {
    // Written forwards straight into the buffer; coordinates fit 32 bits.
    const double scaled = value * 10.0 + 0.5;
    if (!(scaled > -4e9 && scaled < 4e9)) {
        char buffer[kTenthsRoom];
        const char* begin = FormatTenths(value, buffer + sizeof buffer);
        Append(std::string_view(begin, static_cast<std::size_t>(buffer + sizeof buffer - begin)));
        return;
    }
    auto tenths = static_cast<int64_t>(scaled);
    if (static_cast<double>(tenths) > scaled) --tenths;
    char* const start = Room(kTenthsRoom);
    char* p = start;
    if (tenths < 0) *p++ = '-';
    const auto magnitude = static_cast<uint32_t>(tenths < 0 ? -tenths : tenths);
    uint32_t whole = magnitude / 10;
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (n > 0) *p++ = digits[--n];
    if (magnitude % 10 != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + magnitude % 10);
    }
    used_ += static_cast<std::size_t>(p - start);
}

void PathText::Append(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
}

void AppendFloat(std::string& out, float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendDouble(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string VolumeDigits(double volume) {
    // Rounded to a whole number as printing without decimals rounds: to
    // nearest, ties to even. Below 2^63 these are an integer's digits; from
    // there every double is whole: its significand doubled by its exponent,
    // in decimal digits. (The library's fixed-point printing would bring its
    // tables of about 100 KB into the page's drawing code.)
    if (std::isnan(volume)) return "nan";
    if (volume < 0) return "-" + VolumeDigits(-volume);
    if (std::isinf(volume)) return "inf";
    std::string out;
    if (volume < 9223372036854775808.0) {
        AppendInt(out, static_cast<int64_t>(std::nearbyint(volume)));
        return out;
    }
    int exponent = 0;
    auto significand = static_cast<uint64_t>(std::ldexp(std::frexp(volume, &exponent), 53));
    std::vector<uint8_t> digits;  // least significant first
    for (; significand != 0; significand /= 10)
        digits.push_back(static_cast<uint8_t>(significand % 10));
    for (int k = 53; k < exponent; ++k) {
        int carry = 0;
        for (uint8_t& d : digits) {
            const int twice = d * 2 + carry;
            d = static_cast<uint8_t>(twice % 10);
            carry = twice / 10;
        }
        if (carry != 0) digits.push_back(static_cast<uint8_t>(carry));
    }
    for (auto d = digits.rbegin(); d != digits.rend(); ++d) out += static_cast<char>('0' + *d);
    return out;
}

std::string ShortVolume(double volume) {
    static const char* const kUnits[] = {"", "K", "M", "B", "T"};
    const std::string digits = VolumeDigits(volume);
    const auto length = static_cast<int>(digits.size());
    // The unit in which the value rounds to less than 1000: the next unit
    // up while the value is at least 999.5 of it.
    int unit = 0;
    while (unit < 4 && (length > 3 * unit + 3 ||
                        (length == 3 * unit + 3 && digits.compare(0, 4, "9995") >= 0))) {
        ++unit;
    }
    if (unit == 0) return digits;
    // The whole units, padded to at least one digit, and 2, 1 or no decimals
    // for fewer than 10, 100 or more whole units, rounded half up.
    const std::string padded = length > 3 * unit ? digits : std::string(1, '0') + digits;
    const auto whole = static_cast<int>(padded.size()) - 3 * unit;
    const int decimals = whole >= 3 ? 0 : whole == 2 ? 1 : 2;
    std::string kept = padded.substr(0, static_cast<std::size_t>(whole + decimals));
    if (padded[static_cast<std::size_t>(whole + decimals)] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0) kept.insert(0, 1, '1');
        else ++kept[i - 1];
    }
    std::string fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    kept.resize(kept.size() - static_cast<std::size_t>(decimals));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const std::size_t nonZero = kept.find_first_not_of('0');
    std::string text = nonZero == std::string::npos ? "0" : kept.substr(nonZero);
    if (!fraction.empty()) text += "." + fraction;
    return text + kUnits[unit];
}

namespace {

// The code point of the whole UTF-8 sequence at text[i] of `length` bytes.
uint32_t CodePoint(std::string_view text, std::size_t i, std::size_t length) {
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t c = static_cast<unsigned char>(text[i]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
        c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    return c;
}

// Whether a character belongs with the one before it, as one character to
// a reader: the combining marks of the common scripts, the joiners,
// variation selectors, emoji skin tones and tags.
bool Extends(uint32_t c) {
    static const uint32_t kRanges[][2] = {
        {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},
        {0x05BF, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},
        {0x0670, 0x0670},   {0x06D6, 0x06ED},   {0x0900, 0x0903},
        {0x093A, 0x093C},   {0x093E, 0x094F},   {0x0951, 0x0957},
        {0x0962, 0x0963},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A},
        {0x0E47, 0x0E4E},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},
        {0x200C, 0x200D},   {0x20D0, 0x20FF},   {0x3099, 0x309A},
        {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0x1F3FB, 0x1F3FF},
        {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}, {0, 0}};
    for (const auto* r = kRanges; r[0][1] != 0; ++r) {
        if (c >= r[0][0] && c <= r[0][1]) return true;
    }
    return false;
}

// Where the last UTF-8 sequence of a non-empty text begins, and its code
// point (U+FFFD for a broken one, which is then its last byte alone).
std::size_t LastCharacter(std::string_view text, uint32_t& c) {
    std::size_t start = text.size() - 1;
    for (int k = 0; k < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
         ++k)
        --start;
    bool whole = false;
    const std::size_t length = reader::Utf8Sequence(text, start, whole);
    if (!whole || start + length != text.size()) {
        c = 0xFFFD;
        return text.size() - 1;
    }
    c = CodePoint(text, start, length);
    return start;
}

// Whether a character takes a full em in the fonts that draw it: the CJK
// ideographs, kana, hangul, full-width forms and the common emoji.
bool Wide(uint32_t c) {
    static const uint32_t kRanges[][2] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
        {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}, {0, 0}};
    for (const auto* r = kRanges; r[0][1] != 0; ++r) {
        if (c >= r[0][0] && c <= r[0][1]) return true;
    }
    return false;
}

}  // namespace

double TextWidth(std::string_view text, double fontSize, double charWidth) {
    double ems = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool whole = false;
        const std::size_t length = reader::Utf8Sequence(text, i, whole);
        const uint32_t c = whole ? CodePoint(text, i, length) : 0xFFFD;
        if (!Extends(c)) ems += Wide(c) ? 1.0 : charWidth;
        i += length;
    }
    return ems * fontSize;
}

void DropLastCharacter(std::string& text) {
    while (!text.empty()) {
        uint32_t c = 0;
        text.resize(LastCharacter(text, c));
        if (Extends(c)) continue;  // a mark goes with its base
        // A base joined to the one before it (an emoji sequence) takes that along.
        if (!text.empty() && (LastCharacter(text, c), c == 0x200D)) continue;
        return;
    }
}

void AppendXml(std::string& out, std::string_view text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            bool whole = false;
            const std::size_t length = reader::Utf8Sequence(text, i, whole);
            // U+FFFE and U+FFFF are no XML characters, nor is a broken sequence.
            const uint32_t code = whole ? CodePoint(text, i, length) : 0xFFFE;
            if (code == 0xFFFE || code == 0xFFFF) out += kReplacement;
            else out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\r': out += "&#13;"; break;  // a parser would read a bare CR as LF
            default:
                // XML 1.0 has no other control characters than tab and LF.
                if (u >= 0x20 || c == '\t' || c == '\n') out.push_back(c);
                else out += kReplacement;
        }
        ++i;
    }
}

void AppendBase64(std::string& out, const unsigned char* bytes, std::size_t size) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < size; i += 3) {
        const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 |
                           (i + 1 < size ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < size ? bytes[i + 2] : 0u);
        out += kDigits[n >> 18];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < size ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < size ? kDigits[n & 63] : '=';
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20 || c == '<') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

}  // namespace swingkit::pictures

#include "pictures/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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

double TextWidth(std::string_view text, double fontSize, double charWidth) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return static_cast<double>(characters) * fontSize * charWidth;
}

std::string VolumeDigits(double volume) {
    char buffer[400];  // the digits of the largest double
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, volume, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr);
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

void AppendXml(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n')
                    out.push_back(c);
        }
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

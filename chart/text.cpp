/*
 * Appends numbers and escaped strings to an output string, or to the buffer that PathText fills
 * for drawing paths. The free number functions format into a stack array and append just the
 * characters written, so nothing depends on a terminating zero. Tenths follow one rounding rule,
 * the floor of ten times the value plus a half, kept in two places that must give the same text:
 * FormatTenths and the faster forward writer in PathText::Tenths. The XML and JSON writers go byte
 * by byte and let bytes from 0x80 up through, so UTF-8 sequences stay whole.
 */
#include "chart/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace swingkit::chart {

void AppendInt(std::string& out, int64_t value) {
    // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room
    // and its error code needs no test.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

namespace {

// The longest text is 21 characters: 19 digits of an int64_t, a point and a sign.
constexpr std::size_t kTenthsRoom = 24;

// Writes the digits of `value` in tenths so that they end at `end`; returns
// where they begin.
char* FormatTenths(double value, char* end) {
    // Halves go up, also below zero: 12.34 gives 123.9 and then 123, written 12.3, while -0.25
    // gives -2.0, written -0.2.
    const double scaled = value * 10.0 + 0.5;
    auto tenths = static_cast<int64_t>(scaled);  // toward zero, then down for negatives: the floor
    // For -1.27 the scaled value is -12.2, the cast gives -12, and this step makes it -13, written
    // -1.3.
    if (static_cast<double>(tenths) > scaled) --tenths;
    auto magnitude = static_cast<uint64_t>(tenths < 0 ? -tenths : tenths);
    char* p = end;
    // A zero tenth is left out with its point, so 12.0 becomes 12.
    if (magnitude % 10 != 0) {
        *--p = static_cast<char>('0' + magnitude % 10);
        *--p = '.';
    }
    magnitude /= 10;
    // The body runs once even for zero, which gives 0.5 its leading 0.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign comes from the rounded tenths and not from the value, so -0.04 is written 0 and not
    // -0.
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
    // The limit lies below 2^32 (4294967296), so the magnitude further down fits a uint32_t.
    // Larger values take the 64-bit way through FormatTenths.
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
    // The whole part is at most 400000000, nine digits. They come out lowest first, and the loop
    // after this one turns them round.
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
    // Room was asked for the longest case; only the characters really written are counted.
    used_ += static_cast<std::size_t>(p - start);
}

void PathText::Append(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    used_ += text.size();
}

void AppendFloat(std::string& out, float value) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same float.
    // Widening to double first would turn 0.1f into 0.10000000149011612.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendDouble(std::string& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendXml(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // A carriage return is dropped with the other control characters, so CRLF becomes a
            // single line feed.
            default:
                // Control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out.push_back(c);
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

}  // namespace swingkit::chart

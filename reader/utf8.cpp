/*
 * Converts between UTF-8, UTF-16 and file system paths, and repairs broken UTF-8. Input in UTF-8
 * is read through NextCodePoint, which relies on Utf8Sequence for what is valid, and code points
 * are written as UTF-8 by AppendUtf8. Broken input never stops a conversion: U+FFFD takes its
 * place and reading goes on behind it. The path functions convert only where paths are wide and
 * hand the bytes through elsewhere.
 */
#include "reader/utf8.h"

#include <cstdint>
#include <type_traits>

namespace swingkit::reader {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Lies above U+10FFFF, so no decoded character can equal it; a genuine U+FFFD in the input is thus
// not taken for a broken sequence.
constexpr char32_t kBroken = 0xFFFFFFFF;

// The code point at text[i], advancing i past it; kBroken for a broken
// sequence, which is passed over as Utf8Sequence tells.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    bool whole = false;
    const std::size_t length = Utf8Sequence(text, i, whole);
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    char32_t value = kBroken;
    if (whole) {
        static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        // The table is indexed by sequence length and strips the length marker from the first
        // byte. E4 B8 AD has length 3: 0x4, then 0x138, then 0x4E2D.
        value = byte(0) & kLeadBits[length];
        for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byte(k) & 0x3F);
    }
    i += length;
    return value;
}

// Does not check `c`: a surrogate would be encoded as three invalid bytes, so callers replace
// those first.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (NextCodePoint(text, i) == kBroken) {
            AppendUtf8(out, kReplacement);
        } else {
            // A whole sequence is copied as it stands, without encoding it again.
            out.append(text.data() + start, i - start);
        }
    }
    return out;
}

std::string Utf8FromUtf16(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        // Only the low 16 bits count, since wchar_t may be wider than a UTF-16 unit.
        const auto unit = static_cast<uint32_t>(wide[i]) & 0xFFFF;
        if (IsHighSurrogate(unit) && i + 1 < wide.size() &&
            IsLowSurrogate(static_cast<uint32_t>(wide[i + 1]) & 0xFFFF)) {
            const auto next = static_cast<uint32_t>(wide[++i]) & 0xFFFF;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::wstring Utf16FromUtf8(std::string_view text) {
    std::wstring out;
    // Enough for any input: a character of up to three bytes becomes one unit, one of four bytes
    // becomes two.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        if (c == kBroken) c = kReplacement;
        if (c < 0x10000) {
            out += static_cast<wchar_t>(c);
        } else {
            // Pairs are written even where wchar_t could hold the whole code point, so the result
            // is UTF-16 on every system.
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::filesystem::path PathFromUtf8(std::string_view text) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
        return std::filesystem::path(Utf16FromUtf8(text));
    } else {
        return std::filesystem::path(std::string(text));
    }
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
        return Utf8FromUtf16(path.wstring());
    } else {
        // The bytes are not checked here, so a name that is not valid UTF-8 stays that way until
        // ValidUtf8 is applied.
        return path.string();
    }
}

}  // namespace swingkit::reader

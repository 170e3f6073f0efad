// Text and paths as UTF-8. Every path inside the program is a UTF-8 string,
// and a std::filesystem::path made from one names the same file on every
// system: on Windows the wide name, so that no name passes through the ANSI
// code page; elsewhere the bytes as they are, so that any name works there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace swingkit::reader {

// The UTF-8 sequence that starts at text[i], i < text.size(): its length,
// and whether it is whole (one valid character). A broken one (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a code
// point past U+10FFFF) has the length of its longest valid start, at least
// a byte, which one U+FFFD stands for.
inline std::size_t Utf8Sequence(std::string_view text, std::size_t i, bool& whole) {
    const auto byte = [text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    whole = true;
    if (c < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;   // no overlong forms
        if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        whole = false;
        return 1;
    }
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
        const unsigned char next = byte(i + k);
        if (next < low || next > high) break;
        low = 0x80, high = 0xBF;
    }
    whole = k == length;
    return k;
}

// `text` with every broken UTF-8 sequence replaced by U+FFFD, so that it can
// go into any UTF-8 document.
std::string ValidUtf8(std::string_view text);

// UTF-16 code units (whatever the width of wchar_t) to UTF-8 and back; an
// unpaired surrogate or a broken sequence becomes U+FFFD.
std::string Utf8FromUtf16(std::wstring_view wide);
std::wstring Utf16FromUtf8(std::string_view text);

// The path of a UTF-8 name, and the UTF-8 name of a path.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace swingkit::reader

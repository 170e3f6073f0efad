// The one rule of a valid UTF-8 sequence, on its own so that code without
// the file system (the chart page's drawing, compiled for the browser) can
// use it too.
#pragma once

#include <cstddef>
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

}  // namespace swingkit::reader

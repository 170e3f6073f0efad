// ASCII case folding for names the reader matches in any case (extensions,
// markets, column names); other bytes are left as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace swingkit::reader {

inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its ASCII letters in lower case. Unlike std::tolower, the
// result never depends on the locale, so bytes of UTF-8 or GBK stay whole.
inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = LowerAscii(c);
    return lower;
}

// Whether `text` equals `lower`, a name in lower case, in any case.
inline bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (LowerAscii(text[i]) != lower[i]) return false;
    }
    return true;
}

}  // namespace swingkit::reader

// ASCII case folding for names the reader matches in any case (extensions,
// markets, column names); other bytes are left as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace swingkit::reader {

inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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

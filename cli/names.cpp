#include "cli/names.h"

#include <cstring>

namespace swingkit::cli {

std::string ValidUtf8(std::string_view text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // The number of continuation bytes and the range of the first one,
        // which rules out overlong forms, surrogates and values past U+10FFFF.
        int need = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        std::size_t end = i + 1;
        int have = 0;
        while (have < need && end < text.size() && byte(end) >= low && byte(end) <= high) {
            ++end;
            ++have;
            low = 0x80;
            high = 0xBF;
        }
        if (need > 0 && have == need) {
            out.append(text.data() + i, end - i);
        } else {
            out += kReplacement;
        }
        i = end;
    }
    return out;
}

std::string CsvName(std::string_view name) {
    std::string text = ValidUtf8(name);
    const bool formula = !text.empty() && text[0] != '\0' && std::strchr("=+-@\t\r", text[0]) != nullptr;
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace swingkit::cli

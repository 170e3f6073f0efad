/*
 * Turns a name into one CSV cell, repairing its UTF-8 first and then testing and quoting the
 * repaired text.
 */
#include "cli/names.h"

#include <cstring>

#include "reader/utf8.h"

namespace swingkit::cli {

std::string CsvName(std::string_view name) {
    std::string text = reader::ValidUtf8(name);
    // strchr also matches the terminating NUL, so a leading NUL is ruled out first.
    const bool formula =
        !text.empty() && text[0] != '\0' && std::strchr("=+-@\t\r", text[0]) != nullptr;
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace swingkit::cli

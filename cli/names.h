// Names of files and symbols as the outputs hold them: valid UTF-8 whatever
// bytes the file system gave, and in CSV never a cell a spreadsheet runs.
#pragma once

#include <string>
#include <string_view>

namespace swingkit::cli {

// `text` with every byte that is not part of a valid UTF-8 sequence (a stray
// continuation byte, a truncated or overlong sequence, an encoded surrogate,
// a code point above U+10FFFF) replaced by U+FFFD, one for each maximal
// invalid part as the Unicode standard recommends.
std::string ValidUtf8(std::string_view text);

// A name as one CSV cell: valid UTF-8, quoted when it holds a comma, a quote
// or a line break; a name beginning with =, +, -, @, a tab or a carriage
// return (which a spreadsheet would take for a formula) gets an apostrophe in
// front, inside quotes. Only for names: numbers are written as they are.
std::string CsvName(std::string_view name);

}  // namespace swingkit::cli

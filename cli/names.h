// Names of files and symbols as the outputs hold them: valid UTF-8 whatever
// bytes the file system gave, and in CSV never a cell a spreadsheet runs.
#pragma once

#include <string>
#include <string_view>

namespace swingkit::cli {

// A name as one CSV cell: valid UTF-8 (reader::ValidUtf8), quoted when it
// holds a comma, a quote or a line break; a name beginning with =, +, -, @, a
// tab or a carriage return (which a spreadsheet would take for a formula)
// gets an apostrophe in front, inside quotes. Only for names: numbers are written as they are.
std::string CsvName(std::string_view name);

}  // namespace swingkit::cli

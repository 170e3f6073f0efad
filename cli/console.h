// The tool's text on stdout and stderr, and its arguments. All text inside
// the tool is UTF-8. A Windows console is written wide, so that it shows
// the text whatever its code page; a file or a pipe gets the UTF-8 bytes.
#pragma once

#include <string>
#include <string_view>

namespace swingkit::cli {

// Writes `text` to stderr, or to stdout.
void PrintError(std::string_view text);
void PrintOut(std::string_view text);

// Whether stdout is a Windows console (which PrintOut must write), not a
// file, a pipe or a terminal that takes bytes.
bool StdoutIsConsole();

// Whether the tool runs in a console window made for it alone, as when it
// is double-clicked, rather than in one a command prompt shares with it.
bool InOwnConsole();

// Waits until a key is pressed in the console (or a byte arrives on stdin).
void WaitForKey();

}  // namespace swingkit::cli

#include "cli/console.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <string>

#include "reader/utf8.h"
#endif

namespace swingkit::cli {
namespace {

#if defined(_WIN32)

// Writes `text` wide when `handle` is a console; false when it is not one.
bool WriteConsole(DWORD which, std::string_view text) {
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
        return false;
    }
    const std::wstring wide = reader::Utf16FromUtf8(text);
    // In pieces, as old consoles refuse long writes; a piece never ends
    // between the two halves of a surrogate pair.
    constexpr std::size_t kPiece = 4096;
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t n = std::min(kPiece, wide.size() - at);
        if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] <= 0xDBFF) --n;
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) ||
            written == 0) {
            break;
        }
        at += written;
    }
    return true;
}

#endif

void Print(std::FILE* stream, std::string_view text) {
#if defined(_WIN32)
    if (WriteConsole(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, text)) return;
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void PrintError(std::string_view text) { Print(stderr, text); }

void PrintOut(std::string_view text) {
    std::fflush(stdout);
    Print(stdout, text);
}

bool StdoutIsConsole() {
#if defined(_WIN32)
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
    return false;
#endif
}

bool InOwnConsole() {
#if defined(_WIN32)
    // A command prompt shares its console, so the list holds two processes
    // or more; a double-click makes a console for this process alone.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
#else
    return false;
#endif
}

void WaitForKey() {
#if defined(_WIN32)
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode)) {
        FlushConsoleInputBuffer(input);
        INPUT_RECORD record;
        DWORD read = 0;
        while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
        }
        return;
    }
#endif
    std::getchar();
}

}  // namespace swingkit::cli

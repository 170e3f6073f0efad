/*
 * Asks the system about files and folders: through Win32 calls on Windows, through stat and
 * std::filesystem elsewhere. IdOf and ListFolder send their path through OpenablePath before the
 * Windows calls, and SameFile compares two results of IdOf. LastSystemError reads the thread's
 * error code, so it has to be called before another system call can replace that code.
 */
#include "scan/folders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "reader/utf8.h"

namespace swingkit::scan {
namespace fs = std::filesystem;
namespace {

#if defined(_WIN32)
// The system's message, in UTF-8 like every message (the ANSI form would be
// in the code page: GBK on a Chinese Windows).
std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence
    // the cast here and the LocalFree below. Where the system has no text, code 5 reads "error 5".
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n > 0 && text != nullptr
                              ? reader::Utf8FromUtf16(std::wstring_view(text, n))
                              : "error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}
#endif

}  // namespace

std::string LastSystemError() {
#if defined(_WIN32)
    return SystemMessage(GetLastError());
#else
    return std::strerror(errno);
#endif
}

bool IdOf(const fs::path& path, FileId& id) {
#if defined(_WIN32)
    // Access 0 asks for the file's attributes only, so a file that cannot be opened for reading
    // can still have an identity; a folder opens only with FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE file = CreateFileW(OpenablePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return false;
    id.device = info.dwVolumeSerialNumber;
    id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
#else
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.index = static_cast<std::uint64_t>(st.st_ino);
    return true;
#endif
}

bool SameFile(const fs::path& a, const fs::path& b) {
    FileId first, second;
    return IdOf(a, first) && IdOf(b, second) && first == second;
}

bool ListFolder(const fs::path& path, std::vector<fs::path>& names, std::string& reason) {
    names.clear();
#if defined(_WIN32)
    // The C library's folder listing stops at MAX_PATH, whatever the prefix.
    std::wstring pattern = OpenablePath(path).native();
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        reason = LastSystemError();
        return false;
    }
    bool complete = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        names.emplace_back(name);
    } while (FindNextFileW(find, &found));
    // FindNextFileW returns false at the end and on an error alike; the code tells them apart, and
    // it is read before FindClose can change it.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        reason = LastSystemError();
        complete = false;
    }
    FindClose(find);
    return complete;
#else
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    // increment(ec) reports an error where ++ would throw, and the names read before it stay.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename());
    }
    if (ec) reason = ec.message();
    return !ec;
#endif
}

fs::path OpenablePath(const fs::path& path) {
#if defined(_WIN32)
    // Folders stop at 248 characters without the prefix, files at 260.
    const std::wstring& native = path.native();
    // 240 lies below both limits. A path that already has the prefix is left alone, so calling
    // this twice adds it once.
    if (native.size() < 240 || native.rfind(L"\\\\?\\", 0) == 0) return path;
    // The prefix turns off the system's own clean-up of the path: ".", ".."
    // and relative paths are resolved first.
    // (GetFullPathNameA stops at MAX_PATH itself.)
    std::wstring full(32768, L'\0');
    const DWORD n =
        GetFullPathNameW(native.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // 0 is a failure, and a length of the buffer's size or more means the result did not fit; the
    // path then goes on unchanged.
    if (n == 0 || n >= full.size()) return path;
    full.resize(n);
    std::replace(full.begin(), full.end(), L'/', L'\\');
    // A network path \\server\share becomes \\?\UNC\server\share, without its own two leading
    // backslashes; C:\data becomes \\?\C:\data.
    if (full.rfind(L"\\\\", 0) == 0) return fs::path(L"\\\\?\\UNC\\" + full.substr(2));
    return fs::path(L"\\\\?\\" + full);
#else
    return path;
#endif
}

}  // namespace swingkit::scan

/*
 * Sends a command's finished text to stdout, straight into a device or FIFO, or through a
 * temporary file that is renamed over the target once complete. WriteOutput picks the way; Windows
 * and POSIX each supply functions of the same names for it to call. Temporary names are kept in a
 * fixed table of atomic slots shared with the signal handler, which deletes the files it finds
 * live and raises the signal again. The slots are filled in any case, but the handler acts only
 * after RemoveTemporaryFilesOnSignal has been called, so that call belongs before the first write.
 */
#include "cli/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/console.h"
#include "reader/utf8.h"

namespace swingkit::cli {
namespace fs = std::filesystem;
namespace {

#if defined(_WIN32)
using PathChar = wchar_t;
using NativePath = std::wstring;

// Paths are UTF-8 in the tool (reader/utf8.h), wide at the system.
std::wstring Widen(const std::string& text) { return reader::Utf16FromUtf8(text); }

NativePath Native(const std::string& path) { return Widen(OpenablePath(path)); }
#else
using PathChar = char;
using NativePath = std::string;
#endif

std::string LastError() { return scan::LastSystemError(); }

// The temporary files of writes in progress, for the signal handler. A slot
// is free (0), being filled or emptied (1), holds a live path (2) or was
// taken by the handler (3); a slot's path is freed only by the thread that
// moved it from 2 to 1, so the handler never reads a path being freed.
constexpr std::size_t kTemporarySlots = 1024;
// Static storage starts the slots at 0, the free state, so the table needs no setup.
std::atomic<int> slotState[kTemporarySlots];
std::atomic<PathChar*> slotPath[kTemporarySlots];

// Returns the slot, or kTemporarySlots when all are taken (the file is then
// written without the handler knowing it).
std::size_t RegisterTemporary(const NativePath& path) {
    for (std::size_t i = 0; i < kTemporarySlots; ++i) {
        int expected = 0;
        // Moving 0 to 1 in one atomic step claims the slot, so two threads writing at once cannot
        // take the same one.
        if (slotState[i].compare_exchange_strong(expected, 1)) {
            auto* copy = new PathChar[path.size() + 1];
            // The terminating null is copied too, and the length is scaled because a wide
            // character takes more than one byte.
            std::memcpy(copy, path.c_str(), (path.size() + 1) * sizeof(PathChar));
            slotPath[i].store(copy);
            // Stored after the pointer: a handler that sees 2 must find the whole path in place.
            slotState[i].store(2);
            return i;
        }
    }
    return kTemporarySlots;
}

void UnregisterTemporary(std::size_t slot) {
    // kTemporarySlots stands for "no slot", which lets callers unregister without asking whether
    // the table was full.
    if (slot >= kTemporarySlots) return;
    int expected = 2;
    if (!slotState[slot].compare_exchange_strong(expected, 1)) return;  // the handler has it
    delete[] slotPath[slot].exchange(nullptr);
    slotState[slot].store(0);
}

extern "C" void RemoveTemporariesAndRaise(int signal) {
    for (std::size_t i = 0; i < kTemporarySlots; ++i) {
        // The exchange tests and takes the slot in one step. A thread that then tries to
        // unregister it no longer finds 2 and leaves the path alone, so it is not freed while
        // being used here.
        if (slotState[i].exchange(3) == 2) {
#if defined(_WIN32)
            DeleteFileW(slotPath[i].load());
#else
            unlink(slotPath[i].load());
#endif
        }
    }
    // With the default action restored, the raised signal ends the program instead of entering
    // this handler again, and the parent process sees that signal as the cause.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The tests stop a write here, with its temporary file complete, to
// interrupt it: SWINGKIT_TEST_HOLD_OUTPUT=1 holds it, =named also writes
// through a named temporary file where an unnamed one would do.
const char* TestHold() { return std::getenv("SWINGKIT_TEST_HOLD_OUTPUT"); }

void HoldForTest(const std::string& path) {
    if (TestHold() == nullptr) return;
    PrintError("swingkit: holding the output for " + path + "\n");
    // 600 waits of 100 ms hold the write for about 60 seconds; if nothing interrupts it, it then
    // goes on as usual.
    for (int i = 0; i < 600; ++i) {
#if defined(_WIN32)
        Sleep(100);
#else
        usleep(100000);
#endif
    }
}

#if defined(_WIN32)
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// The folder part of `path`, its last separator included; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A temporary file's name beside `target`: hidden, unique to this process
// and write, and never a chart file's name.
std::string TemporaryName(const std::string& target, unsigned attempt) {
    // The pid separates processes and the counter separates writes within one, even two threads
    // writing the same target. For out/a.csv in process 4711 the first name is
    // out/.a.csv.4711-0-0.tmp; if that is taken, the next try gives out/.a.csv.4711-1-1.tmp when
    // no other write has moved the counter.
    static std::atomic<unsigned> counter{0};
#if defined(_WIN32)
    const unsigned long pid = static_cast<unsigned long>(_getpid());
#else
    const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
    const std::string folder = FolderOf(target);
    return folder + "." + target.substr(folder.size()) + "." + std::to_string(pid) + "-" +
           std::to_string(counter++) + "-" + std::to_string(attempt) + ".tmp";
}

std::string Describe(const std::string& path, const char* what, const std::string& reason) {
    return path + ": cannot " + what + ": " + reason;
}

#if defined(_WIN32)

bool WriteAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        // WriteFile takes a 32-bit count, so long text goes in pieces of at most 2^30 bytes. Only
        // what was really written is dropped from the front, so a short write is continued.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, text.data(), chunk, &written, nullptr)) return false;
        text.remove_prefix(written);
    }
    return true;
}

bool WriteDirectly(const std::string& path, std::string_view text, std::string& error) {
    const HANDLE file =
        CreateFileW(Native(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Describe(path, "open it for writing", LastError());
        return false;
    }
    const bool written = WriteAll(file, text);
    // The reason is read before CloseHandle, which could change the system's last error.
    if (!written) error = Describe(path, "write it", LastError());
    CloseHandle(file);
    return written;
}

bool IsOtherThanFile(const std::string& path) {
    const HANDLE file =
        CreateFileW(Native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened counts as a plain file, so an output that does not exist yet
    // goes on to WriteReplacing.
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type != FILE_TYPE_DISK;
}

bool WriteReplacing(const std::string& target, std::string_view text, std::string& error) {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string temporary;
    NativePath nativeTemporary;
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryName(target, attempt);
        nativeTemporary = Native(temporary);
        file = CreateFileW(nativeTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name that is already taken leads to another try, for attempts 0 to 100. Another
        // cause, such as a missing folder, would fail the same way under a new name.
        if (file == INVALID_HANDLE_VALUE &&
            (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)) {
            error = Describe(target, "open it for writing", LastError());
            return false;
        }
    }
    const std::size_t slot = RegisterTemporary(nativeTemporary);
    bool ok = WriteAll(file, text);
    if (!ok) error = Describe(target, "write it", LastError());
    // The file was opened without sharing, so it must be closed before it can be moved. A failing
    // close counts as a failed write, but does not overwrite an earlier error.
    if (!CloseHandle(file) && ok) {
        error = Describe(target, "write it", LastError());
        ok = false;
    }
    if (ok) HoldForTest(target);
    if (ok && !MoveFileExW(nativeTemporary.c_str(), Native(target).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = Describe(target, "replace it", LastError());
        ok = false;
    }
    if (!ok) DeleteFileW(nativeTemporary.c_str());
    // The slot is given up last, after the move or the deletion, so that a signal arriving in
    // between still finds the name.
    UnregisterTemporary(slot);
    return ok;
}

bool WriteStdout(std::string_view text, std::string& error) {
    if (StdoutIsConsole()) {
        PrintOut(text);  // wide, so that the console shows it whatever its code page
        return true;
    }
    std::fflush(stdout);
    // In text mode the C library would turn \n into \r\n. The flush before it sends what is
    // already buffered under the old mode.
    _setmode(_fileno(stdout), _O_BINARY);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        error = Describe("stdout", "write", std::strerror(errno));
        return false;
    }
    return true;
}

#else

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), std::min<std::size_t>(text.size(), 1u << 30));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno; EIO gives the caller's message a reason in place of a
            // stale one.
            if (n == 0) errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool WriteDirectly(const std::string& path, std::string_view text, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe(path, "open it for writing", LastError());
        return false;
    }
    bool ok = WriteAll(fd, text);
    if (!ok) error = Describe(path, "write it", LastError());
    // Some file systems report a failed write only at close, so its result counts as well.
    if (close(fd) != 0 && ok) {
        error = Describe(path, "write it", LastError());
        ok = false;
    }
    return ok;
}

bool IsOtherThanFile(const std::string& path) {
    struct stat st;
    // A folder is also other than a regular file: WriteDirectly then fails to open it and reports
    // the system's reason.
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A file that replaces another keeps its permissions (a private table stays private).
void KeepMode(int fd, const std::string& target) {
    struct stat st;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
    // Without an existing target the mode given at open, less the umask, stands.
    if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
}

// Gives the complete temporary file its name and renames it over the
// target. `fd` is an unnamed file (O_TMPFILE) linked in here, or -1 when
// `temporary` already names it.
bool LinkAndRename(int fd, const std::string& target, std::string& error) {
    std::string temporary;
    std::size_t slot = kTemporarySlots;
    for (unsigned attempt = 0;; ++attempt) {
        temporary = TemporaryName(target, attempt);
        slot = RegisterTemporary(temporary);
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        // linkat does not replace an existing name, so the file first gets a temporary one and
        // rename then swaps it over the target in one step. The /proc entry is a link, which
        // AT_SYMLINK_FOLLOW resolves to the open file.
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            break;
        // Saved before unregistering, which may change errno.
        const int code = errno;
        UnregisterTemporary(slot);
        if (code != EEXIST || attempt >= 100) {
            error = Describe(target, "write it", std::strerror(code));
            return false;
        }
    }
    const bool renamed = rename(temporary.c_str(), target.c_str()) == 0;
    if (!renamed) {
        error = Describe(target, "replace it", LastError());
        unlink(temporary.c_str());
    }
    UnregisterTemporary(slot);
    return renamed;
}

// Through an unnamed temporary file, which nothing can leave behind, not
// even SIGKILL. Returns false with `tried` unset when the file system has no
// unnamed files (or no /proc to name one by).
bool WriteThroughUnnamed(const std::string& target, std::string_view text, bool& tried,
                         std::string& error) {
    tried = false;
#if defined(O_TMPFILE)
    if (access("/proc/self/fd", X_OK) != 0) return false;
    std::string folder = FolderOf(target);
    if (folder.empty()) folder = ".";
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // These codes are taken to mean that unnamed files are not supported here, and the caller
        // falls back to a named one. Other errors are final and set `tried`.
        if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) return false;
        tried = true;
        error = Describe(target, "open it for writing", LastError());
        return false;
    }
    tried = true;
    KeepMode(fd, target);
    bool ok = WriteAll(fd, text);
    if (!ok) error = Describe(target, "write it", LastError());
    if (ok) HoldForTest(target);
    if (ok) ok = LinkAndRename(fd, target, error);
    close(fd);
    return ok;
#else
    (void)target, (void)text, (void)error;
    return false;
#endif
}

bool WriteThroughNamed(const std::string& target, std::string_view text, std::string& error) {
    std::string temporary;
    std::size_t slot = kTemporarySlots;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = TemporaryName(target, attempt);
        // Registered before the file is created, so that a signal just after open already finds
        // its name.
        slot = RegisterTemporary(temporary);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int code = errno;
            UnregisterTemporary(slot);
            if (code != EEXIST || attempt >= 100) {
                error = Describe(target, "open it for writing", std::strerror(code));
                return false;
            }
        }
    }
    KeepMode(fd, target);
    bool ok = WriteAll(fd, text);
    if (!ok) error = Describe(target, "write it", LastError());
    if (close(fd) != 0 && ok) {
        error = Describe(target, "write it", LastError());
        ok = false;
    }
    if (ok) HoldForTest(target);
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        error = Describe(target, "replace it", LastError());
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    UnregisterTemporary(slot);
    return ok;
}

bool WriteReplacing(const std::string& target, std::string_view text, std::string& error) {
    const char* hold = TestHold();
    if (hold == nullptr || std::strcmp(hold, "named") != 0) {
        bool tried = false;
        const bool written = WriteThroughUnnamed(target, text, tried, error);
        // `tried` tells a write that failed from one that could not start this way; only the
        // second goes on to the named file.
        if (tried) return written;
    }
    return WriteThroughNamed(target, text, error);
}

bool WriteStdout(std::string_view text, std::string& error) {
    // WriteAll goes to the descriptor past stdio's buffer, so text still buffered has to leave
    // first to keep the order.
    std::fflush(stdout);
    if (!WriteAll(STDOUT_FILENO, text)) {
        error = Describe("stdout", "write", LastError());
        return false;
    }
    return true;
}

#endif

}  // namespace

bool WriteOutput(const std::string& path, std::string_view text, std::string& error) {
    if (path.empty() || path == "-") return WriteStdout(text, error);
    // A symlink stays and its file is replaced.
    std::error_code ec;
    std::string target = path;
    // Renaming over the link would replace the link itself, so the target becomes the path it
    // leads to. If that cannot be resolved, the path stays as given.
    if (fs::is_symlink(reader::PathFromUtf8(path), ec)) {
        const fs::path resolved = fs::weakly_canonical(reader::PathFromUtf8(path), ec);
        if (!ec) target = reader::Utf8FromPath(resolved);
    }
    // Asked of the resolved path, and before any temporary file is made: renaming over a device or
    // FIFO would put a plain file in its place.
    if (IsOtherThanFile(target)) return WriteDirectly(target, text, error);
    if (!WriteReplacing(target, text, error)) {
        // The error names the resolved file, which the user did not type, so the path given is put
        // in front of it.
        if (target != path) error = path + " (" + error + ")";
        return false;
    }
    return true;
}

void RemoveTemporaryFilesOnSignal() {
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, RemoveTemporariesAndRaise);
#if !defined(_WIN32)
    std::signal(SIGHUP, RemoveTemporariesAndRaise);
#endif
}

}  // namespace swingkit::cli

#if !defined(_WIN32) && !defined(_GNU_SOURCE)
#define _GNU_SOURCE  // renameat2
#endif

#include "cli/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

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
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/console.h"
#include "reader/utf8.h"

namespace swingkit::cli {
namespace fs = std::filesystem;
namespace {

OutputHooks hooks;

std::string LastError() { return scan::LastSystemError(); }

std::string Describe(const fs::path& path, const char* what, const std::string& reason) {
    return PathText(path) + ": cannot " + what + ": " + reason;
}

// The code of the last failed call (errno, or GetLastError on Windows),
// kept across the registry's lock.
int SystemErrorCode() {
#if defined(_WIN32)
    return static_cast<int>(GetLastError());
#else
    return errno;
#endif
}

void SetSystemErrorCode(int code) {
#if defined(_WIN32)
    SetLastError(static_cast<DWORD>(code));
#else
    errno = code;
#endif
}

// Removes the tree at `path` (already openable), going on past what another
// thread removes at the same time, which the library's removal stops at.
void RemoveTree(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            RemoveTree(it->path());
        }
    }
    fs::remove(path, ec);
}

// Removes the file or folder at `path`, whole even while another thread
// (the stop, or the run it stops) removes it too.
void RemoveWhole(const fs::path& path) {
    const fs::path openable = OpenablePath(path);
    std::error_code ec;
    for (int attempt = 0; attempt < 10 && fs::exists(fs::symlink_status(openable, ec)); ++attempt) {
        RemoveTree(openable);
    }
}

// What a file completes when it takes its place: a folder it refers to
// stops being a temporary one (`release`), and the folders that this leaves
// behind become ones, their slots into `leftSlots`.
struct Completion {
    std::size_t release = 0;
    const std::vector<fs::path>* leftBehind = nullptr;
    std::vector<std::size_t>* leftSlots = nullptr;
};

// The temporary files and folders of the writes in progress, which a stop
// removes. Everything that makes a file or a folder a stop would have to
// remove does so under the lock and only while the tool is not stopping, so
// that once the stop has begun nothing new is made; the stop then waits for
// the temporary files being written to be closed, and removes them all.
class Temporaries {
public:
    enum class Made { Yes, No, Stopping };

    // Runs `make` (true when it made its file or folder) under the lock,
    // unless the tool is stopping. When it made one, `path` is registered
    // (into `slot`) when given, and `opens` counts a file being written
    // until Closed().
    template <typename F>
    Made Make(F&& make, const fs::path* path, bool opens, std::size_t* slot) {
        int code = 0;
        Made made = Made::Stopping;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!stopping_) {
                made = make() ? Made::Yes : Made::No;
                code = SystemErrorCode();
            }
            if (made == Made::Yes && path != nullptr) {
                const std::size_t id = next_++;
                entries_.emplace(id, *path);
                if (slot != nullptr) *slot = id;
            }
            if (made == Made::Yes && opens) ++open_;
        }
        SetSystemErrorCode(code);
        return made;
    }

    void Closed() {
        const std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        if (open_ == 0) drained_.notify_all();
    }

    // Runs `step` under the lock (a rename that must not be split from the
    // registry's change); when it succeeds, gives `moved` (0: none) its new
    // path, and `completes` (a folder the step's file refers to) is no
    // longer a temporary while the folders it leaves behind become ones.
    template <typename F>
    bool Under(F&& step, const Completion& completes, std::size_t moved = 0,
               const fs::path& movedTo = {}) {
        int code = 0;
        bool done = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Once stopping, nothing takes its place.
            done = !stopping_ && step();
            code = SystemErrorCode();
            if (done && moved != 0) entries_[moved] = movedTo;
            if (done && completes.release != 0) entries_.erase(completes.release);
            if (done && completes.leftBehind != nullptr) {
                for (const fs::path& left : *completes.leftBehind) {
                    const std::size_t id = next_++;
                    entries_.emplace(id, left);
                    completes.leftSlots->push_back(id);
                }
            }
        }
        SetSystemErrorCode(code);
        return done;
    }

    void Forget(std::size_t slot) {
        const std::lock_guard<std::mutex> lock(mutex_);
        entries_.erase(slot);
    }

    // The stop: nothing new is made from here on, the files being written
    // are closed (or two seconds pass), and every temporary is removed.
    void StopAndRemove() {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        drained_.wait_for(lock, std::chrono::seconds(2), [this] { return open_ == 0; });
        for (const auto& [slot, path] : entries_) RemoveWhole(path);
        entries_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable drained_;
    bool stopping_ = false;
    std::size_t open_ = 0;
    std::size_t next_ = 1;                     // slot 0 is none
    std::map<std::size_t, fs::path> entries_;  // a file's or a folder's path
};

Temporaries& TheTemporaries() {
    static Temporaries temporaries;
    return temporaries;
}

const std::string kStopping = "the tool is being stopped";

unsigned long ProcessId() {
#if defined(_WIN32)
    return static_cast<unsigned long>(_getpid());
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// A temporary name beside `target`, in its folder: ".NAME.PID-N-ATTEMPT.tmp",
// hidden, unique to this process and write, and never a chart file's name.
fs::path TemporaryName(const fs::path& target, const std::string& what) {
    static std::atomic<unsigned> counter{0};
    fs::path name = ".";
    name += target.filename();
    name +=
        "." + std::to_string(ProcessId()) + "-" + std::to_string(counter++) + "-" + what + ".tmp";
    return target.parent_path() / name;
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(OpenablePath(path), ec);
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(OpenablePath(path), ec));
}

// Makes `folder` and the folders above it that are missing, each under the
// registry's lock. False with `error` = "FOLDER: cannot make the folder: ...".
bool MakeFolders(const fs::path& folder, std::string& error) {
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty() && !IsFolder(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto p = missing.rbegin(); p != missing.rend(); ++p) {
        const auto made = TheTemporaries().Make(
            [&] {
#if defined(_WIN32)
                if (CreateDirectoryW(OpenablePath(*p).c_str(), nullptr)) return true;
                const DWORD code = GetLastError();
                if (code == ERROR_ALREADY_EXISTS && IsFolder(*p)) return true;
                SetLastError(code);
                return false;
#else
                if (mkdir(p->c_str(), 0777) == 0) return true;
                const int code = errno;
                if (code == EEXIST && IsFolder(*p)) return true;
                errno = code;
                return false;
#endif
            },
            nullptr, false, nullptr);
        if (made != Temporaries::Made::Yes) {
            error = PathText(*p) + ": cannot make the folder: " +
                    (made == Temporaries::Made::Stopping ? kStopping : LastError());
            return false;
        }
    }
    return true;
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

bool WriteDirectly(const fs::path& path, std::string_view text, std::string& error) {
    const HANDLE file =
        CreateFileW(OpenablePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = Describe(path, "open it for writing", LastError());
        return false;
    }
    const bool written = WriteAll(file, text);
    if (!written) error = Describe(path, "write it", LastError());
    CloseHandle(file);
    return written;
}

bool IsOtherThanFile(const fs::path& path) {
    const HANDLE file = CreateFileW(OpenablePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type != FILE_TYPE_DISK;
}

// Creates `path` for writing (a new file, or one replaced when `replace`),
// shareable for deletion so that a stop can remove it while it is written.
// Counts as a file being written until Closed().
HANDLE CreateForWriting(const fs::path& path, bool replace, std::size_t* slot,
                        Temporaries::Made& made) {
    HANDLE file = INVALID_HANDLE_VALUE;
    made = TheTemporaries().Make(
        [&] {
            file =
                CreateFileW(OpenablePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                            replace ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            return file != INVALID_HANDLE_VALUE;
        },
        slot != nullptr ? &path : nullptr, true, slot);
    return file;
}

bool WriteReplacing(const fs::path& target, std::string_view text, std::string& error,
                    const Completion& completes) {
    HANDLE file = INVALID_HANDLE_VALUE;
    fs::path temporary;
    std::size_t slot = 0;
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = TemporaryName(target, std::to_string(attempt));
        Temporaries::Made made;
        file = CreateForWriting(temporary, false, &slot, made);
        if (made == Temporaries::Made::Stopping) {
            error = Describe(target, "write it", kStopping);
            return false;
        }
        if (file == INVALID_HANDLE_VALUE &&
            (GetLastError() != ERROR_FILE_EXISTS || attempt >= 100)) {
            error = Describe(target, "open it for writing", LastError());
            return false;
        }
    }
    bool ok = WriteAll(file, text);
    if (!ok) error = Describe(target, "write it", LastError());
    if (!CloseHandle(file) && ok) {
        error = Describe(target, "write it", LastError());
        ok = false;
    }
    TheTemporaries().Closed();
    if (ok && hooks.beforeReplace != nullptr) hooks.beforeReplace(target);
    if (ok && !TheTemporaries().Under(
                  [&] {
                      return MoveFileExW(OpenablePath(temporary).c_str(),
                                         OpenablePath(target).c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
                  },
                  completes)) {
        error = Describe(target, "replace it", LastError());
        ok = false;
    }
    if (!ok) DeleteFileW(OpenablePath(temporary).c_str());
    TheTemporaries().Forget(slot);
    return ok;
}

bool WriteStdout(std::string_view text, std::string& error) {
    if (StdoutIsConsole()) {
        PrintOut(text);  // wide, so that the console shows it whatever its code page
        return true;
    }
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        error = "stdout: cannot write: " + std::string(std::strerror(errno));
        return false;
    }
    return true;
}

bool StdoutGoesToFile() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    LARGE_INTEGER at{};
    return out != INVALID_HANDLE_VALUE && out != nullptr && GetFileType(out) == FILE_TYPE_DISK &&
           SetFilePointerEx(out, LARGE_INTEGER{}, &at, FILE_CURRENT) && at.QuadPart == 0;
}

// Moves the folder `from` to `to`, which must not exist.
bool MoveFolder(const fs::path& from, const fs::path& to) {
    return MoveFileExW(OpenablePath(from).c_str(), OpenablePath(to).c_str(), 0) != 0;
}

bool MoveFailedForExisting() {
    const DWORD code = GetLastError();
    return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS || code == ERROR_ACCESS_DENIED;
}

bool IsRunning(unsigned long pid) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD status = 0;
    const bool running = GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    CloseHandle(process);
    return running;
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

bool WriteDirectly(const fs::path& path, std::string_view text, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe(path, "open it for writing", LastError());
        return false;
    }
    bool ok = WriteAll(fd, text);
    if (!ok) error = Describe(path, "write it", LastError());
    if (close(fd) != 0 && ok) {
        error = Describe(path, "write it", LastError());
        ok = false;
    }
    return ok;
}

bool IsOtherThanFile(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A file that replaces another keeps its permissions (a private table stays private).
void KeepMode(int fd, const fs::path& target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
}

// Renames the complete temporary file over the target under the registry's
// lock, forgetting it in the same step and completing `completes`.
bool Replace(const fs::path& temporary, const fs::path& target, std::size_t slot,
             const Completion& completes, std::string& error) {
    const bool renamed = TheTemporaries().Under(
        [&] { return rename(temporary.c_str(), target.c_str()) == 0; }, completes);
    if (!renamed) {
        error = Describe(target, "replace it", LastError());
        unlink(temporary.c_str());
    }
    TheTemporaries().Forget(slot);
    return renamed;
}

// Gives the complete unnamed file (O_TMPFILE) a temporary name, and renames
// it over the target.
bool LinkAndReplace(int fd, const fs::path& target, const Completion& completes,
                    std::string& error) {
    fs::path temporary;
    std::size_t slot = 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0;; ++attempt) {
        temporary = TemporaryName(target, std::to_string(attempt));
        const auto made = TheTemporaries().Make(
            [&] {
                return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(),
                              AT_SYMLINK_FOLLOW) == 0;
            },
            &temporary, false, &slot);
        if (made == Temporaries::Made::Yes) break;
        if (made == Temporaries::Made::Stopping) {
            error = Describe(target, "write it", kStopping);
            return false;
        }
        if (errno != EEXIST || attempt >= 100) {
            error = Describe(target, "write it", LastError());
            return false;
        }
    }
    return Replace(temporary, target, slot, completes, error);
}

// Through an unnamed temporary file, which nothing can leave behind, not
// even SIGKILL. Returns false with `tried` unset when the file system has no
// unnamed files (or no /proc to name one by).
bool WriteThroughUnnamed(const fs::path& target, std::string_view text, const Completion& completes,
                         bool& tried, std::string& error) {
    tried = false;
#if defined(O_TMPFILE)
    if (access("/proc/self/fd", X_OK) != 0) return false;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL) return false;
        tried = true;
        error = Describe(target, "open it for writing", LastError());
        return false;
    }
    tried = true;
    KeepMode(fd, target);
    bool ok = WriteAll(fd, text);
    if (!ok) error = Describe(target, "write it", LastError());
    // Held while the file has no name, which nothing can leave behind.
    if (ok && hooks.beforeReplace != nullptr) hooks.beforeReplace(target);
    if (ok) ok = LinkAndReplace(fd, target, completes, error);
    close(fd);
    return ok;
#else
    (void)target, (void)text, (void)completes, (void)error;
    return false;
#endif
}

// Creates `path` for writing (a new file, or one replaced when `replace`);
// counts as a file being written until Closed().
int CreateForWriting(const fs::path& path, bool replace, std::size_t* slot,
                     Temporaries::Made& made) {
    int fd = -1;
    made = TheTemporaries().Make(
        [&] {
            fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL),
                      0666);
            return fd >= 0;
        },
        slot != nullptr ? &path : nullptr, true, slot);
    return fd;
}

bool WriteThroughNamed(const fs::path& target, std::string_view text, const Completion& completes,
                       std::string& error) {
    fs::path temporary;
    std::size_t slot = 0;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0; ++attempt) {
        temporary = TemporaryName(target, std::to_string(attempt));
        Temporaries::Made made;
        fd = CreateForWriting(temporary, false, &slot, made);
        if (made == Temporaries::Made::Stopping) {
            error = Describe(target, "write it", kStopping);
            return false;
        }
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            error = Describe(target, "open it for writing", LastError());
            return false;
        }
    }
    KeepMode(fd, target);
    bool ok = WriteAll(fd, text);
    if (!ok) error = Describe(target, "write it", LastError());
    if (close(fd) != 0 && ok) {
        error = Describe(target, "write it", LastError());
        ok = false;
    }
    TheTemporaries().Closed();
    if (!ok) {
        unlink(temporary.c_str());
        TheTemporaries().Forget(slot);
        return false;
    }
    if (hooks.beforeReplace != nullptr) hooks.beforeReplace(target);
    return Replace(temporary, target, slot, completes, error);
}

bool WriteReplacing(const fs::path& target, std::string_view text, std::string& error,
                    const Completion& completes) {
    if (!hooks.namedTemporaries) {
        bool tried = false;
        const bool written = WriteThroughUnnamed(target, text, completes, tried, error);
        if (tried) return written;
    }
    return WriteThroughNamed(target, text, completes, error);
}

bool WriteStdout(std::string_view text, std::string& error) {
    std::fflush(stdout);
    if (!WriteAll(STDOUT_FILENO, text)) {
        error = "stdout: cannot write: " + LastError();
        return false;
    }
    return true;
}

bool StdoutGoesToFile() {
    struct stat st;
    return fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) &&
           lseek(STDOUT_FILENO, 0, SEEK_CUR) == 0;
}

bool MoveFolder(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag.
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

bool MoveFailedForExisting() { return errno == EEXIST || errno == ENOTEMPTY; }

bool IsRunning(unsigned long pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

#endif

// The target of an output: a symlink's file, so that the link stays.
fs::path TargetOf(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(OpenablePath(path), ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) return resolved;
    }
    return path;
}

// Removes the hidden folders that runs killed before they could remove them
// left in `folder`: named `prefix` + "PID-...tmp", of a process no longer
// running.
void RemoveStale(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> names;
    std::string reason;
    ListFolder(folder, names, reason);
    for (const fs::path& name : names) {
        const std::string text = reader::Utf8FromPath(name);
        if (text.rfind(prefix, 0) != 0 || text.size() < prefix.size() + 5 ||
            text.compare(text.size() - 4, 4, ".tmp") != 0) {
            continue;
        }
        const std::size_t digits = text.find_first_not_of("0123456789", prefix.size());
        if (digits == prefix.size() || digits == std::string::npos || text[digits] != '-') continue;
        const unsigned long pid = std::stoul(text.substr(prefix.size(), digits - prefix.size()));
        if (pid == ProcessId() || IsRunning(pid)) continue;
        RemoveWhole(folder / name);
    }
}

}  // namespace

std::string PathText(const fs::path& path) { return reader::Utf8FromPath(path); }

std::string ValidPathText(const fs::path& path) {
    return reader::ValidUtf8(reader::Utf8FromPath(path));
}

bool IsFileOutput(const fs::path& output) { return !output.empty() && output != "-"; }

bool WriteOutput(const fs::path& path, std::string_view text, std::string& error,
                 FolderOutput* completes) {
    if (!IsFileOutput(path)) return WriteStdout(text, error);
    const fs::path target = TargetOf(path);
    if (IsOtherThanFile(target)) return WriteDirectly(target, text, error);
    Completion completion;
    if (completes != nullptr) {
        completion.release = completes->slot_;
        completion.leftBehind = &completes->leftBehind_;
        completion.leftSlots = &completes->leftSlots_;
    }
    if (!WriteReplacing(target, text, error, completion)) {
        if (target != path) error = PathText(path) + " (" + error + ")";
        return false;
    }
    // The folder is the output's now: it stays as it is.
    if (completes != nullptr) completes->begun_ = false;
    return true;
}

bool GoesToFile(const fs::path& output) {
    if (!IsFileOutput(output)) return StdoutGoesToFile();
    return !IsOtherThanFile(TargetOf(output));
}

FolderOutput::~FolderOutput() {
    if (!begun_) return;
    RemoveWhole(temporary_);
    TheTemporaries().Forget(slot_);
}

bool FolderOutput::Begin(const fs::path& target, std::string& error) {
    std::error_code ec;
    target_ = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec || target_.filename().empty()) {
        error = PathText(target) + ": cannot write the folder" + (ec ? ": " + ec.message() : "");
        return false;
    }
    if (!MakeFolders(target_.parent_path(), error)) return false;
    RemoveStale(target_.parent_path(), "." + PathText(target_.filename()) + ".");
    for (unsigned attempt = 0;; ++attempt) {
        temporary_ = TemporaryName(target_, std::to_string(attempt));
        std::error_code failed;
        const auto made = TheTemporaries().Make(
            [&] { return fs::create_directory(OpenablePath(temporary_), failed) && !failed; },
            &temporary_, false, &slot_);
        if (made == Temporaries::Made::Yes) {
            // A private folder stays private.
            std::error_code unknown;
            const fs::file_status old = fs::status(OpenablePath(target_), unknown);
            if (fs::is_directory(old)) {
                fs::permissions(OpenablePath(temporary_), old.permissions(), unknown);
            }
            break;
        }
        if (made == Temporaries::Made::Stopping || failed || attempt >= 100) {
            error = PathText(target_) + ": cannot write the folder: " +
                    (made == Temporaries::Made::Stopping ? kStopping
                     : failed                            ? failed.message()
                                                         : "too many temporary folders");
            return false;
        }
    }
    begun_ = true;
    return true;
}

bool FolderOutput::Write(const fs::path& relative, std::string_view text,
                         std::string& error) const {
    const fs::path path = temporary_ / relative;
    const fs::path shown = target_ / relative;
    if (!MakeFolders(path.parent_path(), error)) {
        // Named as the folder under the target, as the user knows it.
        error = PathText(shown.parent_path()) + error.substr(error.find(": cannot"));
        return false;
    }
    Temporaries::Made made;
    const auto file = CreateForWriting(path, true, nullptr, made);
    if (made != Temporaries::Made::Yes) {
        error = Describe(shown, "write it",
                         made == Temporaries::Made::Stopping ? kStopping : LastError());
        return false;
    }
#if defined(_WIN32)
    bool ok = WriteAll(file, text);
    if (!ok) error = Describe(shown, "write it", LastError());
    if (!CloseHandle(file) && ok) {
        error = Describe(shown, "write it", LastError());
        ok = false;
    }
#else
    bool ok = WriteAll(file, text);
    if (!ok) error = Describe(shown, "write it", LastError());
    if (close(file) != 0 && ok) {
        error = Describe(shown, "write it", LastError());
        ok = false;
    }
#endif
    TheTemporaries().Closed();
    return ok;
}

bool FolderOutput::Commit(std::string& error) {
    if (hooks.beforeReplace != nullptr) hooks.beforeReplace(target_);
    // The old folder goes to a hidden name of its own, which a stop removes.
    const fs::path old = TemporaryName(target_, "old");
    fs::path left;  // where the old folder is once swapped: a stop removes it there
    const bool done = TheTemporaries().Under(
        [&] {
            if (MoveFolder(temporary_, target_)) return true;
            if (!MoveFailedForExisting()) return false;
#if !defined(_WIN32)
            // One step where the file system has it: the new folder and the old swap places.
            if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                          RENAME_EXCHANGE) == 0) {
                left = temporary_;
                return true;
            }
#endif
            // Two steps, which a stop never comes between (it waits for the lock).
            if (!MoveFolder(target_, old)) return false;
            if (MoveFolder(temporary_, target_)) {
                left = old;
                return true;
            }
            MoveFolder(old, target_);
            return false;
        },
        {}, slot_, left);
    if (!done) {
        error = PathText(target_) + ": cannot replace the folder: " + LastError();
        return false;
    }
    begun_ = false;
    if (!left.empty()) RemoveWhole(left);
    TheTemporaries().Forget(slot_);
    return true;
}

bool FolderOutput::CommitNumbered(std::string& name, std::string& error) {
    if (!MakeFolders(target_, error)) return false;
    if (hooks.beforeReplace != nullptr) hooks.beforeReplace(target_);
    for (unsigned n = 1;; ++n) {
        const fs::path numbered = target_ / std::to_string(n);
        if (Exists(numbered)) continue;
        if (TheTemporaries().Under([&] { return MoveFolder(temporary_, numbered); }, {}, slot_,
                                   numbered)) {
            temporary_ = numbered;
            name = std::to_string(n);
            // The other runs' folders, which the file that refers to this one leaves behind.
            std::vector<fs::path> names;
            std::string reason;
            ListFolder(target_, names, reason);
            for (const fs::path& entry : names) {
                const std::string text = reader::Utf8FromPath(entry);
                if (!text.empty() && text != name &&
                    text.find_first_not_of("0123456789") == std::string::npos &&
                    IsFolder(target_ / entry)) {
                    leftBehind_.push_back(target_ / entry);
                }
            }
            return true;
        }
        // Taken since it was looked at (another run's): the next number.
        const bool taken = MoveFailedForExisting();
        const std::string reason = LastError();
        if (!taken || !Exists(numbered)) {
            error = PathText(numbered) + ": cannot write the folder: " + reason;
            return false;
        }
    }
}

void FolderOutput::RemoveOtherNumbered() {
    for (const fs::path& left : leftBehind_) RemoveWhole(left);
    for (const std::size_t slot : leftSlots_) TheTemporaries().Forget(slot);
    leftBehind_.clear();
    leftSlots_.clear();
}

#if defined(_WIN32)

namespace {

BOOL WINAPI OnConsoleEvent(DWORD) {
    TheTemporaries().StopAndRemove();
    return FALSE;  // the next handler, the system's, ends the process
}

}  // namespace

void RemoveTemporaryFilesOnSignal() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

#else

void RemoveTemporaryFilesOnSignal() {
    // The signals wait for a thread of their own, where the clean-up may
    // take locks and free memory as any code does.
    static sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    try {
        std::thread([] {
            int number = 0;
            while (sigwait(&signals, &number) != 0) {
            }
            TheTemporaries().StopAndRemove();
            std::signal(number, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, number);
            pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
            raise(number);
            _exit(128 + number);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the signals end the tool as they would.
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
}

#endif

void SetOutputHooks(const OutputHooks& given) { hooks = given; }

}  // namespace swingkit::cli

// fopen and errno are the portable way to open a file and say why it failed;
// MSVC would rather have its own _s functions.
#if defined(_MSC_VER) && !defined(_CRT_SECURE_NO_WARNINGS)
#define _CRT_SECURE_NO_WARNINGS
#endif
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
// This must come before the first system header, which reads it to choose the width of off_t and
// of st_size.
#define _FILE_OFFSET_BITS 64  // 64-bit sizes on 32-bit systems too
#endif

#include "reader/input_file.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "reader/utf8.h"

namespace swingkit::reader::detail {
namespace {

std::string Reason(int code) { return std::generic_category().message(code); }

#if !defined(_WIN32)
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (a pipe)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
#endif

}  // namespace

#if defined(_WIN32)

// Open can fail after the file is open, for instance on a device; it leaves the handle here to be
// closed.
InputFile::~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::Open(const std::string& path, std::string& error) {
    path_ = path;
    // The wide name: fopen would take the name in the ANSI code page.
    const std::filesystem::path name = PathFromUtf8(path);
    // Opening a folder fails here with an unhelpful reason, so folders are
    // told apart first.
    std::error_code ec;
    // With `ec`, a path that does not exist gives false instead of an exception, and _wfopen below
    // reports the reason.
    if (std::filesystem::is_directory(name, ec)) {
        error = path + ": is a folder, not a chart file";
        return false;
    }
    file_ = _wfopen(name.c_str(), L"rb");
    if (file_ == nullptr) {
        error = path + ": cannot open the file: " + Reason(errno);
        return false;
    }
    struct _stat64 status {};
    // Asking the open handle and not the path describes the very file that Read will use, even if
    // the path is given to another file meanwhile.
    if (_fstat64(_fileno(file_), &status) != 0) {
        error = path + ": cannot read the file: " + Reason(errno);
        return false;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        error = path + ": is not a regular file (a device or a pipe), not a chart file";
        return false;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool InputFile::Read(unsigned char* buffer, std::size_t size, std::size_t& got,
                     std::string& error) {
    got = 0;
    while (got < size) {
        const std::size_t n = std::fread(buffer + got, 1, size - got, file_);
        if (n == 0) break;
        got += n;
    }
    // fread returns 0 both at the end and on an error; the stream's error flag tells them apart.
    if (std::ferror(file_)) {
        error = path_ + ": cannot read the file: " + Reason(errno);
        return false;
    }
    return true;
}

bool InputFile::Rewind(std::string& error) {
    if (_fseeki64(file_, 0, SEEK_SET) != 0) {
        error = path_ + ": cannot read the file again: " + Reason(errno);
        return false;
    }
    return true;
}

#else

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Call it once for an object: `fd_` is set without closing an earlier descriptor. After a failure
// past ::open the descriptor stays here until the destructor closes it.
bool InputFile::Open(const std::string& path, std::string& error) {
    path_ = path;
    // Without O_NONBLOCK, opening a FIFO waits for a writer; a regular file
    // reads the same either way.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error = path + ": cannot open the file: " + Reason(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        error = path + ": cannot read the file: " + Reason(errno);
        return false;
    }
    // Opening a folder for reading succeeds on POSIX systems, so folders are refused here, by
    // their mode, along with FIFOs and devices.
    if (!S_ISREG(status.st_mode)) {
        error = path + ": is " + KindOf(status.st_mode) + ", not a chart file";
        return false;
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool InputFile::Read(unsigned char* buffer, std::size_t size, std::size_t& got,
                     std::string& error) {
    got = 0;
    // read may return fewer bytes than asked for before the end, so the loop goes on until the
    // buffer is full or read returns 0.
    while (got < size) {
        const ssize_t n = ::read(fd_, buffer + got, size - got);
        if (n < 0) {
            // A signal arrived before a byte was read; nothing is lost, so the same read is tried
            // again.
            if (errno == EINTR) continue;
            error = path_ + ": cannot read the file: " + Reason(errno);
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool InputFile::Rewind(std::string& error) {
    // lseek returns the new offset, so 0 is success and -1 a failure. `size_` keeps the value from
    // opening.
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        error = path_ + ": cannot read the file again: " + Reason(errno);
        return false;
    }
    return true;
}

#endif

}  // namespace swingkit::reader::detail

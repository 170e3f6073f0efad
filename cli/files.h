// Files as the tool writes and compares them: outputs written whole or not at
// all, and files told apart by identity rather than by spelling.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swingkit::cli {

// Writes `text` to `path` whole or not at all: into a temporary file in the
// same folder, renamed over `path` only once complete, so that a failed or
// interrupted run leaves an existing file as it was and no temporary file
// behind, and two runs writing one file leave one of their outputs whole. A
// symlink is followed; a path that exists and is not a regular file (a device,
// a FIFO) is written directly. "" and "-" write to stdout. Returns false with
// `error` = "PATH: cannot ...: REASON" (the system's reason).
bool WriteOutput(const std::string& path, std::string_view text, std::string& error);

// From here on, SIGINT and SIGTERM (and SIGHUP on POSIX) remove the temporary
// files of writes in progress, then end the program by the same signal.
void RemoveTemporaryFilesOnSignal();

// What tells a file apart whatever its path: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId& other) const { return device == other.device && index == other.index; }
    bool operator<(const FileId& other) const {
        return device != other.device ? device < other.device : index < other.index;
    }
};

// The identity of the file or folder at `path`, symlinks followed; false when
// it does not exist or cannot be reached.
bool IdOf(const std::string& path, FileId& id);

// True when both paths exist and are one file (hard links and symlinks
// included), however they are spelled.
bool SameFile(const std::string& a, const std::string& b);

// The names in the folder at `path` (without "." and ".."), in no order.
// Returns false with `reason` (the system's) when the folder cannot be
// listed, or listed to its end; `names` then holds what was listed.
bool ListFolder(const std::string& path, std::vector<std::string>& names, std::string& reason);

// A path the system can open however long it is: on Windows an absolute path
// longer than MAX_PATH gets the \\?\ prefix; elsewhere the path itself.
std::string OpenablePath(const std::string& path);

}  // namespace swingkit::cli

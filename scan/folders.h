// Folders and files as a scan walks them: files told apart by identity
// rather than by spelling, folders listed with every error seen, and paths
// the system can open at any length. A path is the system's own name (wide
// on Windows, bytes elsewhere) from the argument to the system call; its
// UTF-8 form (reader::Utf8FromPath) is only for messages and outputs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace swingkit::scan {

// What tells a file apart whatever its path: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId& other) const {
        return device == other.device && index == other.index;
    }
    bool operator<(const FileId& other) const {
        return device != other.device ? device < other.device : index < other.index;
    }
};

// The identity of the file or folder at `path`, symlinks followed; false when
// it does not exist or cannot be reached.
bool IdOf(const std::filesystem::path& path, FileId& id);

// True when both paths exist and are one file (hard links and symlinks
// included), however they are spelled.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The names in the folder at `path` (without "." and ".."), in no order.
// Returns false with `reason` (the system's) when the folder cannot be
// listed, or listed to its end; `names` then holds what was listed.
bool ListFolder(const std::filesystem::path& path, std::vector<std::filesystem::path>& names,
                std::string& reason);

// A path the system can open however long it is: on Windows an absolute path
// longer than MAX_PATH gets the \\?\ prefix; elsewhere the path itself.
std::filesystem::path OpenablePath(const std::filesystem::path& path);

// The system's message for the last failed call on this thread (errno, or
// GetLastError on Windows), without a final full stop.
std::string LastSystemError();

}  // namespace swingkit::scan

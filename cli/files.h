// Files as the tool writes them: each output written whole or not at all, a
// folder of outputs replaced as one, and nothing of an unfinished write left
// behind when the tool is stopped. Paths are the system's own names (wide on
// Windows, bytes elsewhere); messages name them as UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "scan/folders.h"

namespace swingkit::cli {

class FolderOutput;

// A path as messages name it (UTF-8 on Windows, the bytes elsewhere), and as
// the outputs hold it (valid UTF-8, reader::ValidUtf8).
std::string PathText(const std::filesystem::path& path);
std::string ValidPathText(const std::filesystem::path& path);

// True for an output that names a file: not empty and not "-" (stdout).
bool IsFileOutput(const std::filesystem::path& output);

// Writes `text` to `path` whole or not at all: into a temporary file in the
// same folder, renamed over `path` only once complete, so that a failed or
// interrupted run leaves an existing file as it was and no temporary file
// behind, and two runs writing one file leave one of their outputs whole. A
// symlink is followed; a path that exists and is not a regular file (a device,
// a FIFO) is written directly. "" and "-" write to stdout. Returns false with
// `error` = "PATH: cannot ...: REASON" (the system's reason).
// With `completes`, `path` is the file that refers to that folder's files
// (a report page to its pages): the folder stops being a temporary one at
// the moment `path` is replaced, so that a stop leaves the old file with the
// old folder or the new file with the new one.
bool WriteOutput(const std::filesystem::path& path, std::string_view text, std::string& error,
                 FolderOutput* completes = nullptr);

// Whether `output` goes to a file: a regular file or one to be made, or
// stdout redirected to a regular file and not yet written to; not a console,
// a pipe or a device.
bool GoesToFile(const std::filesystem::path& output);

// A folder of outputs written as one: its files go into a new hidden folder
// beside the target, which takes the target's place whole once complete
// (Commit, or CommitNumbered), so that a run stopped at any moment leaves
// the target all old or all new. Until then a stop removes the new folder.
// Write may be called from several threads at once.
class FolderOutput {
public:
    FolderOutput() = default;
    FolderOutput(const FolderOutput&) = delete;
    FolderOutput& operator=(const FolderOutput&) = delete;
    ~FolderOutput();  // removes the new folder if it did not take its place

    // Makes the new folder for `target` (its parent must exist). Hidden
    // folders left beside it by runs that were killed are removed first.
    // Returns false with `error` = "TARGET: ..." when it cannot.
    bool Begin(const std::filesystem::path& target, std::string& error);

    // The target as Begin resolved it (absolute, symlinks followed).
    const std::filesystem::path& Target() const { return target_; }

    // Writes `text` to `relative` inside the new folder, making its folders
    // on the way; messages name the file under the target. False with
    // `error` set when it cannot, or when the tool is being stopped.
    bool Write(const std::filesystem::path& relative, std::string_view text,
               std::string& error) const;

    // Puts the new folder in the target's place (the old one is removed).
    bool Commit(std::string& error);

    // Puts the new folder inside the target (a folder) under the smallest
    // number that no folder there has yet ("1", "2", ...), into `name`. It
    // stays a temporary folder until the file that refers to it is written
    // (WriteOutput's `completes`).
    bool CommitNumbered(std::string& name, std::string& error);

    // After CommitNumbered and the file that refers to it: removes the
    // other numbered folders inside the target (earlier runs' and those of
    // runs that were stopped), which a stop from the moment that file was
    // written removes too.
    void RemoveOtherNumbered();

private:
    friend bool WriteOutput(const std::filesystem::path&, std::string_view, std::string&,
                            FolderOutput*);

    std::filesystem::path target_, temporary_;
    std::size_t slot_ = 0;
    bool begun_ = false;
    std::vector<std::filesystem::path> leftBehind_;
    std::vector<std::size_t> leftSlots_;
};

// From here on, SIGINT and SIGTERM (and SIGHUP on POSIX; Ctrl-C, Ctrl-Break
// and closing the console on Windows) first stop every write from making
// new files, then remove the temporary files and folders of the writes in
// progress, then end the program by the same signal.
void RemoveTemporaryFilesOnSignal();

// What a test variant of the tool sets to stop or steer its writes; the
// shipped tool sets nothing.
struct OutputHooks {
    // Called with a complete output's target just before it takes the
    // target's place (a file's rename, a folder's swap).
    void (*beforeReplace)(const std::filesystem::path& target) = nullptr;
    // Writes through named temporary files where an unnamed one would do.
    bool namedTemporaries = false;
};
void SetOutputHooks(const OutputHooks& hooks);

// File identity, folder listing and long paths, from the scan's folder walk.
using scan::FileId;
using scan::IdOf;
using scan::ListFolder;
using scan::OpenablePath;
using scan::SameFile;

}  // namespace swingkit::cli

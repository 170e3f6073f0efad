// Files as the tool writes them: outputs written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/folders.h"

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

// File identity, folder listing and long paths, from the scan's folder walk.
using scan::FileId;
using scan::IdOf;
using scan::ListFolder;
using scan::OpenablePath;
using scan::SameFile;

}  // namespace swingkit::cli

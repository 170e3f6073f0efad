// The hooks of the tests' own variant of the tool (swingkit_test_tool: the
// shipped tool's commands with this file linked in), which let a test stop a
// write at a known moment. The shipped tool holds none of this.
//   SWINGKIT_TEST_HOLD_OUTPUT=1      every output, once complete, waits 60 s
//                                    before it takes its place, after
//                                    "swingkit: holding the output for PATH"
//                                    on stderr;
//   SWINGKIT_TEST_HOLD_OUTPUT=named  the same, through named temporary files
//                                    where unnamed ones would do.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "cli/console.h"
#include "cli/files.h"

namespace {

void Hold(const std::filesystem::path& target) {
    swingkit::cli::PrintError("swingkit: holding the output for " +
                              swingkit::cli::PathText(target) + "\n");
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

[[maybe_unused]] const bool installed = [] {
    const char* hold = std::getenv("SWINGKIT_TEST_HOLD_OUTPUT");
    if (hold != nullptr) {
        swingkit::cli::OutputHooks hooks;
        hooks.beforeReplace = Hold;
        hooks.namedTemporaries = std::strcmp(hold, "named") == 0;
        swingkit::cli::SetOutputHooks(hooks);
    }
    return true;
}();

}  // namespace

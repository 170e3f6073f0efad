/*
 * Redraws one progress line on stderr in place, each text starting with a carriage return to cover
 * the one before, until the destructor blanks the last one; without a terminal or with a total of
 * zero nothing is printed.
 */
#include "cli/progress.h"

#include <cstdio>

#include "cli/console.h"
#include "cli/messages.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace swingkit::cli {

bool StderrIsTerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(fileno(stderr)) != 0;
#endif
}

ProgressBar::ProgressBar(std::string what, std::size_t total)
    : what_(EscapeControls(what)), total_(total), shown_(StderrIsTerminal() && total > 0) {}

ProgressBar::~ProgressBar() {
    if (shown_ && lastWidth_ >= 0) {
        PrintError("\r" + std::string(static_cast<std::size_t>(lastWidth_), ' ') + "\r");
    }
}

void ProgressBar::Update(std::size_t done) {
    if (!shown_) return;
    constexpr int kBarWidth = 30;
    // total_ is not zero here, since shown_ requires that. Integer division rounds down: 5 of 20
    // done gives 5 * 30 / 20 = 7 cells.
    const int filled = static_cast<int>(done * kBarWidth / total_);
    char bar[kBarWidth + 1];
    for (int k = 0; k < kBarWidth; ++k) bar[k] = k < filled ? '#' : '.';
    bar[kBarWidth] = '\0';
    const std::string line =
        what_ + " [" + bar + "] " + std::to_string(done) + "/" + std::to_string(total_);
    PrintError("\r" + line);
    lastWidth_ = static_cast<int>(line.size());
}

}  // namespace swingkit::cli

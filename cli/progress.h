// A progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstddef>
#include <string>

namespace swingkit::cli {

class ProgressBar {
public:
    // Shows `what` (its control characters escaped) before the bar.
    ProgressBar(std::string what, std::size_t total);
    ~ProgressBar();  // clears the bar
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(std::size_t done);

private:
    std::string what_;
    std::size_t total_;
    bool shown_;
    int lastWidth_ = -1;
};

// True when stderr is a terminal.
bool StderrIsTerminal();

}  // namespace swingkit::cli

// What the benchmarks that time their own rounds share: their optional
// ROUNDS argument and the chart lengths they time.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace swingkit::bench {

// The chart lengths, in bars, that each shape is timed at.
inline constexpr int32_t kTimedBars[] = {10000, 1000000, 10000000};

// ROUNDS as given (a whole number from 1 to 100000), or `fallback` when
// there is none. Anything else, --help included, prints the usage and
// exits: a round count of 0 would time nothing and report nonsense.
inline int RoundsArgument(int argc, char** argv, int fallback) {
    if (argc < 2) return fallback;
    char* end = nullptr;
    errno = 0;
    const long rounds = std::strtol(argv[1], &end, 10);
    if (argc > 2 || end == argv[1] || *end != '\0' || errno != 0 || rounds < 1 || rounds > 100000) {
        std::fprintf(stderr,
                     "usage: %s [ROUNDS]  (a whole number of rounds, 1 to 100000; %d if none)\n",
                     argv[0], fallback);
        std::exit(2);
    }
    return static_cast<int>(rounds);
}

}  // namespace swingkit::bench

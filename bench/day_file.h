// Generated daily chart files for the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swingkit::bench {

// A random walk of daily bars from 2000-01-03, weekdays only, prices in
// hundredths, as the bytes of a .day file.
std::vector<unsigned char> DayFile(std::size_t bars, uint64_t seed);

}  // namespace swingkit::bench

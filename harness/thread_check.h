// Formulas called from many threads at once must give the bits that the same
// calls give on one thread: the module keeps no state that calls could share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/formula_list.h"

namespace swingkit::harness {

struct ThreadCheckCounts {
    int threads = 16;
    int rounds = 1000;  // per thread; each round calls every formula of the list
    int charts = 64;    // seeded charts, from `seed` on
    uint64_t seed = 1;
};

// Runs every formula of the list (`funcs[k]` is the function of row k, null
// for a formula the module lacks, which is left out) over seeded random
// inputs, first on the calling thread, then on `threads` threads started
// together, each taking the charts in its own order so that at any moment the
// threads work on different charts, and compares every output of every round
// bit for bit with the single-threaded one. Returns a
// line for each thread whose outputs differed (nothing when all agree).
std::vector<std::string> CheckConcurrentCalls(const FormulaFunc funcs[],
                                              const ThreadCheckCounts& counts);

}  // namespace swingkit::harness

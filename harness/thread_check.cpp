/*
 * Checks that formulas called from several threads at once give the same bits as on one thread.
 * The inputs and wanted outputs are built before any thread starts and are only read afterwards,
 * and each thread writes only its own entry of the results, so no lock is needed.
 */
#include "harness/thread_check.h"

#include <atomic>
#include <cstddef>
#include <thread>

#include "harness/float_bits.h"
#include "harness/random_charts.h"

namespace swingkit::harness {
namespace {

struct ThreadResult {
    int differing = 0;
    std::string first;  // the first call that differed
};

// Stops at the first difference and names it in `what`, which is left alone when the outputs
// match.
bool SameOutputs(const std::vector<RandomOutput>& a, const std::vector<RandomOutput>& b,
                 std::string& what) {
    if (a.size() != b.size()) {
        what = "a different number of outputs";
        return false;
    }
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (!SameBits(a[k].series, b[k].series)) {
            what = std::string(a[k].input) + "/" + kFormulaList[a[k].row].name;
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> CheckConcurrentCalls(const FormulaFunc funcs[],
                                              const ThreadCheckCounts& counts) {
    const std::size_t charts = static_cast<std::size_t>(counts.charts);
    std::vector<RandomInputs> inputs;
    std::vector<std::vector<RandomOutput>> wanted;
    for (std::size_t k = 0; k < charts; ++k) {
        inputs.push_back(MakeRandomInputs(counts.seed + k));
        wanted.push_back(RunRandomInputs(funcs, inputs.back()));
    }

    std::vector<ThreadResult> results(static_cast<std::size_t>(counts.threads));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&, t] {
            while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
            ThreadResult& r = results[t];
            // Thread t starts at chart t and steps by an odd stride of its own.
            const std::size_t stride = 2 * t + 1;
            for (int round = 0; round < counts.rounds; ++round) {
                // With 8 charts, thread 1 has stride 3 and visits charts 1, 4, 7, 2 and so on. The
                // remainder needs at least one chart.
                const std::size_t k = (t + static_cast<std::size_t>(round) * stride) % charts;
                std::string what;
                // The count rises on every mismatch, but only the first one is described.
                if (!SameOutputs(RunRandomInputs(funcs, inputs[k]), wanted[k], what) &&
                    r.differing++ == 0) {
                    r.first = "chart " + std::to_string(counts.seed + k) + " " + what;
                }
            }
        });
    }
    // Threads created earlier spin until this store, so their calls overlap. The joins must finish
    // before the results are read.
    go.store(true, std::memory_order_release);
    for (std::thread& thread : threads) thread.join();

    std::vector<std::string> problems;
    for (std::size_t t = 0; t < results.size(); ++t) {
        const ThreadResult& r = results[t];
        if (r.differing != 0) {
            problems.push_back("thread " + std::to_string(t) + ": " + std::to_string(r.differing) +
                               " round(s) differ from one thread's bits, first " + r.first);
        }
    }
    return problems;
}

}  // namespace swingkit::harness

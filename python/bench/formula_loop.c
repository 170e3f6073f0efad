/* Calls a formula of the native module `repeats` times from C and returns the
   seconds taken: the cost of the formula itself, against which
   bench_formulas.py measures the Python calls. Compiled by the benchmark. */
#include <stdint.h>
#include <time.h>

typedef void (*Formula)(int32_t count, float* out, float* a, float* b, float* c);

double time_formula_calls(Formula formula, int64_t repeats, int32_t count, float* out, float* a,
                          float* b, float* c) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int64_t r = 0; r < repeats; ++r) {
        formula(count, out, a, b, c);
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
}

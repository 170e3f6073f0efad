"""Benchmark of the Python calls (not a test).

1. At --bars bars, each formula called from Python against the same typed
   C++ call looped in C++ on the same arrays, and both against a floor
   measured in the same run: a streaming pass (numpy copy) over the same
   input arrays. Goal: the Python call costs at most 10% more than the C++ call.
2. The three formulas on --threads Python threads at once against one thread
   doing the same calls. Goal: 8 threads on 8 cores at least 5x faster.

Each figure is the best of --rounds rounds, the rounds of all measures
interleaved, since these machines are noisy.

    build/python/venv/bin/python python/bench/bench_formulas.py [--bars N] [--threads N]
"""

import argparse
import os
import threading
import time

import numpy as np

import swingkit
from swingkit import _core


def make_chart(bars, seed):
    rng = np.random.default_rng(seed)
    mid = 100 + np.cumsum(rng.normal(0, 0.5, bars))
    high = (mid + rng.random(bars)).astype(np.float32)
    low = (mid - rng.random(bars)).astype(np.float32)
    return high, low, low.copy()


def best(measures, rounds):
    """The least time of each measure (name -> function returning seconds)
    over `rounds` rounds, the measures taking turns within a round."""
    times = {name: float("inf") for name in measures}
    for _ in range(rounds):
        for name, measure in measures.items():
            times[name] = min(times[name], measure())
    return times


def python_loop(call, args, repeats):
    def measure():
        start = time.perf_counter()
        for _ in range(repeats):
            call(*args)
        return (time.perf_counter() - start) / repeats
    return measure


def single_calls(bars, rounds):
    high, low, close = make_chart(bars, 1)
    strokes = swingkit.stroke_vertices(high, low, close)
    copy = np.empty_like(high)
    repeats = max(1, 2_000_000 // bars)
    cases = [
        ("stroke_vertices", 1, swingkit.stroke_vertices, (high, low, close), (high, low, close)),
        ("vertex_line", 2, swingkit.vertex_line, (strokes,), (strokes, strokes, strokes)),
        ("segment_line", 3, swingkit.segment_line, (strokes,), (strokes, strokes, strokes)),
    ]
    print(f"== one call at {bars} bars (float32 input), best of {rounds} rounds")
    print(f"{'formula':16s} {'C++ us':>9s} {'Python us':>10s} {'Python/C++':>11s} {'C++/floor':>10s}"
          f" {'Python/floor':>13s} {'float64 in/C++':>15s}")
    worst = 0.0
    for name, number, call, args, typed in cases:
        inputs = args if number != 1 else (high, low)
        wide = tuple(a.astype(np.float64) for a in args)

        def floor(inputs=inputs):
            start = time.perf_counter()
            for _ in range(repeats):
                for series in inputs:
                    np.copyto(copy, series)
            return (time.perf_counter() - start) / repeats

        times = best(
            {
                "floor": floor,
                "cpp": lambda number=number, typed=typed: _core.time_typed_calls(number, repeats, *typed) / repeats,
                "python": python_loop(call, args, repeats),
                "float64": python_loop(call, wide, repeats),
            },
            rounds,
        )
        ratio = times["python"] / times["cpp"]
        worst = max(worst, ratio)
        print(f"{name:16s} {times['cpp'] * 1e6:9.2f} {times['python'] * 1e6:10.2f} {ratio:11.3f}"
              f" {times['cpp'] / times['floor']:10.1f} {times['python'] / times['floor']:13.1f}"
              f" {times['float64'] / times['cpp']:15.3f}")
    print(f"worst Python/C++: {worst:.3f} (goal at most 1.10): {'met' if worst <= 1.10 else 'NOT met'}")


def threaded(bars, threads, rounds):
    charts = [make_chart(bars, seed) for seed in range(threads)]
    calls = max(4, 400_000 // bars)

    def work(chart, count):
        high, low, close = chart
        for _ in range(count):
            strokes = swingkit.stroke_vertices(high, low, close)
            swingkit.vertex_line(strokes)
            swingkit.segment_line(strokes)

    def one_thread():
        start = time.perf_counter()
        for chart in charts:
            work(chart, calls)
        return time.perf_counter() - start

    def many_threads():
        barrier = threading.Barrier(threads + 1)

        def run(chart):
            barrier.wait()
            work(chart, calls)

        pool = [threading.Thread(target=run, args=(chart,)) for chart in charts]
        for thread in pool:
            thread.start()
        barrier.wait()
        start = time.perf_counter()
        for thread in pool:
            thread.join()
        return time.perf_counter() - start

    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    times = best({"one": one_thread, "many": many_threads}, rounds)
    speedup = times["one"] / times["many"]
    print(f"== {threads} threads x {calls} calls of the three formulas at {bars} bars, {cores} cores")
    print(f"1 thread {times['one'] * 1e3:.1f} ms, {threads} threads {times['many'] * 1e3:.1f} ms:"
          f" {speedup:.2f}x (goal at least 5x on 8 cores): {'met' if speedup >= 5 else 'NOT met'}"
          + ("" if cores >= threads else f" [only {cores} cores here]"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bars", type=int, default=10_000)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args()
    single_calls(args.bars, args.rounds)
    threaded(args.bars, args.threads, max(3, args.rounds // 3))


if __name__ == "__main__":
    main()

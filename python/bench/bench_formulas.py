"""Benchmark of the Python calls (not a test).

1. At --bars bars, each formula called from Python against the same formula
   of the native module (--module, the linux build's libswingkit.so) called
   through its entry point with ctypes into one preallocated output, and both
   against a floor measured in the same run: a streaming pass (numpy copy)
   over the same input arrays. ctypes adds about a microsecond to each module
   call, so the "module" figure slightly overstates the C++ call. Goal: the
   Python call costs at most 10% more than the module call.
2. The three formulas on --threads Python threads at once against one thread
   doing the same calls, at --bars and ten times as many bars; beside it the
   same calls of the native module, which ctypes makes with the GIL released:
   nearly the ceiling that the machine allows. Goal: 8 threads on 8 cores at
   least 5x faster.
3. lines(chart) against vertices(chart) on a DataFrame of --bars bars.
   Goal: lines at most 2x vertices.

Each figure is the best of --rounds rounds, the rounds of all measures
interleaved, since these machines are noisy.

    build/python/venv/bin/python python/bench/bench_formulas.py [--bars N] [--threads N] [--module SO]
"""

import argparse
import os
import sys
import threading
import time
from pathlib import Path

import numpy as np
import pandas as pd

import swingkit

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "python" / "tests"))
from native_module import NativeModule  # noqa: E402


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


def single_calls(native, bars, rounds):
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
    print(f"{'formula':16s} {'module us':>9s} {'Python us':>10s} {'Python/mod':>11s} {'mod/floor':>10s}"
          f" {'Python/floor':>13s} {'float64 in/mod':>15s}")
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
                "cpp": lambda number=number, typed=typed: native.loop(number, repeats, *typed) / repeats,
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
    print(f"worst Python/module: {worst:.3f} (goal at most 1.10): {'met' if worst <= 1.10 else 'NOT met'}")


def threaded(native, bars, threads, rounds):
    """The same calls on one thread and on `threads` threads, from Python and,
    as nearly the ceiling this machine allows, through the native module's
    entry points, which ctypes calls with the GIL released."""
    charts = [make_chart(bars, seed) for seed in range(threads)]
    strokes = [swingkit.stroke_vertices(*chart) for chart in charts]
    calls = max(4, 400_000 // bars)

    def python_work(k):
        (high, low, close), vertices = charts[k], strokes[k]
        for _ in range(calls):
            swingkit.stroke_vertices(high, low, close)
            swingkit.vertex_line(vertices)
            swingkit.segment_line(vertices)

    def cpp_work(k):
        (high, low, close), vertices = charts[k], strokes[k]
        native.loop(1, calls, high, low, close)
        native.loop(2, calls, vertices, vertices, vertices)
        native.loop(3, calls, vertices, vertices, vertices)

    def on_one_thread(work):
        def measure():
            start = time.perf_counter()
            for k in range(threads):
                work(k)
            return time.perf_counter() - start
        return measure

    def on_threads(work):
        def measure():
            barrier = threading.Barrier(threads + 1)

            def run(k):
                barrier.wait()
                work(k)

            pool = [threading.Thread(target=run, args=(k,)) for k in range(threads)]
            for thread in pool:
                thread.start()
            barrier.wait()
            start = time.perf_counter()
            for thread in pool:
                thread.join()
            return time.perf_counter() - start
        return measure

    times = best(
        {
            "python 1": on_one_thread(python_work),
            "python n": on_threads(python_work),
            "cpp 1": on_one_thread(cpp_work),
            "cpp n": on_threads(cpp_work),
        },
        rounds,
    )
    python, cpp = times["python 1"] / times["python n"], times["cpp 1"] / times["cpp n"]
    print(f"{bars:>8d} {times['python 1'] * 1e3:8.1f}ms {times['python n'] * 1e3:8.1f}ms {python:9.2f}x"
          f" {cpp:9.2f}x   {'met' if python >= 5 else 'NOT met'}")


def chart_calls(bars, rounds):
    high, low, close = make_chart(bars, 2)
    chart = pd.DataFrame({"high": high, "low": low, "close": close},
                         index=pd.date_range("1990-01-01", periods=bars, name="time"))
    repeats = max(1, 200_000 // bars)
    times = best({"vertices": python_loop(swingkit.vertices, (chart,), repeats),
                  "lines": python_loop(swingkit.lines, (chart,), repeats)}, rounds)
    ratio = times["lines"] / times["vertices"]
    print(f"\n== lines(chart) against vertices(chart) at {bars} bars, best of {rounds} rounds")
    print(f"vertices {times['vertices'] * 1e6:9.1f} us   lines {times['lines'] * 1e6:9.1f} us"
          f"   lines/vertices {ratio:.2f} (goal at most 2): {'met' if ratio <= 2 else 'NOT met'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bars", type=int, default=10_000)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--rounds", type=int, default=40)
    parser.add_argument("--module", type=Path, default=REPO / "dist" / "linux" / "libswingkit.so")
    args = parser.parse_args()
    native = NativeModule(args.module)
    single_calls(native, args.bars, args.rounds)

    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    print(f"\n== the three formulas on {args.threads} threads against one thread, {cores} cores here,"
          f" best of {args.rounds} rounds")
    print("(module: the same calls of the native module, each with the GIL released: nearly this machine's ceiling)")
    print(f"{'bars':>8s} {'1 thread':>10s} {f'{args.threads} threads':>10s} {'Python':>10s} {'module':>10s}"
          f"   Python: goal at least 5x")
    for bars in (args.bars, args.bars * 10):
        threaded(native, bars, args.threads, args.rounds)
    chart_calls(args.bars, args.rounds)


if __name__ == "__main__":
    main()

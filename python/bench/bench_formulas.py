"""Benchmark of the Python calls (not a test).

1. At --bars bars, each formula called from Python against the same formula
   of the native module (dist/linux/libswingkit.so, or SWINGKIT_NATIVE_MODULE)
   looped in C on the same arrays, and both against a floor measured in the
   same run: a streaming pass (numpy copy) over the same input arrays. Goal:
   the Python call costs at most 10% more than the C loop's call.
2. The three formulas on --threads Python threads at once against one thread
   doing the same calls, at --bars and ten times as many bars; beside it the
   same calls as C loops, which hold no GIL, the ceiling that the machine
   allows. Goal: 8 threads on 8 cores at least 5x faster.
3. lines(chart) against vertices(chart) on a DataFrame of --bars bars.
   Goal: lines at most 2x vertices.

Each figure is the best of --rounds rounds, the rounds of all measures
interleaved, since these machines are noisy. The C loop (formula_loop.c
beside this script) is compiled with cc into a temporary folder.

    build/python/venv/bin/python python/bench/bench_formulas.py [--bars N] [--threads N]
"""

import argparse
import ctypes
import os
import struct
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import numpy as np
import pandas as pd

import swingkit

HERE = Path(__file__).resolve().parent
NATIVE = Path(os.environ.get("SWINGKIT_NATIVE_MODULE", HERE.parents[1] / "dist/linux/libswingkit.so"))


class FormulaLoop:
    """The native module's formulas by number, from the table RegisterTdxFunc
    hands over, and the C loop that calls one of them `repeats` times."""

    def __init__(self, folder):
        if not NATIVE.is_file():
            raise SystemExit(f"{NATIVE} is not built (cmake --workflow --preset linux)")
        loop = Path(folder) / "formula_loop.so"
        subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", loop, HERE / "formula_loop.c"], check=True)
        self.loop = ctypes.CDLL(str(loop)).time_formula_calls
        self.loop.restype = ctypes.c_double
        self.loop.argtypes = [ctypes.c_void_p, ctypes.c_int64, ctypes.c_int32] + [ctypes.c_void_p] * 4
        self.module = ctypes.CDLL(str(NATIVE))
        table = ctypes.c_void_p(None)
        self.module.RegisterTdxFunc(ctypes.byref(table))
        # Packed rows: the 2-byte number, then the address; a number of 0 ends them.
        row = struct.Struct("<hQ" if ctypes.sizeof(ctypes.c_void_p) == 8 else "<hI")
        self.formulas, address = {}, table.value
        while True:
            number, function = row.unpack(ctypes.string_at(address, row.size))
            if number == 0:
                break
            self.formulas[number], address = function, address + row.size

    def seconds(self, number, repeats, a, b, c):
        """Seconds taken by `repeats` calls of formula `number` into one output."""
        out = np.zeros_like(a)
        return self.loop(self.formulas[number], repeats, a.shape[0], out.ctypes.data, a.ctypes.data,
                         b.ctypes.data, c.ctypes.data)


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


def single_calls(loop, bars, rounds):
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
    print(f"{'formula':16s} {'C us':>9s} {'Python us':>10s} {'Python/C':>11s} {'C/floor':>10s}"
          f" {'Python/floor':>13s} {'float64 in/C':>15s}")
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
                "c": lambda number=number, typed=typed: loop.seconds(number, repeats, *typed) / repeats,
                "python": python_loop(call, args, repeats),
                "float64": python_loop(call, wide, repeats),
            },
            rounds,
        )
        ratio = times["python"] / times["c"]
        worst = max(worst, ratio)
        print(f"{name:16s} {times['c'] * 1e6:9.2f} {times['python'] * 1e6:10.2f} {ratio:11.3f}"
              f" {times['c'] / times['floor']:10.1f} {times['python'] / times['floor']:13.1f}"
              f" {times['float64'] / times['c']:15.3f}")
    print(f"worst Python/C: {worst:.3f} (goal at most 1.10): {'met' if worst <= 1.10 else 'NOT met'}")


def threaded(loop, bars, threads, rounds):
    """The same calls on one thread and on `threads` threads, from Python and,
    as the ceiling this machine allows, as C loops that hold no GIL at all."""
    charts = [make_chart(bars, seed) for seed in range(threads)]
    strokes = [swingkit.stroke_vertices(*chart) for chart in charts]
    calls = max(4, 400_000 // bars)

    def python_work(k):
        (high, low, close), vertices = charts[k], strokes[k]
        for _ in range(calls):
            swingkit.stroke_vertices(high, low, close)
            swingkit.vertex_line(vertices)
            swingkit.segment_line(vertices)

    def c_work(k):
        (high, low, close), vertices = charts[k], strokes[k]
        loop.seconds(1, calls, high, low, close)
        loop.seconds(2, calls, vertices, vertices, vertices)
        loop.seconds(3, calls, vertices, vertices, vertices)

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
            "c 1": on_one_thread(c_work),
            "c n": on_threads(c_work),
        },
        rounds,
    )
    python, c = times["python 1"] / times["python n"], times["c 1"] / times["c n"]
    print(f"{bars:>8d} {times['python 1'] * 1e3:8.1f}ms {times['python n'] * 1e3:8.1f}ms {python:9.2f}x"
          f" {c:9.2f}x   {'met' if python >= 5 else 'NOT met'}")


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
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        loop = FormulaLoop(folder)
        single_calls(loop, args.bars, args.rounds)

        cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
        print(f"\n== the three formulas on {args.threads} threads against one thread, {cores} cores here,"
              f" best of {args.rounds} rounds")
        print("(C loops: the same calls looped in C with the GIL released throughout: this machine's ceiling)")
        print(f"{'bars':>8s} {'1 thread':>10s} {f'{args.threads} threads':>10s} {'Python':>10s} {'C loops':>10s}"
              f"   Python: goal at least 5x")
        for bars in (args.bars, args.bars * 10):
            threaded(loop, bars, args.threads, args.rounds)
    chart_calls(args.bars, args.rounds)


if __name__ == "__main__":
    main()

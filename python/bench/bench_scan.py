"""Benchmark of swingkit.scan (not a test).

scan(folder) against the command-line tool's `swingkit scan FOLDER -o OUT`
on the same folder and the same number of jobs, each the best of --rounds
rounds, the rounds interleaved since these machines are noisy. The tool's
figure includes its start and the writing of its CSV; scan's, building the
DataFrame. The folder is --files daily files of --bars bars
(bench/make_bench_folder.py), written once into --folder. The floor is the
tool's own time, measured in the same run. Goal: scan at most 1.2x the tool.

    build/python/venv/bin/python python/bench/bench_scan.py [--files N] [--bars N] [--jobs N]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import swingkit

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "bench"))
from make_bench_folder import write_bench_folder  # noqa: E402


def best(seconds, measure):
    start = time.perf_counter()
    measure()
    return min(seconds, time.perf_counter() - start)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--bars", type=int, default=2000)
    parser.add_argument("--jobs", type=int, nargs="+", default=[1, os.cpu_count() or 1])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--tool", type=Path, default=REPO / "dist" / "linux" / "swingkit")
    parser.add_argument("--folder", type=Path,
                        default=Path(tempfile.gettempdir()) / "swingkit-bench-scan")
    args = parser.parse_args()

    folder = args.folder / f"{args.files}x{args.bars}"
    if not folder.is_dir():
        write_bench_folder(folder, args.files, args.bars)
    output = args.folder / "scan.csv"
    print(f"{args.files} daily files of {args.bars} bars in {folder}")
    print(f"{'jobs':>5} {'tool (ms)':>10} {'scan() (ms)':>12} {'ratio':>6}")
    for jobs in args.jobs:
        tool = python = float("inf")
        for _ in range(args.rounds):
            tool = best(tool, lambda: subprocess.run(
                [str(args.tool), "scan", str(folder), "-o", str(output), "--jobs", str(jobs)],
                check=True, capture_output=True))
            python = best(python, lambda: swingkit.scan(folder, jobs=jobs))
        print(f"{jobs:>5} {tool * 1e3:>10.1f} {python * 1e3:>12.1f} {python / tool:>6.2f}")


if __name__ == "__main__":
    main()

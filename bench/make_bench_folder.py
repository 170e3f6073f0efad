#!/usr/bin/env python3
"""Writes a folder of daily files for the reader's benchmark (reader_bench.cpp).

    make_bench_folder.py DIR [--files N] [--bars N]

N files of N bars each, laid out like the terminal's vipdoc folder, from the
invented charts of tools/make_terminal_samples.py.
"""
import argparse
import datetime
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tools"))
from make_terminal_samples import binary_bytes, daily_chart, write  # noqa: E402


def write_bench_folder(folder, files, bars):
    d = datetime.date
    for k in range(files):
        market = "sh" if k % 2 == 0 else "sz"
        code = 600000 + k // 2 if market == "sh" else k // 2
        symbol = f"{market}{code:06d}"
        chart = daily_chart(symbol, bars, 10.0 + k % 50, 100, d(1995, 1, 2), seed=k)
        write(folder / f"vipdoc/{market}/lday/{symbol}.day", binary_bytes(chart, "day"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", type=pathlib.Path, help="the folder to write")
    parser.add_argument("--files", type=int, default=2000, help="number of files")
    parser.add_argument("--bars", type=int, default=4000, help="bars of each file")
    args = parser.parse_args()
    write_bench_folder(args.folder, args.files, args.bars)
    return 0


if __name__ == "__main__":
    sys.exit(main())

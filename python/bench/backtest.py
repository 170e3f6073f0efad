"""Runs the backtests of docs/what-the-lines-know.md (the Python blocks that
call swingkit.events and swingkit.known_zones) in the repository root with
the installed package and prints their figures: the whole-history trades
beside those made on what each bar's chart showed, on the vertices and on
the zones, and buy and hold, on data/vipdoc/sh/lday/sh600000.day.

    build/python/venv/bin/python python/bench/backtest.py
"""

import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

from doc_examples import find  # noqa: E402

# What the zone backtest's block alone holds.
ZONES = 'swingkit.known_zones(chart, "strokes")["place"]'


def main():
    os.chdir(ROOT)
    for call in ("swingkit.events", ZONES):
        block = find("python", call)
        exec(compile(block.text, str(block.path), "exec"), {})


if __name__ == "__main__":
    main()

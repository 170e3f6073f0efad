"""Runs the backtest of docs/what-the-lines-know.md (the Python block that
calls swingkit.events) in the repository root with the installed package and
prints its figures: the whole-history trades beside those made on what each
bar's chart showed, and buy and hold, on data/vipdoc/sh/lday/sh600000.day.

    build/python/venv/bin/python python/bench/backtest.py
"""

import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

from doc_examples import find  # noqa: E402


def main():
    os.chdir(ROOT)
    block = find("python", "swingkit.events")
    exec(compile(block.text, str(block.path), "exec"), {})


if __name__ == "__main__":
    main()

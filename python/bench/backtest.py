"""Runs the README's backtest (the Python block that calls swingkit.events)
in the repository root with the installed package and prints its figures:
the whole-history trades beside those made on what each bar's chart showed,
and buy and hold, on data/vipdoc/sh/lday/sh600000.day.

    build/python/venv/bin/python python/bench/backtest.py
"""

import os
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def backtest_block(readme):
    """The README's Python block that calls swingkit.events."""
    blocks = readme[readme.index("## Python"):].split("```")
    return next(b for b in blocks if b.startswith("python\n") and "swingkit.events" in b)[len("python\n"):]


def main():
    os.chdir(ROOT)
    exec(compile(backtest_block((ROOT / "README.md").read_text()), "README.md", "exec"), {})


if __name__ == "__main__":
    main()

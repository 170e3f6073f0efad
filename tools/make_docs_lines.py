#!/usr/bin/env python3
"""Draws the README's picture of lines(chart), docs/python_lines.png, by
running the README's plotting example (the Python block that calls lines) in
the repository root with the installed package:

    build/python/venv/bin/python tools/make_docs_lines.py

The venv is python/test.sh's, made with Debian's system packages, which give
matplotlib (python3-matplotlib)."""

import os
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # no display needed

import matplotlib.pyplot as plt  # noqa: E402

ROOT = Path(__file__).resolve().parents[1]


def plotting_example(readme):
    """The README's Python block that calls swingkit.lines."""
    blocks = readme[readme.index("## Python"):].split("```")
    return next(b for b in blocks if b.startswith("python\n") and "swingkit.lines" in b)[len("python\n"):]


def main():
    os.chdir(ROOT)
    exec(compile(plotting_example((ROOT / "README.md").read_text()), "README.md", "exec"), {})
    figure = plt.gcf()
    figure.tight_layout()
    # No software version or date in the file, so that it changes only with the picture.
    figure.savefig(ROOT / "docs" / "python_lines.png", dpi=100, metadata={"Software": None})


if __name__ == "__main__":
    main()

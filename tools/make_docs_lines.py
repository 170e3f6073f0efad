#!/usr/bin/env python3
"""Draws the picture of lines(chart) in docs/python.md, docs/python_lines.png,
by running its plotting example (the Python block that calls swingkit.lines)
in the repository root with the installed package:

    build/python/venv/bin/python tools/make_docs_lines.py

The venv is python/test.sh's, made with Debian's system packages, which give
matplotlib (python3-matplotlib)."""

import os

import matplotlib

matplotlib.use("Agg")  # no display needed

import matplotlib.pyplot as plt  # noqa: E402

from doc_examples import ROOT, find  # noqa: E402


def main():
    os.chdir(ROOT)
    block = find("python", "swingkit.lines")
    exec(compile(block.text, str(block.path), "exec"), {})
    figure = plt.gcf()
    figure.tight_layout()
    # No software version or date in the file, so that it changes only with the picture.
    figure.savefig(ROOT / "docs" / "python_lines.png", dpi=100, metadata={"Software": None})


if __name__ == "__main__":
    main()

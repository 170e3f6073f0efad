"""The Python examples of README.md and docs/*.md (found by
tools/doc_examples.py), run from the repository root with the installed
package: each runs, and prints exactly the output block under it where it
has one; the plot draws the lines its picture shows."""

import re
import sys
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))

import doc_examples  # noqa: E402

EXAMPLES = doc_examples.examples("python")


def pyplot():
    """matplotlib's pyplot drawing off screen, or the test fails saying how to get it."""
    try:
        import matplotlib
    except ImportError:
        pytest.fail("matplotlib is not installed (Debian's python3-matplotlib; tools/install-deps.sh installs it)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    return plt


def run(block):
    exec(compile(block.text, str(block.path), "exec"), {})


@pytest.mark.parametrize("block", EXAMPLES, ids=[b.name for b in EXAMPLES])
def test_each_example_prints_what_its_document_shows(block, capsys, monkeypatch):
    monkeypatch.chdir(REPO)
    plt = pyplot()
    plt.close("all")
    run(block)
    plt.close("all")
    if block.output is not None:
        assert capsys.readouterr().out.strip("\n") == block.output.strip("\n")


def test_the_plot_draws_the_lines_and_vertices(monkeypatch):
    plt = pyplot()
    monkeypatch.chdir(REPO)
    plt.close("all")
    run(doc_examples.find("python", "swingkit.lines"))
    labels = [line.get_label() for line in plt.gca().get_lines()]
    plt.close("all")
    assert labels == ["close", "stroke", "segment", "stroke_vertex", "segment_vertex"]


def test_the_tools_find_their_examples():
    """python/bench/backtest.py and tools/make_docs_lines.py run the one
    block that holds each of their calls."""
    for call in ("swingkit.events", 'swingkit.known_zones(chart, "strokes")["place"]', "swingkit.lines"):
        doc_examples.find("python", call)


def test_the_trader_guides_give_the_zone_backtests_figures():
    """The guides restate the figures that the zone backtest of
    what-the-lines-know.md prints, which its test checks: a change there
    must reach them."""
    block = doc_examples.find("python", 'known_zones(chart, "strokes")["place"]')
    figures = [re.fullmatch(r".+? +(\d+) trades, +(\d+%) winners, (x[\d.]+)", line).groups()
               for line in block.output.strip("\n").splitlines()]
    assert len(figures) == 2
    for guide, word in (("guide.en.txt", "trades"), ("guide.zh.txt", "次交易")):
        text = " ".join((REPO / "docs" / guide).read_text(encoding="utf-8").split())
        for trades, winners, total in figures:
            for figure in (f"{trades} {word}", winners, total):
                assert figure in text, (guide, figure)

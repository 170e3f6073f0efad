"""What the lines knew at each bar: known_stroke_kinds and known_segment_kinds
with the bits of formulas 5 and 6 of the module that holds them, and
events(chart) as the command-line tool prints the events of every shipped
sample."""

import io
import subprocess
import warnings

import numpy as np
import pandas as pd
import pytest

import swingkit
from random_series import bits, random_chart
from test_read_chart import REPO, sample_files

SEEDS = range(300)
KNOWN_CALLS = [(5, swingkit.known_stroke_kinds), (6, swingkit.known_segment_kinds)]


def test_known_kinds_match_the_native_formulas(native_plus):
    for seed in SEEDS:
        high, low, close = random_chart(seed)
        for number, call in KNOWN_CALLS:
            result = call(high, low, close)
            assert result.dtype == "category"
            codes = (result.cat.codes.to_numpy() + 1).astype(np.float32)  # the terminal's 0, 1, 2
            np.testing.assert_array_equal(bits(codes), bits(native_plus(number, high, low, close)),
                                          f"seed {seed}, formula {number}")


def sample_chart(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", swingkit.ChartFileWarning)
        return swingkit.read_chart(path)


def tool_output(tool, *arguments):
    return subprocess.run([str(tool), *map(str, arguments)], check=True, capture_output=True,
                          text=True).stdout


@pytest.mark.parametrize("path", sample_files(), ids=lambda p: str(p.relative_to(REPO / "data")))
def test_events_are_those_the_tool_prints(tool, path):
    """Every column of every row, the prices bit for bit through the printed
    shortest decimals, the times as the tool writes them."""
    chart = sample_chart(path)
    table = swingkit.events(chart)
    printed = pd.read_csv(io.StringIO(tool_output(tool, "events", path)), dtype=str)
    assert list(table.columns) == list(printed.columns) + ["price_bar", "price_time", "price32"]
    assert len(table) == len(printed) > 0
    minutes = (chart.index != chart.index.normalize()).any()
    fmt = "%Y-%m-%d %H:%M" if minutes else "%Y-%m-%d"
    for column in ("known_bar", "bar"):
        assert table[column].tolist() == printed[column].astype(int).tolist(), column
    for column in ("known_time", "time"):
        assert [t.strftime(fmt) for t in table[column]] == printed[column].tolist(), column
    for column in ("level", "change", "kind"):
        assert table[column].astype(str).tolist() == printed[column].tolist(), column
    for column in ("price", "price32"):  # a chart read is float32: its own prices are the formulas'
        assert np.array_equal(bits(table[column]), bits(printed["price"].map(np.float32))), column
    sides = np.where(table.kind == "top", chart.high.to_numpy()[table.price_bar],
                     chart.low.to_numpy()[table.price_bar])
    assert np.array_equal(bits(sides), bits(table.price)) and (table.price_bar <= table.bar).all()


def known_at(table, t):
    """The vertices left by applying the events of `table` up to known bar t,
    as sorted (level, bar, kind, price bits, price bar) rows."""
    known = set()
    for e in table[table.known_bar <= t].itertuples():
        row = (e.level, e.bar, e.kind, int(bits(np.float32(e.price))), e.price_bar)
        if e.change == "added":
            assert row not in known, f"known {e.known_bar}: {row} added twice"
            known.add(row)
        else:
            assert row in known, f"known {e.known_bar}: {row} removed but not known"
            known.remove(row)
    return sorted(known)


def vertices_of(chart):
    table = swingkit.vertices(chart)
    return sorted((v.level, v.bar, v.kind, int(bits(np.float32(v.price))), v.price_bar)
                  for v in table.itertuples())


@pytest.mark.parametrize("seed", [1, 4, 7])
def test_events_up_to_a_bar_leave_the_vertices_of_the_chart_cut_after_it(seed):
    """The definition itself, against vertices(chart) on each cut chart, and
    the known kinds as the last of those vertices."""
    high, low, close = random_chart(seed)
    chart = pd.DataFrame({"high": high, "low": low, "close": close},
                         index=pd.date_range("2020-01-01", periods=high.shape[0]))
    table = swingkit.events(chart)
    assert table.known_bar.is_monotonic_increasing
    kinds = {level: call(high, low, close) for level, (_, call) in zip(("stroke", "segment"), KNOWN_CALLS)}
    for t in range(0, len(chart), 7):
        known = known_at(table, t)
        assert known == vertices_of(chart.iloc[:t + 1]), t
        for level in ("stroke", "segment"):
            mine = [row for row in known if row[0] == level]
            last = mine[-1][2] if mine else None
            assert (kinds[level][t] if kinds[level].notna()[t] else None) == last, (t, level)


def test_kinds_and_events_of_series_keep_their_index():
    chart = sample_chart(REPO / "data/vipdoc/sh/lday/sh600000.day")
    for _, call in KNOWN_CALLS:
        kinds = call(chart.high, chart.low, chart.close)
        assert isinstance(kinds, pd.Series) and kinds.index.equals(chart.index)
    table = swingkit.events(chart)
    assert list(table.known_time) == list(chart.index[table.known_bar])
    assert list(table.time) == list(chart.index[table.bar])

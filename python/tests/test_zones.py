"""zones(chart) and known_zones(chart): the zones as the command-line tool's
`zones` command prints them on every shipped sample, against a slow reference
written from the zones' definition over vertices(chart), with the chart's own
prices of the vertex each figure comes from; known_zones as the last zone of
zones() on the chart cut after each bar, and its place as formulas 12 and 13
give it."""

import io
import sys

import numpy as np
import pandas as pd
import pytest

import swingkit
from random_series import bits, random_chart
from test_frames import PRICE_CASES
from test_known import sample_chart, tool_output
from test_read_chart import REPO, sample_files

sys.path.insert(0, str(REPO / "tools"))
import make_docs_segment_rule as segment_rule  # noqa: E402  (its zigzag charts)

FIGURES = ("top", "bottom", "high", "low")
SAMPLES = sample_files()
SAMPLE_IDS = [str(p.relative_to(REPO / "data")) for p in SAMPLES]


def series_vertices(chart, level):
    """The vertices of one level's series, from vertices(chart): those above
    0 (a vertex of 0 or below, or NaN, is none of the series)."""
    table = swingkit.vertices(chart)
    mine = table[table.level == level]
    return mine[mine.price32 > 0].reset_index(drop=True)


def reference_zones(chart, level):
    """The zones of one level from the definition, each figure as the row of
    its vertex: moves between consecutive vertices; three that share a range
    (the lowest high strictly above the highest low) open a zone, which takes
    each next move reaching strictly inside it and ends at the first that
    does not, the move before that one leaving it unless it opened it. Where
    two vertices share the float32 a figure picks, the earlier one."""
    v = series_vertices(chart, level)
    p = v.price32.to_numpy()
    high = lambda j: j + 1 if p[j + 1] > p[j] else j  # a move's high, its start on a tie
    low = lambda j: j + 1 if p[j + 1] < p[j] else j
    moves = len(v) - 1
    found, k = [], 0
    while k + 2 < moves:
        top, bottom = high(k), low(k)
        for j in (k + 1, k + 2):
            top = high(j) if p[high(j)] < p[top] else top
            bottom = low(j) if p[low(j)] > p[bottom] else bottom
        if not p[top] > p[bottom]:
            k += 1
            continue
        m = k + 3
        while m < moves and p[low(m)] < p[top] and p[high(m)] > p[bottom]:
            m += 1
        own = m - k if m == moves else max(3, m - 1 - k)
        exit = "open" if m == moves else ("up" if p[low(m)] >= p[top] else "down")
        span = range(k, k + own + 1)
        highest = min(span, key=lambda j: (-p[j], j))
        lowest = min(span, key=lambda j: (p[j], j))
        found.append({"level": level, "first_bar": v.bar[k], "last_bar": v.bar[k + own], "moves": own,
                      "exit": exit, "rows": dict(zip(FIGURES, (top, bottom, highest, lowest)))})
        if m == moves:
            break
        k = m
    return v, found


def assert_zones_are_the_reference(chart):
    table = swingkit.zones(chart)
    expected = []
    for level in ("stroke", "segment"):
        v, found = reference_zones(chart, level)
        expected += [(v, z) for z in found]
    assert len(table) == len(expected)
    for row, (v, z) in zip(table.itertuples(), expected):
        assert (row.level, row.first_bar, row.last_bar, row.moves, row.exit) == (
            z["level"], z["first_bar"], z["last_bar"], z["moves"], z["exit"]), row
        for figure, at in z["rows"].items():
            assert getattr(row, figure) == v.price[at], (row, figure)  # the chart's own, exactly
            assert bits(getattr(row, f"{figure}32")) == bits(v.price32[at]), (row, figure)
    return table


@pytest.mark.parametrize("path", SAMPLES, ids=SAMPLE_IDS)
def test_zones_are_those_the_tool_prints(tool, path):
    """Every column of every row, the prices bit for bit through the printed
    shortest decimals, the times as the tool writes them; and the reference's."""
    chart = sample_chart(path)
    table = assert_zones_are_the_reference(chart)
    printed = pd.read_csv(io.StringIO(tool_output(tool, "zones", path)), dtype=str)
    assert list(table.columns) == list(printed.columns) + [f"{f}32" for f in FIGURES]
    assert len(table) == len(printed) > 0
    fmt = "%Y-%m-%d %H:%M" if (chart.index != chart.index.normalize()).any() else "%Y-%m-%d"
    for column in ("first_bar", "last_bar", "moves"):
        assert table[column].tolist() == printed[column].astype(int).tolist(), column
    for column in ("first_time", "last_time"):
        assert [t.strftime(fmt) for t in table[column]] == printed[column].tolist(), column
        assert (table[column] == chart.index[table[column.replace("time", "bar")]]).all()
    for column in ("level", "exit"):
        assert table[column].astype(str).tolist() == printed[column].tolist(), column
    for figure in FIGURES:  # a chart read is float32: its own prices are the formulas'
        for column in (figure, f"{figure}32"):
            assert np.array_equal(bits(table[column]), bits(printed[figure].map(np.float32))), column


def test_the_zone_known_on_the_last_bar_is_the_scans():
    table = swingkit.scan(REPO / "data" / "vipdoc", jobs=2)
    for row in table.itertuples():
        chart = sample_chart(REPO / "data" / "vipdoc" / row.file)
        for level in ("stroke", "segment"):
            last = swingkit.known_zones(chart, f"{level}s").iloc[-1]
            scanned = [getattr(row, f"{level}_zone_{c}") for c in ("top", "bottom", "first_time", "exit", "place")]
            assert pd.isna(last.top) == pd.isna(scanned[0]), (row.file, level)
            if not pd.isna(last.top):
                assert [last.top32, last.bottom32, last.first_time, last.exit, last.place] == scanned, (row.file, level)


def test_levels_and_categories():
    chart = sample_chart(REPO / "data/vipdoc/sh/lday/sh600000.day")
    every = swingkit.zones(chart)
    assert every.level.cat.categories.tolist() == ["stroke", "segment"]
    assert every.exit.cat.categories.tolist() == ["open", "up", "down"]
    for level, word in (("strokes", "stroke"), ("segments", "segment")):
        one = swingkit.zones(chart, level=level)
        assert set(one.level) == {word}
        pd.testing.assert_frame_equal(one, every[every.level == word].reset_index(drop=True))
        known = swingkit.known_zones(chart, level=level)
        assert list(known.columns) == ["top", "bottom", "first_time", "exit", "place", "top32", "bottom32"]
        assert known.index.equals(chart.index)
        assert known.exit.cat.categories.tolist() == ["open", "up", "down"]
        assert known.place.cat.categories.tolist() == ["above", "inside", "below"]
    pd.testing.assert_frame_equal(swingkit.known_zones(chart), swingkit.known_zones(chart, "strokes"))


def assert_known_zones_are_those_of_each_prefix(chart, native_plus=None):
    """Row t of known_zones is the last zone of zones(chart.iloc[:t + 1]) for
    its level, its prices the chart's own; its place is formula 12's or
    13's code."""
    known = {level: swingkit.known_zones(chart, level) for level in ("strokes", "segments")}
    seen = 0
    for t in range(len(chart)):
        cut = swingkit.zones(chart.iloc[:t + 1])
        for level, word in (("strokes", "stroke"), ("segments", "segment")):
            row = known[level].iloc[t]
            last = cut[cut.level == word].tail(1)
            if last.empty:
                assert row.isna()[["top", "bottom", "first_time", "exit", "place", "top32"]].all(), (t, level)
                continue
            last = last.iloc[0]
            seen += 1
            assert (row.top, row.bottom, row.first_time, row.exit) == (
                last.top, last.bottom, last.first_time, last.exit), (t, level)
            assert (bits(row.top32), bits(row.bottom32)) == (bits(last.top32), bits(last.bottom32)), (t, level)
    if native_plus is not None:
        high, low, close = (chart[c].to_numpy(np.float32) for c in ("high", "low", "close"))
        for number, level in ((12, "strokes"), (13, "segments")):
            codes = (known[level].place.cat.codes.to_numpy() + 1).astype(np.float32)
            assert np.array_equal(bits(codes), bits(native_plus(number, high, low, close))), number
    return seen


# The samples' charts, once each: several files hold the same bars.
DISTINCT_SAMPLES = [p for p in SAMPLES if p.suffix.lower() in (".day", ".lc1", ".lc5")] + [
    REPO / "data" / "sample_chart.csv"]


@pytest.mark.parametrize("path", DISTINCT_SAMPLES, ids=lambda p: p.name)
def test_known_zones_are_the_zones_of_each_prefix_on_the_samples(native_plus, path):
    assert assert_known_zones_are_those_of_each_prefix(sample_chart(path), native_plus) > 0


@pytest.mark.filterwarnings("ignore::swingkit.ChartWarning")
@pytest.mark.parametrize("seed", range(12))
def test_known_zones_are_the_zones_of_each_prefix_on_random_charts(native_plus, seed):
    """Seeded random charts of every shape random_chart makes, every third
    with NaN, infinities, 0 and negative prices."""
    high, low, close = random_chart(seed)
    chart = pd.DataFrame({"high": high, "low": low, "close": close},
                         index=pd.date_range("2020-01-01", periods=len(high)))
    with np.errstate(invalid="ignore"):
        chart = chart[~(chart.high < chart.low)]  # the calls refuse a high below its low
    assert_zones_are_the_reference(chart)
    assert_known_zones_are_those_of_each_prefix(chart, native_plus)


@pytest.mark.parametrize("case, make, dtype", PRICE_CASES, ids=[c[0] for c in PRICE_CASES])
def test_zone_prices_are_the_charts_own_values(case, make, dtype):
    """Float64 charts that float32 rounds, int and nullable charts, prices up
    to float32's largest: each figure is the chart's own value of the vertex
    it comes from, in the chart's dtype (pandas' nullable twin of an int
    dtype where known_zones has none at some bar)."""
    chart = make(3).rename(columns=str.lower)
    table = assert_zones_are_the_reference(chart)
    assert len(table) > 3 and all(table[f].dtype == dtype for f in FIGURES), case
    known = swingkit.known_zones(chart)
    missing = {np.dtype(np.int64): pd.Int64Dtype()}.get(dtype, dtype)
    assert known.top.dtype == known.bottom.dtype == missing, case
    assert known.top.isna().any() and known.top.notna().any()
    assert (known.top.isna() == known.top32.isna()).all()
    assert_known_zones_are_those_of_each_prefix(chart.iloc[:120])


# A zigzag through these stroke vertices (after the first close), five bars
# a stroke, as the segment rule's charts are made: the tops at 14 and the
# bottoms at 11.5 are one float32 each, of two float64 values.
TIED = [10, 14, 11.5, 14, 11.5, 13, 12, 16, 15, 17, 16.5]
TIED_VALUES = {1: 14.0000001, 2: 11.4999999, 3: 13.9999999, 4: 11.5000001}  # vertex: its own value


def test_a_figure_that_two_vertices_share_in_float32_is_the_earlier_ones():
    """The zone of moves 14 > 11.5 < 14 > 11.5 ...: its top is the lowest of
    the highs 14, 14, 14 and its bottom the highest of the lows 11.5, 11.5,
    11.5. In float64 the lowest high is the second 14 and the highest low the
    second 11.5; in float32, as the formulas compare, all are equal, and the
    figure is the first vertex's: the chart's own value there."""
    rows = segment_rule.bars(TIED)
    high = np.array([r[0] for r in rows])
    low = np.array([r[1] for r in rows])
    for vertex, value in TIED_VALUES.items():
        (high if TIED[vertex] > TIED[vertex - 1] else low)[vertex * segment_rule.BARS_PER_STROKE] = value
    chart = pd.DataFrame({"high": high, "low": low, "close": [r[3] for r in rows]},
                         index=pd.date_range("2024-01-01", periods=len(rows)))
    assert_zones_are_the_reference(chart)
    zone = swingkit.zones(chart, "strokes").iloc[0]
    assert (zone.first_bar, zone.last_bar, zone.moves, zone.exit) == (5, 30, 5, "up")
    assert (zone.top, zone.bottom, zone.high, zone.low) == (14.0000001, 11.4999999, 14.0000001, 11.4999999)
    assert (zone.top32, zone.bottom32) == (np.float32(14), np.float32(11.5))
    known = swingkit.known_zones(chart).iloc[-1]
    assert (known.top, known.bottom, known.exit) == (14.0000001, 11.4999999, "up")


def test_charts_without_zones():
    """No bars, and bars with too few moves: no rows, and no zone known."""
    empty = pd.DataFrame({"high": [], "low": [], "close": []}, index=pd.DatetimeIndex([], name="time"))
    assert swingkit.zones(empty).empty and list(swingkit.zones(empty).columns)[:3] == ["level", "first_bar",
                                                                                       "first_time"]
    assert swingkit.known_zones(empty).empty
    few = pd.DataFrame({"high": [10, 12, 11, 13, 12], "low": [9, 11, 10, 12, 11], "close": [9, 11, 10, 12, 11]},
                       index=pd.date_range("2024-01-01", periods=5))
    assert swingkit.zones(few).empty
    known = swingkit.known_zones(few, "segments")
    assert len(known) == 5 and known.isna().all().all() and known.top.dtype == pd.Int64Dtype()


@pytest.mark.parametrize("call, arguments, error, message", [
    (swingkit.zones, {"level": "stroke"}, ValueError, "level must be one of 'strokes', 'segments', 'all', "
                                                      "not 'stroke'"),
    (swingkit.known_zones, {"level": "all"}, ValueError, "level must be one of 'strokes', 'segments', not 'all'"),
    (swingkit.known_zones, {"level": None}, ValueError, "level must be one of"),
])
def test_bad_levels_are_refused(call, arguments, error, message):
    chart = sample_chart(REPO / "data/sample_chart.csv")
    with pytest.raises(error, match=message):
        call(chart, **arguments)


def test_known_zones_need_every_close():
    chart = sample_chart(REPO / "data/sample_chart.csv").drop(columns="close")
    assert len(swingkit.zones(chart)) > 0  # the zones read no close but the first
    with pytest.raises(ValueError, match=r"chart has no close column \(its columns: "):
        swingkit.known_zones(chart)
    with pytest.raises(TypeError, match="chart must be a pandas DataFrame, not ndarray"):
        swingkit.known_zones(chart.to_numpy())

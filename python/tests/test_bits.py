"""The package gives the native module's bits: the same formula code, built
by setuptools with the module's floating-point flags, called through numpy."""

from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import swingkit
from random_series import SPECIAL_BITS, bits, random_chart, random_vertex_series

REPO = Path(__file__).resolve().parents[2]
SEEDS = range(300)


def test_stroke_vertices_and_their_lines_match_the_native_module(native):
    for seed in SEEDS:
        high, low, close = random_chart(seed)
        strokes = swingkit.stroke_vertices(high, low, close)
        assert strokes.dtype == np.float32
        np.testing.assert_array_equal(bits(strokes), bits(native(1, high, low, close)), f"seed {seed}")
        for number, formula in ((2, swingkit.vertex_line), (3, swingkit.segment_line)):
            np.testing.assert_array_equal(
                bits(formula(strokes)), bits(native(number, strokes)), f"seed {seed}, formula {number}"
            )


def test_lines_of_random_vertex_series_match_the_native_module(native):
    for seed in SEEDS:
        series = random_vertex_series(seed)
        for number, formula in ((2, swingkit.vertex_line), (3, swingkit.segment_line)):
            np.testing.assert_array_equal(
                bits(formula(series)), bits(native(number, series)), f"seed {seed}, formula {number}"
            )


def test_a_long_chart_matches_the_native_module(native):
    rng = np.random.default_rng(7)
    mid = 50 + np.cumsum(rng.normal(0, 0.3, 200_000))
    high = (np.abs(mid) + 1 + rng.random(mid.shape[0])).astype(np.float32)
    low = (high - rng.random(mid.shape[0]) * 2).astype(np.float32)
    strokes = swingkit.stroke_vertices(high, low, low)
    np.testing.assert_array_equal(bits(strokes), bits(native(1, high, low, low)))
    np.testing.assert_array_equal(bits(swingkit.vertex_line(strokes)), bits(native(2, strokes)))
    np.testing.assert_array_equal(bits(swingkit.segment_line(strokes)), bits(native(3, strokes)))


@pytest.mark.parametrize("seed", [1, 4, 7, 10, 11, 13])
def test_vertices_are_those_the_native_formulas_draw(native, seed):
    """Charts of ordinary prices: the stroke rows are the nonzero bars of the
    native formula 1 after bar 0, alternating, each top above its neighbours; the
    native segment line passes through every segment vertex and starts and
    ends at the first and last."""
    high, low, close = random_chart(seed)
    chart = pd.DataFrame({"High": high, "Low": low, "Close": close},
                         index=pd.date_range("2020-01-01", periods=high.shape[0]))
    table = swingkit.vertices(chart)
    assert list(table.columns) == ["level", "bar", "time", "kind", "price", "price_bar", "price_time",
                                   "price32"]
    strokes = table[table.level == "stroke"]
    segments = table[table.level == "segment"]
    assert len(strokes) + len(segments) == len(table)
    assert list(table.level) == ["stroke"] * len(strokes) + ["segment"] * len(segments)

    native_strokes = native(1, high, low, close)
    expected = np.flatnonzero(native_strokes[1:]) + 1
    np.testing.assert_array_equal(strokes.bar, expected)
    np.testing.assert_array_equal(bits(strokes.price), bits(native_strokes[expected]))
    kinds, prices = strokes.kind.to_numpy(), strokes.price.to_numpy()
    assert (kinds[1:] != kinds[:-1]).all()
    assert ((prices[1:] > prices[:-1]) == (kinds[1:] == "top")).all()
    assert list(table.time) == list(chart.index[table.bar])

    line = native(3, native_strokes)
    assert len(segments) > 0, "pick seeds whose charts have segments"
    np.testing.assert_array_equal(bits(line[segments.bar]), bits(segments.price))
    assert np.flatnonzero(line)[[0, -1]].tolist() == segments.bar.iloc[[0, -1]].tolist()
    assert set(segments.bar) <= set(strokes.bar)


def test_vertices_of_the_sample_chart():
    """The sample chart's vertices as the stand-in host lists them."""
    chart = pd.read_csv(REPO / "data" / "sample_chart.csv", index_col="date", parse_dates=True,
                        float_precision="round_trip")
    table = swingkit.vertices(chart)
    listed = []
    for line in (REPO / "tests" / "expected" / "sample_chart_vertices.txt").read_text().splitlines():
        if line.startswith("stroke vertices"):
            level = "stroke"
        elif line.startswith("segment vertices"):
            level = "segment"
        elif line.startswith("  bar"):
            _, bar, date, kind, price = line.split()
            listed.append((level, int(bar), date, kind, price))
    got = [(r.level, r.bar, r.time.strftime("%Y-%m-%d"), r.kind, f"{r.price:.2f}")
           for r in table.itertuples()]
    assert got == listed
    # The CSV read by pandas is float64: the prices are its own values, price32 the formulas'.
    assert table.dtypes["price"] == np.float64 and table.dtypes["bar"] == np.int64
    assert table.dtypes["price32"] == np.float32
    assert [f"{p:.2f}" for p in table.price32] == [row[4] for row in listed]


def test_inputs_are_rounded_to_nearest_float32():
    # 1 + 2^-24 + 2^-30 lies just above the midpoint of 1 and the next float
    # up, 1 + 2^-23: rounding to nearest goes up, truncation would go down.
    x = 1 + 2.0**-24 + 2.0**-30
    assert bits(swingkit.vertex_line([x]))[0] == 0x3F800001
    assert bits(swingkit.stroke_vertices([2.0], [1.0], [x]))[0] == 0x3F800001
    assert bits(swingkit.vertex_line(np.array([16_777_219], dtype=np.int64)))[0] == bits([16_777_220.0])[0]


def test_the_first_close_keeps_its_bits(native):
    high = np.array([3, 4, 5], dtype=np.float32)
    for pattern in SPECIAL_BITS:
        close = np.array([pattern, 0, 0], dtype=np.uint32).view(np.float32)
        assert bits(swingkit.stroke_vertices(high, high, close))[0] == pattern
        assert bits(native(1, high, high, close))[0] == pattern

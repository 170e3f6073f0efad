"""The calls on a chart frame (vertices, events, lines, known_kinds and the
formulas on bars given a frame): the checks of a chart, the lines on the
chart's index with the native formulas' bits, and the column types."""

import warnings

import numpy as np
import pandas as pd
import pytest

import swingkit
from random_series import bits, random_chart

FRAME_CALLS = [swingkit.vertices, swingkit.events, swingkit.lines, swingkit.known_kinds]
# The formulas on bars, given a chart frame as their one argument.
CHART_CALLS = FRAME_CALLS + [swingkit.stroke_vertices, swingkit.known_stroke_kinds, swingkit.known_segment_kinds]


def small_chart():
    """Ten daily bars that make a top at bar 3 and a bottom at bar 7."""
    high = np.array([10, 11, 12, 13, 12, 11, 10, 9, 10, 11], dtype=np.float32)
    return pd.DataFrame({"high": high, "low": high - 1, "close": high - 0.5},
                        index=pd.date_range("2024-01-01", periods=10, name="time"))


def with_row(chart, bar, **values):
    chart = chart.copy()
    for column, value in values.items():
        chart.iloc[bar, chart.columns.get_loc(column)] = value
    return chart


BAD_CHARTS = [
    # (case, chart, message)
    ("newest first", small_chart().iloc[::-1],
     "the chart must be in time order, oldest first: bar 1 (2024-01-09 00:00:00) does not come after "
     "bar 0 (2024-01-10 00:00:00)"),
    ("a time repeated", small_chart().set_axis(small_chart().index[[0, 1, 2, 3, 4, 4, 6, 7, 8, 9]]),
     "oldest first: bar 5 (2024-01-05 00:00:00) does not come after bar 4"),
    ("a missing time", small_chart().set_axis(small_chart().index.insert(4, pd.NaT)[:10]),
     "oldest first: bar 4 (NaT) does not come after bar 3"),
    ("an index of mixed types", small_chart().set_axis(["a", 1] + list(range(2, 10))),
     "the chart must be in time order, oldest first"),
    ("high and low swapped", small_chart().rename(columns={"high": "low", "low": "high"}),
     "chart['high'] is below chart['low'] at bar 0 (2024-01-01 00:00:00): 9.0 < 10.0; are the two "
     "columns swapped?"),
    ("one bar upside down", with_row(small_chart(), 6, low=10.5),
     "chart['high'] is below chart['low'] at bar 6 (2024-01-07 00:00:00): 10.0 < 10.5"),
    ("no DataFrame", small_chart()["high"], "chart must be a pandas DataFrame, not Series"),
]


@pytest.mark.parametrize("call, case, chart, message", [
    (call, *bad) for call in CHART_CALLS for bad in BAD_CHARTS
    if call in FRAME_CALLS or bad[0] != "no DataFrame"  # the formulas take a Series with others
], ids=lambda v: getattr(v, "__name__", None))
def test_bad_charts_are_refused(call, case, chart, message):
    with pytest.raises((ValueError, TypeError)) as raised:
        call(chart)
    assert message in str(raised.value)


def test_the_formulas_themselves_take_any_bars():
    """What the terminal hands over is taken as it is: lows above highs, any order."""
    chart = small_chart().iloc[::-1]
    for high, low in ((chart.low, chart.high), (chart.high, chart.low)):
        strokes = swingkit.stroke_vertices(high.to_numpy(), low.to_numpy(), chart.close.to_numpy())
        assert swingkit.segment_line(strokes).shape == (10,)


@pytest.mark.parametrize("call", CHART_CALLS, ids=lambda c: c.__name__)
def test_bars_with_nan_are_taken_with_a_warning_that_counts_them(call):
    chart = with_row(with_row(small_chart(), 2, high=np.nan), 5, low=np.nan, high=np.nan)
    with pytest.warns(swingkit.ChartWarning, match=r"^2 of 10 bars have a NaN high or low"):
        assert len(call(chart)) > 0


@pytest.mark.parametrize("call", CHART_CALLS, ids=lambda c: c.__name__)
def test_a_clean_chart_gives_no_warning(call):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        call(small_chart())


def positive_charts():
    """Random charts of ordinary prices on a daily index, one of them with
    bars of NaN."""
    charts = []
    for seed in (1, 2, 4, 5, 7, 8, 10, 11, 13, 14):
        high, low, close = random_chart(seed)
        if seed == 14:
            high[5::17], low[5::17] = np.nan, np.nan
        charts.append(pd.DataFrame({"High": high, "Low": low, "Close": close},
                                   index=pd.date_range("2020-01-01", periods=high.shape[0])))
    return charts


def test_lines_are_the_native_formulas_where_they_are_drawn(native):
    """Each line holds the native formula's bits wherever that output is above
    0 and NaN elsewhere; each vertex column holds formula 1's price at the bars
    that vertices(chart) lists and NaN elsewhere."""
    for number, chart in enumerate(positive_charts()):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", swingkit.ChartWarning)
            drawn = swingkit.lines(chart)
            table = swingkit.vertices(chart)
        assert drawn.index.equals(chart.index), number
        assert list(drawn.columns) == ["stroke", "segment", "stroke_vertex", "segment_vertex"]
        assert (drawn.dtypes == np.float32).all(), number
        high, low, close = (chart[c].to_numpy() for c in ("High", "Low", "Close"))
        strokes = native(1, high, low, close)
        for column, output in (("stroke", native(2, strokes)), ("segment", native(3, strokes))):
            drawn_here = output > 0
            assert np.array_equal(bits(drawn[column])[drawn_here], bits(output)[drawn_here]), column
            assert drawn[column][~drawn_here].isna().all(), column
        for level in ("stroke", "segment"):
            marks = drawn[f"{level}_vertex"]
            at = table.bar[table.level == level].to_numpy()
            assert np.array_equal(np.flatnonzero(marks.notna()), at), (number, level)
            assert np.array_equal(bits(marks.iloc[at]), bits(strokes[at])), (number, level)
        assert 0 not in table.bar.to_numpy(), "bar 0's close is no vertex"
        joined = chart.join(drawn)
        assert list(joined.columns[3:]) == list(drawn.columns) and len(joined) == len(chart)


def test_lines_and_vertices_of_an_empty_chart():
    empty = small_chart().iloc[:0]
    assert swingkit.lines(empty).shape == (0, 4)
    assert swingkit.vertices(empty).shape == (0, 8)
    assert swingkit.events(empty).shape == (0, 11)
    assert swingkit.known_kinds(empty).shape == (0, 2)


def test_level_change_and_kind_are_categoricals_and_prices_float32():
    table = swingkit.vertices(small_chart())
    assert list(table.level.cat.categories) == ["stroke", "segment"]
    assert list(table.kind.cat.categories) == ["top", "bottom"]
    assert list(table.itertuples(index=False, name=None)) == [
        ("stroke", 3, pd.Timestamp("2024-01-04"), "top", np.float32(13), 3, pd.Timestamp("2024-01-04"),
         np.float32(13)),
        ("stroke", 7, pd.Timestamp("2024-01-08"), "bottom", np.float32(8), 7, pd.Timestamp("2024-01-08"),
         np.float32(8)),
    ]
    assert table.price.dtype == np.float32 and table.price32.dtype == np.float32
    known = swingkit.events(small_chart())
    for column, categories in (("level", ["stroke", "segment"]), ("change", ["added", "removed"]),
                               ("kind", ["top", "bottom"])):
        assert list(known[column].cat.categories) == categories, column
    assert list(known.itertuples(index=False, name=None)) == [
        (4, pd.Timestamp("2024-01-05"), "stroke", "added", 3, pd.Timestamp("2024-01-04"), "top", np.float32(13),
         3, pd.Timestamp("2024-01-04"), np.float32(13)),
        (8, pd.Timestamp("2024-01-09"), "stroke", "added", 7, pd.Timestamp("2024-01-08"), "bottom",
         np.float32(8), 7, pd.Timestamp("2024-01-08"), np.float32(8)),
    ]
    assert known.price.dtype == np.float32
    kinds = swingkit.known_kinds(small_chart())
    assert list(kinds.columns) == ["stroke", "segment"] and kinds.index.equals(small_chart().index)
    assert [kinds[c].dtype for c in kinds] == ["category", "category"]
    assert list(kinds.stroke.cat.categories) == ["top", "bottom"]

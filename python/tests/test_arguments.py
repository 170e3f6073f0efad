"""What the functions accept, what they refuse, what they give back for
arrays and for pandas Series, and MemoryError where a result cannot be
allocated."""

import doctest
import subprocess
import sys
import textwrap

import numpy as np
import pandas as pd
import pytest

import swingkit
from swingkit import _core
from random_series import bits

F32 = np.arange(1, 4, dtype=np.float32)
TOO_LONG = np.broadcast_to(np.float32(1), (2**31,))  # no memory behind it
DAILY = pd.Series(F32, index=pd.date_range("2024-01-01", periods=3, name="time"))

ERRORS = [
    # (call, exception, message)
    (lambda: swingkit.stroke_vertices([[1, 2]], [1, 2], [1, 2]), ValueError, "high must be 1-D, not 2-D"),
    (lambda: swingkit.stroke_vertices([1, 2], 1.0, [1, 2]), ValueError, "low must be 1-D, not 0-D"),
    (lambda: swingkit.stroke_vertices([1, 2], [1], [1, 2]), ValueError, "low has 1 values but high has 2"),
    (lambda: swingkit.stroke_vertices([1, 2], [1, 2], [1]), ValueError, "close has 1 values but high has 2"),
    (lambda: swingkit.stroke_vertices(["a", "b"], [1, 2], [1, 2]), ValueError, "high must hold numbers, not <U1"),
    (lambda: swingkit.stroke_vertices([1, 2], [1, 2], [1j, 2]), ValueError, "close must hold numbers, not complex128"),
    (lambda: swingkit.stroke_vertices(TOO_LONG, TOO_LONG, TOO_LONG), ValueError, "high has more than 2147483647 values"),
    (lambda: swingkit.vertex_line(np.array([True, False])), ValueError, "vertices must hold numbers, not bool"),
    (lambda: swingkit.vertex_line([1.0, None]), ValueError, "vertices must hold numbers, not object"),
    (lambda: swingkit.vertex_line([[1.0, 2.0], [3.0]]), ValueError, "vertices is not an array of numbers"),
    (lambda: swingkit.segment_line(np.array(["2024-01-02"], dtype="datetime64[D]")), ValueError,
     "vertices must hold numbers, not datetime64"),
    (lambda: swingkit.segment_line(np.zeros((2, 2))), ValueError, "vertices must be 1-D, not 2-D"),
    (lambda: swingkit.vertices({"high": [1], "low": [1], "close": [1]}), TypeError, "chart must be a pandas DataFrame"),
    (lambda: swingkit.vertices(pd.DataFrame({"high": [1], "close": [1]})), ValueError, "chart has no low column"),
    (lambda: swingkit.vertices(pd.DataFrame({"High": [1], "high": [1], "low": [1], "close": [1]})), ValueError,
     "chart has more than one high column: ['High', 'high']"),
    (lambda: swingkit.vertices(pd.DataFrame({"high": [1], "LOW": ["x"], "close": [1]})), ValueError,
     "chart['LOW'] must hold numbers, not object"),
    # Series are never aligned: their indexes must be the same.
    (lambda: swingkit.stroke_vertices(DAILY, DAILY.sort_index(ascending=False), DAILY), ValueError,
     "low and high have different indexes"),
    (lambda: swingkit.stroke_vertices(DAILY, F32, DAILY.reset_index(drop=True)), ValueError,
     "close and high have different indexes"),
    (lambda: swingkit.stroke_vertices(F32, DAILY, DAILY[:2]), ValueError, "close and low have different indexes"),
    # Contiguous float32 arrays of unequal lengths, which the extension takes at once.
    (lambda: swingkit.stroke_vertices(F32, F32[:2], F32), ValueError, "low has 2 values but high has 3"),
    (lambda: swingkit.stroke_vertices(F32, F32, F32[:0]), ValueError, "close has 0 values but high has 3"),
    (lambda: swingkit.known_stroke_kinds(F32, F32[:2], F32), ValueError, "low has 2 values but high has 3"),
    (lambda: swingkit.known_segment_kinds(F32, F32, F32[:0]), ValueError, "close has 0 values but high has 3"),
    (lambda: _core.events(F32[:2], F32, F32), ValueError, "low has 3 values but high has 2"),
    # The chart's columns reach the extension converted; it refuses anything else.
    (lambda: _core.vertices(F32[:2], F32, F32), ValueError, "low has 3 values but high has 2"),
    (lambda: _core.vertices(np.zeros(3), F32, F32), TypeError, "incompatible function arguments"),
]


@pytest.mark.parametrize("call, error, message", ERRORS)
def test_argument_errors(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


ACCEPTED = [
    # (how the series is given, what it gives to the formula)
    ("float32 array", lambda s: s),
    ("float64 array", lambda s: s.astype(np.float64)),
    ("big-endian float32", lambda s: s.astype(">f4")),
    ("strided float32", lambda s: np.repeat(s, 2)[::2]),
    ("list of floats", lambda s: s.tolist()),
    ("int64 array", lambda s: np.round(np.nan_to_num(s)).astype(np.int64)),
    ("pandas Series", lambda s: pd.Series(s)),
    ("pandas nullable Float64 with NA", lambda s: pd.array(np.where(np.isnan(s), None, s), dtype="Float64")),
]


@pytest.mark.parametrize("name, given", ACCEPTED, ids=[name for name, _ in ACCEPTED])
def test_accepted_inputs_give_the_float32_result(name, given):
    """Any numeric 1-D input gives the result of its float32 values, NaN for missing."""
    high = np.array([10, 12, 14, 13, 12, np.nan, 9, 8, 10, 11, 12, 13, 11], dtype=np.float32)
    low = high - 2
    as_f32 = lambda s: np.asarray(pd.Series(given(s)).astype("float64").to_numpy(na_value=np.nan),
                                  dtype=np.float32)
    strokes = swingkit.stroke_vertices(given(high), given(low), given(high))
    np.testing.assert_array_equal(bits(strokes), bits(swingkit.stroke_vertices(as_f32(high), as_f32(low), as_f32(high))))
    for formula in (swingkit.vertex_line, swingkit.segment_line):
        np.testing.assert_array_equal(bits(formula(given(high))), bits(formula(as_f32(high))))


HIGH = np.array([10, 11, 12, 13, 12, 11, 10, 9, 10, 11], dtype=np.float32)
ON_DAYS = pd.date_range("2024-01-01", periods=10, name="time")
RETURNED = [
    # (case, the three series of formula 1, the index of the results or None for arrays)
    ("arrays", (HIGH, HIGH - 1, HIGH - 0.5), None),
    ("lists", (HIGH.tolist(), (HIGH - 1).tolist(), (HIGH - 0.5).tolist()), None),
    ("Series on one index", tuple(pd.Series(s, index=ON_DAYS) for s in (HIGH, HIGH - 1, HIGH - 0.5)),
     ON_DAYS),
    ("a Series among arrays", (HIGH, HIGH - 1, pd.Series(HIGH - 0.5, index=ON_DAYS)), ON_DAYS),
    ("Series of float64 on equal indexes", tuple(pd.Series(s.astype(np.float64), index=ON_DAYS.copy())
                                                 for s in (HIGH, HIGH - 1, HIGH - 0.5)), ON_DAYS),
    ("a Series on a RangeIndex", (pd.Series(HIGH), HIGH - 1, HIGH - 0.5), pd.RangeIndex(10)),
    ("a chart frame alone", (pd.DataFrame({"High": HIGH, "Low": HIGH - 1, "close": HIGH - 0.5}, index=ON_DAYS),),
     ON_DAYS),
]


@pytest.mark.parametrize("case, given, index", RETURNED, ids=[c[0] for c in RETURNED])
def test_arrays_give_arrays_and_series_give_series_on_their_index(case, given, index):
    """The formulas' float32 outputs as arrays, or as Series named after
    their call; the known kinds always as categorical Series named by level."""
    expected = [9.5, 0, 0, 13, 0, 0, 0, 8, 0, 0]
    strokes = swingkit.stroke_vertices(*given)
    results = {"stroke_vertices": strokes, "vertex_line": swingkit.vertex_line(strokes),
               "segment_line": swingkit.segment_line(strokes)}
    for name, result in results.items():
        if index is None:
            assert type(result) is np.ndarray and result.dtype == np.float32
        else:
            assert isinstance(result, pd.Series) and result.dtype == np.float32 and result.name == name
            assert result.index.equals(index)
    assert np.asarray(strokes).tolist() == expected
    assert np.asarray(results["vertex_line"])[3:8].tolist() == [13, 11.75, 10.5, 9.25, 8]
    for name, kinds in (("stroke", swingkit.known_stroke_kinds(*given)),
                        ("segment", swingkit.known_segment_kinds(*given))):
        assert isinstance(kinds, pd.Series) and kinds.name == name
        assert list(kinds.cat.categories) == ["top", "bottom"]
        assert kinds.index.equals(pd.RangeIndex(10) if index is None else index)
    stroke_kinds = swingkit.known_stroke_kinds(*given)
    assert stroke_kinds.astype(object).where(stroke_kinds.notna(), None).tolist() == \
        [None] * 4 + ["top"] * 4 + ["bottom"] * 2
    assert (stroke_kinds.cat.codes + 1).tolist() == [0, 0, 0, 0, 1, 1, 1, 1, 2, 2]  # the terminal's codes


def test_close_is_optional_where_only_its_first_value_is_read():
    """Without close the first close is 0, as the docstrings say: bar 0 then
    holds 0, and formula 6 and the segments see no vertex there."""
    high = np.array([10, 11, 12, 13, 12, 11, 10, 9, 10, 11, 12, 13, 14, 12, 10, 8], dtype=np.float32)
    low = high - 1
    zeros = np.zeros_like(high)
    np.testing.assert_array_equal(swingkit.stroke_vertices(high, low), swingkit.stroke_vertices(high, low, zeros))
    assert swingkit.stroke_vertices(high, low)[0] == 0
    for call in (swingkit.known_stroke_kinds, swingkit.known_segment_kinds):
        assert call(high, low).equals(call(high, low, zeros))
    with_close = pd.DataFrame({"high": high, "low": low, "close": zeros}, index=ON_DAYS.append(
        pd.date_range("2024-01-11", periods=6)))
    without = with_close.drop(columns="close")
    for call in (swingkit.vertices, swingkit.events, swingkit.lines, swingkit.known_kinds):
        pd.testing.assert_frame_equal(call(without), call(with_close))


@pytest.mark.parametrize("call", [swingkit.stroke_vertices, swingkit.known_stroke_kinds,
                                  swingkit.known_segment_kinds], ids=lambda c: c.__name__)
def test_a_chart_or_its_series_not_both(call):
    chart = pd.DataFrame({"high": HIGH, "low": HIGH - 1, "close": HIGH})
    with pytest.raises(TypeError, match="takes a chart DataFrame alone, or its high, low and close"):
        call(chart, chart.low)
    with pytest.raises(TypeError, match="needs low, or a chart DataFrame as its one argument"):
        call(HIGH)


def test_contiguous_float32_is_not_copied():
    series = np.arange(5, dtype=np.float32)
    assert swingkit._series(series, "x") is series
    assert np.shares_memory(swingkit._series(pd.Series(series), "x"), series)


def test_the_example_in_the_package_help_holds():
    result = doctest.testmod(swingkit)
    assert result.attempted > 0 and result.failed == 0


def test_empty_inputs_give_empty_results():
    for result in (swingkit.stroke_vertices([], [], []), swingkit.vertex_line([]), swingkit.segment_line([])):
        assert result.dtype == np.float32 and result.shape == (0,)
    table = swingkit.vertices(pd.DataFrame({"high": [], "low": [], "close": []},
                                           index=pd.DatetimeIndex([], name="time")))
    assert list(table.columns) == ["level", "bar", "time", "kind", "price", "price_bar", "price_time",
                                   "price32"]
    assert len(table) == 0
    assert table.dtypes["bar"] == np.int64 and table.dtypes["price"] == np.float64  # the chart's own
    assert table.dtypes["price32"] == np.float32
    assert table.dtypes["time"] == np.dtype("datetime64[ns]")
    assert table.dtypes["price_bar"] == np.int64 and table.dtypes["price_time"] == np.dtype("datetime64[ns]")
    for call in (swingkit.known_stroke_kinds, swingkit.known_segment_kinds):
        result = call([], [], [])
        assert result.dtype == "category" and result.shape == (0,)


def test_vertex_line_leaves_bars_outside_the_vertices_at_zero():
    series = np.zeros(20_000, dtype=np.float32)
    series[[10, 14, 18, 30, 40]] = [2, 4, 2, -1, np.nan]
    expected = np.zeros_like(series)
    expected[10:19] = [2, 2.5, 3, 3.5, 4, 3.5, 3, 2.5, 2]
    for _ in range(3):
        np.full_like(series, 7.0)  # freed at once: memory that the result may take over
        np.testing.assert_array_equal(swingkit.vertex_line(series), expected)


# Each call in a process whose address space leaves room for its inputs and
# its result and little more: formulas 1 and 3 need no working memory, so they
# work; the table of vertices needs more than that and raises MemoryError. In
# either case the next, small call works.
MEMORY_LIMITED = textwrap.dedent(
    """
    import resource, numpy as np, pandas as pd, swingkit
    n = 4_000_000
    high = np.linspace(10, 20, n, dtype=np.float32)
    low = high - 1
    chart = pd.DataFrame({"high": high, "low": low, "close": low})
    calls = {
        "stroke_vertices": lambda: swingkit.stroke_vertices(high, low, low),
        "segment_line": lambda: swingkit.segment_line(high),
        "vertices": lambda: swingkit.vertices(chart),
    }
    with open("/proc/self/status") as status:
        used = next(int(l.split()[1]) * 1024 for l in status if l.startswith("VmSize:"))
    resource.setrlimit(resource.RLIMIT_AS, (used + 6 * n, resource.RLIM_INFINITY))
    try:
        calls[NAME]()
        print("done")
    except MemoryError:
        print("MemoryError")
    print(swingkit.stroke_vertices([1, 2, 3], [0, 1, 2], [1, 2, 3]).tolist())
    """
)


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="address-space limit of Linux")
@pytest.mark.parametrize("name, outcome", [("stroke_vertices", "done"), ("segment_line", "done"),
                                           ("vertices", "MemoryError")])
def test_calls_in_a_process_without_room_to_spare(name, outcome, tmp_path):
    result = subprocess.run([sys.executable, "-c", f"NAME = {name!r}\n" + MEMORY_LIMITED],
                            cwd=tmp_path, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split("\n")[:2] == [outcome, "[1.0, 0.0, 0.0]"]

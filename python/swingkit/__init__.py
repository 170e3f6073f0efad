"""The swing structure of price charts, bit for bit as the terminal module draws it.

Strokes join alternating tops and bottoms found after bars that lie inside one
another have been merged; segments are larger swings found among the strokes.
The functions run the C++ formulas of the terminal's module on numpy arrays
and pandas frames:

    stroke_vertices(high, low, close)   formula 1, the stroke vertices
    vertex_line(vertices)               formula 2, lines through a vertex series
    segment_line(vertices)              formula 3, the segment line
    known_stroke_kinds(high, low)       formula 5, the kind of the last stroke
                                        vertex known at each bar
    known_segment_kinds(high, low, close)
                                        formula 6, the same for the segments
    vertices(chart)                     the stroke and segment vertices of a
                                        DataFrame, one row per vertex
    events(chart)                       how the vertices known at each bar
                                        changed from bar to bar
    known_kinds(chart)                  formulas 5 and 6 as a DataFrame on the
                                        chart's index
    lines(chart)                        the lines and vertices of a DataFrame
                                        on its index, NaN where there is none
    zones(chart, level="all")           the zones of the strokes and segments,
                                        one row per zone
    known_zones(chart, level="strokes") formula 12 or 13 with its zone: the
                                        last zone known at each bar and the
                                        close against it, on the chart's index
    to_period(chart, period)            the chart's bars built into weeks,
                                        months, 60-minute bars, ... as the
                                        terminal builds them
    chart(chart, last=250)              the chart drawn with its lines: an
                                        interactive page inline in Jupyter,
                                        an SVG picture, a file
    read_chart(path, period=None)       a chart file of the terminal (.day,
                                        .lc1, .lc5, .1, .5, its text exports)
                                        or a CSV as a DataFrame indexed by
                                        time, its bars built into a period
    scan(folder, period=None, jobs=None)
                                        the command-line tool's scan of a
                                        folder as a DataFrame, one row per
                                        chart file, read on all cores

A chart is a DataFrame with high, low and close columns (names in any case;
open, volume and amount where a call draws or builds bars), one row per bar in
time order, oldest first, indexed by the bars' times. Every call on bars takes
one; the formulas also take the series themselves.

Series are 1-D array-likes (numpy arrays, pandas Series, lists), one value
per bar in bar order. They are converted to float32 by rounding to nearest,
as the terminal's series are; a contiguous float32 array is used as it is,
without a copy. NaN and infinities are allowed, as in the terminal. In a
vertex series 0 means no vertex at that bar and a value above 0 is the price
of the vertex there (0, -0, negative values and NaN are no vertices).
A formula given a pandas Series returns a Series on the same index; the
Series it is given must share one index (they are never aligned), and
arrays or lists among them are taken in bar order. Every Series returned is
named.

A chart given to any call is checked first: its index must be in time order,
oldest first, no bar's high may be below its low, and no price may lie beyond
float32's range (ValueError naming the column and the bar); bars whose high or
low is NaN are taken, with a ChartWarning that counts them. The times are the
index, or, where the index only numbers the bars (a RangeIndex, as
pd.read_csv gives), the one date or time column that holds timestamps; a date
or time column that holds text raises ValueError saying to set it as the
index. A MultiIndex raises ValueError: the calls take one chart at a time.

The prices of the vertices are the chart's own values, in its own dtype, at
the bar each came from (price == chart.high at price_time for a top, the low
for a bottom); price32 holds the float32 that the formulas compared, as the
terminal shows it. The formulas' own outputs (stroke_vertices, the lines) are
float32; pandas shows float32 through float64 (41.029999 for 41.03):
pd.set_option("display.float_format", "{:.2f}".format) shows them rounded,
and series.astype(str) gives the shortest decimal that reads back to the same
float32, as the command-line tool prints.

The formulas release the GIL while they run, so threads that call them at
once run on as many cores; a call keeps no state.

Example:

    >>> import numpy as np, swingkit
    >>> high = np.array([10, 11, 12, 13, 12, 11, 10, 9, 10, 11], dtype=np.float32)
    >>> low = high - 1
    >>> swingkit.stroke_vertices(high, low, low + 0.5).tolist()
    [9.5, 0.0, 0.0, 13.0, 0.0, 0.0, 0.0, 8.0, 0.0, 0.0]
"""

import errno
import html
import os
import stat
import sys
import warnings

import numpy as np

from . import _core

__all__ = [
    "stroke_vertices",
    "vertex_line",
    "segment_line",
    "known_stroke_kinds",
    "known_segment_kinds",
    "known_kinds",
    "vertices",
    "events",
    "lines",
    "zones",
    "known_zones",
    "to_period",
    "chart",
    "read_chart",
    "scan",
    "PERIODS",
    "ChartPicture",
    "ChartFileError",
    "ChartFileWarning",
    "ChartWarning",
    "ScanWarning",
]
__version__ = _core.__version__

# The periods read_chart, scan and to_period build bars into.
PERIODS = _core.PERIODS

_MAX_BARS = 2**31 - 1
_NUMERIC_KINDS = ("f", "i", "u")


def _as_array(value, name):
    """`value` as a 1-D numeric ndarray, or ValueError naming `name`."""
    dtype = getattr(value, "dtype", None)
    if not isinstance(value, np.ndarray) and dtype is not None and not isinstance(dtype, np.dtype):
        # A pandas nullable dtype (Int64, Float64, ...): missing values become NaN.
        if getattr(dtype, "kind", "O") in _NUMERIC_KINDS:
            value = value.to_numpy(dtype=np.float64, na_value=np.nan)
    try:
        array = np.asarray(value)
    except (TypeError, ValueError) as error:
        raise ValueError(f"{name} is not an array of numbers: {error}") from None
    if array.dtype.kind not in _NUMERIC_KINDS:
        raise ValueError(f"{name} must hold numbers, not {array.dtype}")
    if array.ndim != 1:
        raise ValueError(f"{name} must be 1-D, not {array.ndim}-D")
    if array.shape[0] > _MAX_BARS:
        raise ValueError(f"{name} has more than {_MAX_BARS} values")
    return array


def _float32(array):
    """`array` as contiguous float32, rounded to nearest; no copy if it is already."""
    return np.ascontiguousarray(array, dtype=np.float32)


def _series(value, name):
    """`value` as a contiguous 1-D float32 array, or ValueError naming `name`.
    The extension takes such an array at once and calls this for anything else."""
    return _float32(_as_array(value, name))


def _same_length(arrays):
    """ValueError unless every (name, array) pair has the length of the first."""
    (first, reference), *others = arrays
    for name, array in others:
        if array.shape[0] != reference.shape[0]:
            raise ValueError(
                f"{name} has {array.shape[0]} values but {first} has {reference.shape[0]}"
            )


# Formula 1 and formula 6 read only the first close; without one it is 0.
_NO_CLOSE = np.zeros(1, dtype=np.float32)


def _bars(high, low, close):
    """The three series of formula 1, checked and converted to float32; of
    `close` (None for a first close of 0) only the first value is converted,
    as the formula reads no other. The extension calls this unless all three
    are contiguous 1-D float32 arrays of equal length."""
    given = [(name, value) for name, value in (("high", high), ("low", low), ("close", close))
             if value is not None]
    arrays = [_as_array(value, name) for name, value in given]
    _same_length([(name, array) for (name, _), array in zip(given, arrays)])
    first = _float32(arrays[2][:1]) if close is not None else _NO_CLOSE
    return _float32(arrays[0]), _float32(arrays[1]), first


def _index_of(values, names):
    """The index shared by the pandas Series among `values` (None when there is
    none), or ValueError naming two that differ. pandas is looked up only if
    it is loaded: without it no value can be a Series."""
    pd = sys.modules.get("pandas")
    if pd is None:
        return None
    index, first = None, None
    for value, name in zip(values, names):
        if isinstance(value, pd.Series):
            if index is None:
                index, first = value.index, name
            elif not value.index.equals(index):
                raise ValueError(
                    f"{name} and {first} have different indexes; the formulas take the bars in "
                    f"order and align nothing: reindex one to the other first"
                )
    return index


def _on_index(result, index, name):
    """`result` as a Series named `name` on `index`, or as it is when `index` is None."""
    if index is None:
        return result
    return sys.modules["pandas"].Series(result, index=index, name=name, copy=False)


def _is_frame(value):
    pd = sys.modules.get("pandas")
    return pd is not None and isinstance(value, pd.DataFrame)


def _bar_inputs(call, high, low, close):
    """What a formula on bars runs on: (high, low, close, index of the result
    or None), from a chart frame given as `high` (checked as vertices checks
    it, its close column optional) or from the series themselves."""
    if _is_frame(high):
        if low is not None or close is not None:
            raise TypeError(f"{call}() takes a chart DataFrame alone, or its high, low and close")
        bars = _chart_bars(high)
        return bars.high, bars.low, bars.closes(), high.index
    if low is None:
        raise TypeError(f"{call}() needs low, or a chart DataFrame as its one argument")
    return high, low, close, _index_of((high, low, close), ("high", "low", "close"))


def stroke_vertices(high, low=None, close=None):
    """Formula 1: the stroke vertices of bars with highs `high` and lows `low`.

    Returns a new float32 array with one value per bar: the price of each
    stroke vertex at its bar (a top's high or a bottom's low, of the bars
    merged where it stands), the first close at bar 0, and 0 elsewhere. Tops
    and bottoms alternate. Only the first value of `close` is read; without
    `close` the first close is 0, so bar 0 holds 0.

    `high`, `low` and `close` are 1-D array-likes of equal length, converted
    to float32 by rounding to nearest. Every bar of the result is written, so
    it equals the terminal's output whatever the terminal's output series held.
    A chart DataFrame may be given instead, as the one argument: it is checked
    as vertices(chart) checks it, and its close column is optional.

    Returns a Series named "stroke_vertices" on the index of the chart or of
    the Series among the inputs, if any.

    Raises ValueError for input that is not 1-D, of unequal lengths, not
    numeric or Series on different indexes, and MemoryError when the result
    cannot be allocated; the formula itself needs no working memory. An empty
    input gives an empty result.
    """
    if type(high) is np.ndarray and type(low) is np.ndarray and type(close) is np.ndarray:
        return _core.stroke_vertices(high, low, close)  # the common case, at the least cost
    high, low, close, index = _bar_inputs("stroke_vertices", high, low, close)
    return _on_index(_core.stroke_vertices(high, low, close), index, "stroke_vertices")


def vertex_line(vertices):
    """Formula 2: straight lines through the vertices of the vertex series `vertices`.

    Returns a new float32 array that starts as zeros; the formula writes it
    from the first vertex through the last, each bar between two vertices
    interpolated in 32-bit arithmetic, and leaves the bars outside at 0. So
    the result equals the terminal's output where the terminal's output series
    starts as zeros (the terminal's formula leaves the bars outside the
    vertices as they were).

    `vertices` is a 1-D array-like, converted to float32 by rounding to
    nearest; usually the result of stroke_vertices. A Series gives a Series
    named "vertex_line" on its index. Raises ValueError for input that is not
    1-D or not numeric. An empty input gives an empty result.
    """
    if type(vertices) is np.ndarray:
        return _core.vertex_line(vertices)
    index = _index_of((vertices,), ("vertices",))
    return _on_index(_core.vertex_line(vertices), index, "vertex_line")


def segment_line(vertices):
    """Formula 3: the segment line of the stroke-vertex series `vertices`.

    Returns a new float32 array: the segment vertices found among the strokes
    of `vertices`, joined by straight lines, and 0 before the first and after
    the last segment vertex. Every bar of the result is written, so it equals
    the terminal's output whatever the terminal's output series held.

    `vertices` is a 1-D array-like, converted to float32 by rounding to
    nearest; it is meant to be the result of stroke_vertices. A Series gives
    a Series named "segment_line" on its index. Raises ValueError for input
    that is not 1-D or not numeric, and MemoryError when the result cannot be
    allocated; the formula itself needs no working memory. An empty input
    gives an empty result.
    """
    if type(vertices) is np.ndarray:
        return _core.segment_line(vertices)
    index = _index_of((vertices,), ("vertices",))
    return _on_index(_core.segment_line(vertices), index, "segment_line")


# The categories of every kind column (vertices, events, known kinds, scan):
# the words of the tool's outputs, from the extension.
_KINDS = list(_core.KINDS)


def _kinds_series(codes, index, name):
    """Formula 5's or 6's codes (1 top, 2 bottom, 0 none) as a categorical
    Series named `name` on `index` (a RangeIndex when None), NaN for none."""
    import pandas as pd

    categorical = pd.Categorical.from_codes(codes.astype(np.int8) - 1, categories=_KINDS)
    return pd.Series(categorical, index=pd.RangeIndex(len(codes)) if index is None else index, name=name)


def known_stroke_kinds(high, low=None, close=None):
    """Formula 5: the kind of the last stroke vertex known at each bar.

    Returns a categorical Series named "stroke" with one value per bar t:
    "top" when the last stroke vertex of the chart cut after bar t (bars 0 to
    t only) is a top, "bottom" when it is a bottom, NaN when that chart has no
    stroke vertex yet. So the value at t depends on bars 0 to t only and never
    changes when later bars come: a condition on it at bar t is one that could
    have been acted on at bar t. It changes at the bar where a new top or
    bottom becomes known (the bar after the vertex's own); a last vertex that
    moves to a farther one of its kind leaves it as it is. `close` is not read
    and may be left out. The terminal's values (1 top, 2 bottom, 0 none) are
    series.cat.codes + 1.

    Takes its arguments as stroke_vertices does (a chart DataFrame too); the
    Series is on the index of the chart or of the Series among the inputs,
    else on a RangeIndex. Raises as stroke_vertices does.
    """
    high, low, close, index = _bar_inputs("known_stroke_kinds", high, low, close)
    return _kinds_series(_core.known_stroke_kinds(high, low, close), index, "stroke")


def known_segment_kinds(high, low=None, close=None):
    """Formula 6: the kind of the last segment vertex known at each bar.

    As known_stroke_kinds, a categorical Series named "segment", for the
    segment vertices of the chart cut after each bar (formula 3 over that
    chart's stroke vertices, bar 0 holding the first close, the only value of
    `close` that is read; without `close` the first close is 0, which bar 0
    then does not hold as a vertex). It can change back to NaN or to the
    other kind when the last segment vertex is withdrawn.

    Takes its arguments, returns a Series and raises as known_stroke_kinds does.
    """
    high, low, close, index = _bar_inputs("known_segment_kinds", high, low, close)
    return _kinds_series(_core.known_segment_kinds(high, low, close), index, "segment")


def _chart_column(chart, name, required=True):
    """The column of `chart` named `name` in any case, with its label; None
    when there is none and it is not required."""
    labels = [label for label in chart.columns if isinstance(label, str) and label.lower() == name]
    if not labels:
        if not required:
            return None, None
        raise ValueError(f"chart has no {name} column (its columns: {list(chart.columns)})")
    if len(labels) > 1:
        raise ValueError(f"chart has more than one {name} column: {labels}")
    return chart[labels[0]], labels[0]


class ChartWarning(UserWarning):
    """Something in a chart given to a call that the formulas take as it is:
    bars whose high or low is NaN."""


def _warning_level():
    """The stacklevel of a warning issued where this is called that names the
    first caller outside the package."""
    frame, level = sys._getframe(1), 1
    while frame is not None and frame.f_globals.get("__name__", "").split(".")[0] == __name__:
        frame, level = frame.f_back, level + 1
    return level


# Column names that hold a chart's times when its index only numbers its
# bars (the reader's header words among them).
_TIME_COLUMNS = ("time", "date", "datetime", "timestamp", "日期", "时间")


def _chart_times(chart):
    """The times of a chart's bars: its index, or, where the index only
    numbers the bars (integers, such as pd.read_csv's RangeIndex), the one
    date or time column that holds timestamps. ValueError for a MultiIndex,
    and for such an index beside date or time columns that hold no
    timestamps, naming the column to set as the index."""
    import pandas as pd

    index = chart.index
    if isinstance(index, pd.MultiIndex):
        levels = ", ".join(repr(name) for name in index.names)
        raise ValueError(
            f"the chart's index is a MultiIndex (levels {levels}); the calls take one chart, one "
            f"bar a row, indexed by time: select one first (chart.xs(key)) or drop the other "
            f"levels (chart.droplevel(level))"
        )
    if not pd.api.types.is_integer_dtype(index.dtype):
        return index
    found = [(label, dtype) for label, dtype in chart.dtypes.items()
             if pd.api.types.is_datetime64_any_dtype(dtype)
             or (isinstance(label, str) and label.strip().lower() in _TIME_COLUMNS)]
    if not found:
        return index
    if len(found) == 1 and pd.api.types.is_datetime64_any_dtype(found[0][1]):
        label = found[0][0]
        return pd.DatetimeIndex(chart[label], name=label)
    labels = [label for label, _ in found]
    first = labels[0]
    hint = (f"chart.set_index(pd.to_datetime(chart[{first!r}]))" if len(labels) == 1 else
            f"chart.set_index(pd.to_datetime(chart[{labels[0]!r}].astype(str) + ' ' + "
            f"chart[{labels[1]!r}].astype(str)))")
    raise ValueError(
        f"the chart's index only numbers its bars ({type(index).__name__}) and its "
        f"{'column' if len(labels) == 1 else 'columns'} {', '.join(map(repr, labels))} "
        f"{'holds' if len(labels) == 1 else 'hold'} no timestamps: set the times as the index "
        f"first, {hint} (pd.read_csv(path, index_col={first!r}, parse_dates=True) reads them so)"
    )


def _check_time_order(index):
    """ValueError unless `index` increases from bar to bar, naming the first
    bar that does not come after the one before it where that can be told."""
    if index.is_monotonic_increasing and index.is_unique:
        return
    where = ""
    try:
        values = index.to_numpy()
        later = values[1:] > values[:-1]
        if not later.all():
            bar = int(np.argmin(later)) + 1
            where = f": bar {bar} ({index[bar]}) does not come after bar {bar - 1} ({index[bar - 1]})"
    except TypeError:  # values that do not compare
        pass
    raise ValueError("the chart must be in time order, oldest first" + where)


_FLOAT32_MAX = float(np.finfo(np.float32).max)


def _price_series(column, label, times):
    """A price column as contiguous float32, refusing values that are finite
    but beyond float32's range (they would become infinities), as the tool
    refuses them."""
    name = f"chart[{label!r}]"
    array = _as_array(column, name)
    with np.errstate(over="ignore"):
        prices = _float32(array)
    if array.dtype.kind == "f" and array.dtype.itemsize > 4:
        beyond = np.isinf(prices) & np.isfinite(array)
        if beyond.any():
            bar = int(np.argmax(beyond))
            raise ValueError(
                f"{name} holds {array[bar]!r} at bar {bar} ({times[bar]}), beyond the largest "
                f"price the formulas take, float32's {_FLOAT32_MAX:.8g}"
            )
    return prices


class _ChartBars:
    """A chart's bars as the formulas take them: high, low and close (its
    first value, or 0 without a close column) as float32, the high and low
    columns themselves, and the bars' times."""

    def __init__(self, high, low, close, high_column, low_column, times):
        self.high, self.low, self.close = high, low, close
        self.high_column, self.low_column, self.times = high_column, low_column, times

    def closes(self):
        """A close series of the chart's length for the calls that take one:
        its first close at every bar, without a copy."""
        return np.broadcast_to(self.close, self.high.shape)


def _chart_bars(chart):
    """The bars of a chart after the checks of a chart: a DataFrame whose times
    are in order, whose highs are not below their lows and whose prices lie in
    float32's range. Warns with ChartWarning when bars have a NaN high or low."""
    import pandas as pd

    if not isinstance(chart, pd.DataFrame):
        raise TypeError(f"chart must be a pandas DataFrame, not {type(chart).__name__}")
    times = _chart_times(chart)
    (high_column, high_label), (low_column, low_label) = (
        _chart_column(chart, name) for name in ("high", "low"))
    close_column, close_label = _chart_column(chart, "close", required=False)
    high = _price_series(high_column, high_label, times)
    low = _price_series(low_column, low_label, times)
    close = _NO_CLOSE if close_column is None else _price_series(close_column.iloc[:1], close_label, times)
    _check_time_order(times)
    below = high < low
    if below.any():
        bar = int(np.argmax(below))
        raise ValueError(
            f"chart[{high_label!r}] is below chart[{low_label!r}] at bar {bar} ({times[bar]}): "
            f"{high[bar]!s} < {low[bar]!s}; are the two columns swapped?"
        )
    missing = int(np.count_nonzero(np.isnan(high) | np.isnan(low)))
    if missing:
        warnings.warn(
            f"{missing} of {len(high)} bars have a NaN high or low; the formulas take each as a "
            f"merged bar of its own, which can change the strokes (chart.dropna() leaves them out)",
            ChartWarning,
            stacklevel=_warning_level(),
        )
    return _ChartBars(high, low, close, high_column, low_column, times)


# The categories of vertices(chart)'s and events(chart)'s level column.
_LEVELS = ["stroke", "segment"]


def _own_prices(bars, tops, price_bars):
    """The chart's own high at each price bar of a top and its low at each of
    a bottom, in the columns' dtype (numpy's common one when they differ)."""
    high, low = bars.high_column, bars.low_column
    if high.dtype == low.dtype:
        prices = high.array.take(price_bars)
        bottoms = ~tops
        prices[bottoms] = low.array.take(price_bars[bottoms])
        return prices
    return np.where(tops, high.to_numpy()[price_bars], low.to_numpy()[price_bars])


def vertices(chart):
    """The stroke vertices and segment vertices of a chart, one row per vertex.

    `chart` is a pandas DataFrame with high and low columns and a close
    column (names in any case; only its first close is read, and without one
    the first close is 0), one row per bar in time order, oldest first; the
    column values are converted to float32 as in stroke_vertices.

    Returns a DataFrame with the columns
        level  "stroke" or "segment" (categorical)
        bar    the bar's position in the chart, from 0
        time   the bar's time (the chart's index value at that bar)
        kind   "top" or "bottom" (categorical)
        price  the vertex's price: the chart's own high (a top) or low (a
               bottom) at price_bar, in the column's dtype, so that it
               equals the chart's value there exactly
        price_bar   the bar the price came from: the bar of the vertex's
                    merged run whose high (a top) or low (a bottom) the run
                    took, at or before `bar` (a segment vertex has its stroke
                    vertex's)
        price_time  the time of price_bar
        price32     the price as the formulas compared it, float32, as
                    formula 1 writes it and the terminal shows it
    First every stroke vertex (formula 1) in bar order, then every segment
    vertex (found by formula 3 among those strokes) in bar order. Bar 0,
    which holds the first close in formula 1's output, is not a vertex.

    Raises TypeError when `chart` is not a DataFrame; ValueError when a column
    is missing, appears twice or is not numeric, when the index is a
    MultiIndex or numbers the bars beside a date column of text, when the
    times are not in order, when a bar's high is below its low and for a
    price beyond float32's range; MemoryError when the table cannot be
    allocated. Warns with ChartWarning when bars have a NaN high or low.
    """
    import pandas as pd

    bars = _chart_bars(chart)
    strokes, segments = _core.vertices(bars.high, bars.low, bars.close)
    positions = np.concatenate([strokes[0], segments[0]])
    tops = np.concatenate([strokes[1], segments[1]])
    level = np.repeat(np.int8([0, 1]), [len(strokes[0]), len(segments[0])])
    price_bars = np.concatenate([strokes[3], segments[3]])
    return pd.DataFrame(
        {
            "level": pd.Categorical.from_codes(level, categories=_LEVELS),
            "bar": positions,
            "time": bars.times.take(positions),
            "kind": pd.Categorical.from_codes(np.where(tops, 0, 1).astype(np.int8), categories=_KINDS),
            "price": _own_prices(bars, tops, price_bars),
            "price_bar": price_bars,
            "price_time": bars.times.take(price_bars),
            "price32": np.concatenate([strokes[2], segments[2]]),
        }
    )


# The categories of events(chart)'s change column.
_CHANGES = ["added", "removed"]


def events(chart):
    """How the stroke and segment vertices known at each bar changed, bar by bar.

    The vertices "known at bar t" are those of the chart cut after bar t (bars
    0 to t only): what vertices(chart) gives for chart.iloc[:t + 1], bit for
    bit. `chart` is a DataFrame as vertices(chart) takes it, checked the same
    way. Returns a DataFrame with one row per change and the columns
        known_bar   the bar t at which the change was seen
        known_time  the time of known_bar
        level       "stroke" or "segment" (categorical)
        change      "added" or "removed" (categorical)
        bar, time, kind, price, price_bar, price_time, price32
                    the vertex added or removed, as vertices(chart) gives them
    in order of known_bar; within one bar strokes before segments, and within
    a level the removals, then the additions, each in bar order. A vertex
    that moves is removed and added at the same known bar. Applying the rows
    up to known_bar t to an empty list gives the vertices known at t; every
    vertex of vertices(chart) is one added and never removed.

    A stroke vertex becomes known at the bar after its own, and only the last
    stroke vertex known can still move; a segment vertex can also be
    withdrawn (removed with nothing added), and one can be added at a bar
    before one added earlier.

    Raises and warns as vertices(chart) does.
    """
    import pandas as pd

    bars = _chart_bars(chart)
    known, segments, added, positions, tops, prices, price_bars = _core.events(
        bars.high, bars.low, bars.close)
    return pd.DataFrame(
        {
            "known_bar": known,
            "known_time": bars.times.take(known),
            "level": pd.Categorical.from_codes(segments.astype(np.int8), categories=_LEVELS),
            "change": pd.Categorical.from_codes(np.where(added, 0, 1).astype(np.int8), categories=_CHANGES),
            "bar": positions,
            "time": bars.times.take(positions),
            "kind": pd.Categorical.from_codes(np.where(tops, 0, 1).astype(np.int8), categories=_KINDS),
            "price": _own_prices(bars, tops, price_bars),
            "price_bar": price_bars,
            "price_time": bars.times.take(price_bars),
            "price32": prices,
        }
    )


def known_kinds(chart):
    """Formulas 5 and 6 of a chart: the kind of the last stroke and segment
    vertex known at each bar, as a DataFrame on the chart's index.

    The columns "stroke" and "segment" are the categorical Series that
    known_stroke_kinds(chart) and known_segment_kinds(chart) give: "top",
    "bottom", or NaN while none is known. So
    chart.join(known_kinds(chart)) holds what a screen could act on at each
    bar. `chart` is a DataFrame as vertices(chart) takes it, checked the same
    way; raises and warns as vertices(chart) does.
    """
    import pandas as pd

    bars = _chart_bars(chart)
    return pd.DataFrame(
        {
            "stroke": _kinds_series(_core.known_stroke_kinds(bars.high, bars.low, bars.closes()),
                                    chart.index, "stroke"),
            "segment": _kinds_series(_core.known_segment_kinds(bars.high, bars.low, bars.closes()),
                                     chart.index, "segment"),
        },
        index=chart.index,
    )


# ---- Zones -----------------------------------------------------------------------

# The categories of the zones' exit column and of known_zones' place column:
# the words of the tool's outputs, from the extension.
_EXITS = list(_core.ZONE_EXITS)
_PLACES = list(_core.ZONE_PLACES)


def _zone_level(level, allowed):
    """`level` checked against the words `allowed`."""
    if not isinstance(level, str) or level not in allowed:
        raise ValueError(f"level must be one of {', '.join(map(repr, allowed))}, not {level!r}")
    return level


def _spread(values, picks):
    """values[picks], missing where a pick is -1: NaN or NaT in a numpy dtype
    that holds one, <NA> in pandas' nullable twin of an integer dtype (Int64
    for int64, ...), the dtype's own missing value in a pandas dtype."""
    import pandas as pd

    if isinstance(values, pd.Index):
        values = values.array
    # pandas' wrapping of a numpy array (PandasArray, named NumpyExtensionArray from pandas 2.1)
    wrapped = getattr(pd.arrays, "NumpyExtensionArray", None) or pd.arrays.PandasArray
    if isinstance(values, wrapped) or (not isinstance(values, np.ndarray) and isinstance(values.dtype, np.dtype)):
        values = values.to_numpy()
    missing = picks < 0
    if not missing.any():
        return values[picks] if isinstance(values, np.ndarray) else values.take(picks)
    if isinstance(values, np.ndarray):
        if values.dtype.kind in "fc":
            out = np.full(len(picks), np.nan, dtype=values.dtype)
        elif values.dtype.kind in "mM":
            out = np.full(len(picks), "NaT", dtype=values.dtype)
        else:
            values = pd.array(values)  # integers, which hold no NaN
    if isinstance(values, np.ndarray):
        out[~missing] = values[picks[~missing]]
        return out
    out = pd.array([None] * len(picks), dtype=values.dtype)
    out[~missing] = values.take(picks[~missing])
    return out


# The figures of a zone, in the rows of the extension's prices.
_ZONE_FIGURES = ("top", "bottom", "high", "low")


def zones(chart, level="all"):
    """The zones of a chart's strokes and segments, one row per zone, as the
    command-line tool's `zones` command lists them.

    A zone is the price range that three consecutive moves of one level share
    (the lowest of their highs, its top, strictly above the highest of their
    lows, its bottom), which the price keeps returning to: it takes each next
    move that reaches strictly inside it, and ends at the first that does not
    (it lies wholly at or above the top: exit "up"; at or below the bottom:
    "down"), the move before that one having left it. A zone that still
    takes the chart's last move is "open". The moves of the strokes run
    between consecutive stroke vertices (not from bar 0's first close), those
    of the segments between consecutive segment vertices.

    `chart` is a DataFrame as vertices(chart) takes it, checked the same way;
    `level` is "strokes", "segments" or "all" (the tool's --level).

    Returns a DataFrame with the columns
        level       "stroke" or "segment" (categorical)
        first_bar, first_time
                    where its first move starts, and that bar's time
        last_bar, last_time
                    where its last own move ends
        top, bottom the range its three opening moves share
        high, low   the highest high and the lowest low of its own moves
        moves       how many moves are its own, 3 or more
        exit        "open", "up" or "down" (categorical)
        top32, bottom32, high32, low32
                    the same four prices as the formulas compared them,
                    float32, as the tool prints them
    the stroke zones first, then the segment zones, each in bar order. Each
    of top, bottom, high and low is the price of one vertex of the zone's
    moves, and is the chart's own high (a top vertex) or low (a bottom
    vertex) at that vertex's price bar, in the column's dtype, as
    vertices(chart) gives it; which vertex follows from the moves (where two
    vertices there share the figure's float32, the earlier).

    These are the zones of the whole history: the open one can change as
    bars come in, and an earlier one can too. What each bar knew is
    known_zones(chart).

    Raises ValueError for a bad level, and raises and warns as
    vertices(chart) does.
    """
    import pandas as pd

    _zone_level(level, ("strokes", "segments", "all"))
    bars = _chart_bars(chart)
    segment, first, last, moves, exits, prices, price_bars, tops = _core.zones(
        bars.high, bars.low, bars.close, _core.ZONE_LEVELS[level])
    data = {
        "level": pd.Categorical.from_codes(segment.astype(np.int8), categories=_LEVELS),
        "first_bar": first,
        "first_time": bars.times.take(first),
        "last_bar": last,
        "last_time": bars.times.take(last),
    }
    for row, name in enumerate(_ZONE_FIGURES):
        data[name] = _own_prices(bars, tops[row], price_bars[row])
    data["moves"] = moves
    data["exit"] = pd.Categorical.from_codes(exits, categories=_EXITS)
    for row, name in enumerate(_ZONE_FIGURES):
        data[f"{name}32"] = prices[row]
    return pd.DataFrame(data)


def known_zones(chart, level="strokes"):
    """The last zone of one level known at each bar, and where the bar's close
    stands against it, as a DataFrame on the chart's index: formula 12
    (strokes) or 13 (segments) with the zone it compares with.

    The zone known at bar t is the last zone of the chart cut after bar t
    (bars 0 to t only): what zones(chart.iloc[:t + 1]) ends with for the
    level, bit for bit. So the row at t depends on bars 0 to t only and never
    changes when later bars come: a condition on it at bar t could have been
    acted on at bar t.

    `chart` is a DataFrame as vertices(chart) takes it, checked the same way,
    and it needs its close column (each bar's close is placed); `level` is
    "strokes" or "segments".

    Returns a DataFrame on the chart's index with the columns
        top, bottom     the zone's, the chart's own values as zones(chart)
                        gives them (the vertices of the chart cut after t)
        first_time      the time of its first bar
        exit            "open", "up" or "down" (categorical): as the chart
                        cut after t has it
        place           the bar's close against it: "above" its top,
                        "inside" (bottom <= close <= top) or "below" its
                        bottom (categorical), compared in float32 as the
                        formula compares, as the tool's scan writes it;
                        missing for a NaN close
        top32, bottom32 top and bottom as the formulas compared them (float32)
    each missing (NaN, NaT, or <NA> for integer and nullable price dtypes)
    at the bars before the first zone of the level is known, and wherever
    none is. The row at the chart's last bar is the scan's zone columns.

    Raises ValueError for a bad level or a chart without a close column, and
    raises and warns as vertices(chart) does.
    """
    import pandas as pd

    _zone_level(level, ("strokes", "segments"))
    bars = _chart_bars(chart)
    close_column, close_label = _chart_column(chart, "close")
    close = _price_series(close_column, close_label, bars.times)
    known_bars, given, first, exits, prices, price_bars, tops, places = _core.known_zones(
        bars.high, bars.low, close, level == "segments")
    # The record that holds at each bar; before the first, -1 takes the
    # entry appended for none.
    record = np.searchsorted(known_bars, np.arange(len(bars.high)), side="right") - 1
    given, first, exits = np.append(given, False), np.append(first, -1), np.append(exits, -1)
    has = given[record]
    knowing = np.flatnonzero(given)
    among = np.full(len(given), -1)
    among[knowing] = np.arange(len(knowing))
    picks = among[record]  # each bar's place among the records that know a zone
    data = {}
    for row, name in enumerate(_ZONE_FIGURES[:2]):
        data[name] = _spread(_own_prices(bars, tops[row][knowing], price_bars[row][knowing]), picks)
    data["first_time"] = _spread(bars.times, np.where(has, first[record], -1))
    data["exit"] = pd.Categorical.from_codes(np.where(has, exits[record], -1).astype(np.int8),
                                             categories=_EXITS)
    data["place"] = pd.Categorical.from_codes(places.astype(np.int8) - 1, categories=_PLACES)
    for row, name in enumerate(_ZONE_FIGURES[:2]):
        data[f"{name}32"] = _spread(prices[row][knowing], picks)
    return pd.DataFrame(data, index=chart.index)


def lines(chart):
    """The lines and vertices of a chart as the terminal draws them, on its index.

    `chart` is a DataFrame as vertices(chart) takes it, checked the same way.
    Returns a DataFrame on `chart.index` with float32 columns
        stroke          the stroke line (formula 2 over formula 1)
        segment         the segment line (formula 3 over formula 1)
        stroke_vertex   the price of each stroke vertex at its bar
        segment_vertex  the price of each segment vertex at its bar
    and NaN wherever there is no line or vertex: a line only where the
    formula's output is above 0, as the terminal draws it (the stroke line
    starts at bar 0, from the first close that formula 1 puts there), a vertex
    only at the bars that vertices(chart) lists (bar 0 is none).
    So chart.join(lines(chart)).plot() draws the close with both lines.

    Raises and warns as vertices(chart) does.
    """
    import pandas as pd

    bars = _chart_bars(chart)
    count = len(bars.high)
    strokes = _core.stroke_vertices(bars.high, bars.low, bars.closes())
    stroke, segment = _core.vertex_line(strokes), _core.segment_line(strokes)
    for line in (stroke, segment):
        line[~(line > 0)] = np.nan
    marks = []
    for positions, _, prices, _ in _core.vertices(bars.high, bars.low, bars.close):
        mark = np.full(count, np.nan, dtype=np.float32)
        mark[positions] = prices
        marks.append(mark)
    return pd.DataFrame(
        {"stroke": stroke, "segment": segment, "stroke_vertex": marks[0], "segment_vertex": marks[1]},
        index=chart.index,
    )


# ---- Bars of a frame for the reader's periods and the pictures ---------------

_MINUTE_NS = 60_000_000_000
_DAY_NS = 1440 * _MINUTE_NS
# The periods whose bars have a time of day.
_INTRADAY = frozenset(_core.INTRADAY_PERIODS)


class _FrameBars:
    """A chart frame's bars as the reader's chart: `columns` for the
    extension, the times (`times`, naive, with `tz` apart), the source columns
    and their labels."""


def _text(value):
    """An attrs value as the bytes of a text: a str as os.fsencode gives a file
    name's (the symbol of a file whose name is not UTF-8 keeps its bytes)."""
    if isinstance(value, bytes):
        return value
    return str(value).encode("utf-8", "surrogateescape") if value is not None else b""


def _frame_bars(chart, call):
    """The bars of a chart frame with the checks of a chart and more: times
    that are timestamps on whole minutes from 1800 on, and finite prices
    (open, high, low and close), volumes and amounts where the frame has them."""
    import pandas as pd

    if not isinstance(chart, pd.DataFrame):
        raise TypeError(f"chart must be a pandas DataFrame, not {type(chart).__name__}")
    times = _chart_times(chart)
    if not isinstance(times, pd.DatetimeIndex):
        raise ValueError(
            f"{call} needs the bars' times: the chart's index holds {times.dtype}, not timestamps "
            f"(set a column of dates or times as the index)"
        )
    _check_time_order(times)
    tz, naive = times.tz, times.tz_localize(None) if times.tz is not None else times
    ns = naive.asi8
    off = np.flatnonzero(ns % _MINUTE_NS)
    if off.size:
        bar = int(off[0])
        raise ValueError(f"{call} takes bars timed by the minute: bar {bar} is at {times[bar]}")
    if ns.size and ns[0] < _core.FIRST_TIME:
        raise ValueError(f"{call} takes times from 1800-01-01 on: bar 0 is at {times[0]}")
    bars = _FrameBars()
    bars.times, bars.tz, bars.labels, bars.sources = naive, tz, {}, {}
    columns = {"time": np.ascontiguousarray(ns, dtype=np.int64)}
    for name, required in (("open", True), ("high", True), ("low", True), ("close", True),
                           ("volume", False), ("amount", False)):
        column, label = _chart_column(chart, name, required)
        if column is None:
            columns[name] = None
            continue
        if name in ("volume", "amount"):
            values = np.ascontiguousarray(_as_array(column, f"chart[{label!r}]"), dtype=np.float64)
        else:
            values = _price_series(column, label, times)
        bad = np.flatnonzero(~np.isfinite(values))
        if bad.size:
            bar = int(bad[0])
            raise ValueError(f"chart[{label!r}] is {values[bar]} at bar {bar} ({times[bar]}): {call} "
                             f"takes finite values (chart.dropna() leaves such bars out)")
        columns[name], bars.labels[name], bars.sources[name] = values, label, column
    below = columns["high"] < columns["low"]
    if below.any():
        bar = int(np.argmax(below))
        raise ValueError(f"chart[{bars.labels['high']!r}] is below chart[{bars.labels['low']!r}] at "
                         f"bar {bar} ({times[bar]}); are the two columns swapped?")
    if columns["volume"] is None:
        columns["volume"] = np.zeros(len(ns))
    attrs = chart.attrs
    daily = not (ns % _DAY_NS).any()
    period = attrs.get("period")
    if not (isinstance(period, str) and (period in PERIODS or period == "min")
            and (period in _INTRADAY) != daily):
        period = "day" if daily else "min"
    columns["period"] = period
    for key in ("symbol", "code", "name", "adjustment"):
        columns[key] = _text(attrs.get(key, ""))
    bars.columns, bars.name = columns, attrs.get("symbol") or "the chart"
    return bars


def _own_values(source, picks, reduce=None):
    """The values of a source column at `picks` (bar positions), or reduced
    over the runs starting at them, in the column's own dtype."""
    dtype = source.dtype
    values = source.to_numpy(dtype=getattr(dtype, "numpy_dtype", None))
    return values[picks] if reduce is None else reduce.reduceat(values, picks)


def to_period(chart, period):
    """The bars of `chart` built into bars of `period`, as the terminal builds them.

    `chart` is a DataFrame of bars indexed by their times (as read_chart
    gives it, or the user's own), with open, high, low and close columns and
    optionally volume and amount (names in any case); `period` is one of
    PERIODS. The bars are built by the command-line tool's reader, with its
    rules, so the result is the same as read_chart(path, period=period) for
    the same bars: the open of the first bar, the highest high, the lowest
    low, the close of the last, volumes and amounts summed;
      "day"                    from minute bars, the bars of one date
      "week"                   a Monday-to-Sunday week, dated by its last
                               trading day
      "month", "quarter", "year"
                               calendar ones, dated by their last trading day
                               (not from weeks)
      "1min", "5min", "15min", "30min", "60min"
                               from minute bars on a grid that divides the
                               period, over the sessions 09:30-11:30 and
                               13:00-15:00, each bar timed by its closing
                               minute (60-minute bars close at 10:30, 11:30,
                               14:00 and 15:00)
    The last, unfinished period is included. The chart's own period is
    attrs["period"] where it agrees with its bars, else "day" for bars timed at
    midnight and minute bars of unknown spacing for the others.

    Returns a DataFrame with those columns under the chart's own names and in
    their own dtypes (prices are values of the chart's bars; volume and amount
    the sums), indexed by the built bars' times (in the index's time zone, if
    it has one), with the chart's attrs and "period" set. Other columns are
    left out.

    Raises ValueError when the period cannot be built from these bars (naming
    why, as the reader does), for a bad period, times that are not timestamps
    on whole minutes from 1800 on, prices that are not finite, and the checks
    of vertices(chart); TypeError when `chart` is not a DataFrame.
    """
    import pandas as pd

    word = _period_word(period)
    if not word:
        raise ValueError(f"period must be one of {', '.join(PERIODS)}, not None")
    bars = _frame_bars(chart, "to_period")
    built = _core.build_period(bars.columns, word, _text(bars.name))
    if built["error"] is not None:
        raise ValueError(built["error"])
    # Each built bar is made of the chart's bars up to its time: by day for
    # the calendar periods (a day's minute bars come after its date's midnight),
    # by the minute for the minute ones.
    unit = _MINUTE_NS if word in _INTRADAY else _DAY_NS
    source = np.floor_divide(bars.columns["time"], unit)
    starts = np.searchsorted(np.searchsorted(np.floor_divide(built["time"], unit), source),
                             np.arange(len(built["time"])))
    ends = np.append(starts[1:], len(source)) - 1
    data = {}
    for column, picks, reduce in (("open", starts, None), ("high", starts, np.maximum),
                                  ("low", starts, np.minimum), ("close", ends, None)):
        data[bars.labels[column]] = _own_values(bars.sources[column], picks, reduce)
    for column in ("volume", "amount"):
        if column in bars.labels:
            values, dtype = built[column], bars.sources[column].dtype
            data[bars.labels[column]] = values.astype(dtype) if dtype.kind in "iu" else values
    index = pd.DatetimeIndex(built["time"].view("datetime64[ns]"), name=bars.times.name or "time")
    if bars.tz is not None:
        index = index.tz_localize(bars.tz)
    result = pd.DataFrame(data, index=index)
    result.attrs.update(chart.attrs)
    result.attrs["period"] = word
    return result


# ---- Pictures ------------------------------------------------------------------

_THEMES = ("dark", "light")


class ChartPicture:
    """A chart drawn as the command-line tool's `chart` command draws it.

    In Jupyter it shows itself as the tool's interactive page (zoom with the
    wheel or the up and down keys, pan by dragging or with the left and right
    keys, a crosshair with the bar's prices), inline in the notebook's output
    in a frame of its own, so that its script and names keep apart from the
    notebook's; the page loads nothing from anywhere.

    svg     the picture as a standalone SVG document (str), as
            `swingkit chart -o OUT.svg` writes it
    html    the interactive page (str), as `swingkit chart -o OUT.html` writes it
    save(path)
            writes the picture (a name ending in .svg) or the page (.html)
    """

    def __init__(self, svg, page, width, height):
        self.svg, self.html = svg, page
        self._width, self._height = width, height

    def _repr_html_(self):
        # The page's controls take a line below the picture.
        return (f'<iframe srcdoc="{html.escape(self.html, quote=True)}" width="{self._width}" '
                f'height="{self._height + 32}" sandbox="allow-scripts" title="swingkit chart" '
                f'style="border: 0; max-width: 100%"></iframe>')

    def save(self, path):
        """Writes the picture to `path` (str, bytes or os.PathLike): the SVG
        for a name ending in .svg, the page for .html or .htm (any case).
        The file is written whole or not at all: into a temporary file beside
        it, renamed over it once complete. Raises ValueError for another
        name and OSError when it cannot be written."""
        file_name = _file_name(path)
        extension = os.path.splitext(file_name)[1].lower()
        if extension == b".svg":
            text = self.svg
        elif extension in (b".html", b".htm"):
            text = self.html
        else:
            raise ValueError(f"{os.fsdecode(file_name)}: the name must end in .svg or .html")
        folder, base = os.path.split(file_name)
        temporary = os.path.join(folder, b"." + base + b".%d.tmp" % os.getpid())
        try:
            with open(temporary, "wb") as file:
                file.write(text.encode("utf-8"))
            os.replace(temporary, file_name)
        except BaseException:
            try:
                os.unlink(temporary)
            except OSError:
                pass
            raise


def chart(chart, last=250, first=None, width=1200, height=700, log=False, theme="dark",
          price_scale=None):
    """The chart drawn with its lines, as the command-line tool's `chart` draws it.

    `chart` is a DataFrame of bars indexed by their times, with open, high,
    low and close columns and optionally volume (names in any case), as
    to_period takes it; attrs give the title its symbol, name, period and
    adjustment (read_chart sets them). The candles go by trading-day index, up
    bars red and hollow, down bars green and solid, with the volume below; the
    stroke and segment lines are computed on the whole chart, so they enter
    the window where they should, and every vertex is marked.

    `last` draws the last N bars (None: every bar), or with `first` the N bars
    from bar `first` (0 is the first bar; `last` None: all from there).
    `width` and `height` are the picture's pixels (320 to 20000 by 240 to
    20000), `log` a logarithmic price axis, `theme` "dark" or "light",
    `price_scale` the scale the prices' decimals follow (100: two, 1000:
    three; None: the market table's for the symbol, else hundredths).

    Returns a ChartPicture: shown in Jupyter as the interactive page, its
    `.svg` the picture, `.html` the page, `.save(path)` either to a file.

    Raises ValueError for bad options, a chart without bars and what
    to_period refuses; TypeError when `chart` is not a DataFrame.
    """
    low_width, high_width, low_height, high_height = _core.PICTURE_SIZES
    for name, value, low, high in (("width", width, low_width, high_width),
                                   ("height", height, low_height, high_height)):
        if not _whole(value) or not low <= value <= high:
            raise ValueError(f"{name} must be a whole number from {low} to {high}, not {value!r}")
    if last is not None and (not _whole(last) or not 1 <= last <= _MAX_BARS):
        raise ValueError(f"last must be a whole number of bars from 1, or None, not {last!r}")
    if first is not None and (not _whole(first) or first < 0):
        raise ValueError(f"first must be a bar from 0, or None, not {first!r}")
    if not isinstance(log, (bool, np.bool_)):
        raise ValueError(f"log must be True or False, not {log!r}")
    if theme not in _THEMES:
        raise ValueError(f"theme must be one of {', '.join(_THEMES)}, not {theme!r}")
    scale = _price_scale(price_scale, "price_scale", "the decimals of the market table")
    bars = _frame_bars(chart, "chart")
    count = len(bars.times)
    if count == 0:
        raise ValueError("the chart has no bars to draw")
    if first is not None and first >= count:
        raise ValueError(f"first is {first}, past the chart's last bar, {count - 1}")
    if last is None:
        last = 0 if first is not None else count
    svg, page = _core.draw(bars.columns, int(width), int(height), int(last),
                           -1 if first is None else int(first), bool(log), theme, scale)
    return ChartPicture(svg, page, int(width), int(height))


# ---- Chart files ---------------------------------------------------------------


class ChartFileError(ValueError):
    """A chart file that cannot be read for what it holds; the message names
    the file, the record or line where it applies, and the fault. A file that
    is missing, a folder or not readable raises FileNotFoundError,
    IsADirectoryError or PermissionError instead, with the same message."""


class ChartFileWarning(UserWarning):
    """Something in a chart file that is read anyway: an open or close outside
    its bar's low and high, or a partial record at the end (the terminal
    writes its files while it downloads); or in a list of names, codes that
    name no chart for want of their market."""


class ScanWarning(UserWarning):
    """A scan in which files failed: attrs["failed"] names each with its reason."""


def _in_python_words(message, scales):
    """A message of the command-line tool's reader, with its options named as
    the Python call's arguments (`scales`: what --price-scale or
    --price-scale-for become)."""
    return message.replace("--price-scale or --price-scale-for", scales)


def _period_word(period):
    """The reader's word for `period` ("" for the file's own period)."""
    if period is None:
        return ""
    if not isinstance(period, str) or period not in PERIODS:
        raise ValueError(f"period must be one of {', '.join(PERIODS)} or None, not {period!r}")
    return period


def _file_name(path):
    """The bytes of a file name, refusing one that holds a NUL character."""
    file_name = os.fsencode(path)
    if b"\0" in file_name:
        raise ValueError(f"the file name {os.fsdecode(file_name)!r} holds a NUL character")
    return file_name


def _whole(value):
    return not isinstance(value, (bool, np.bool_)) and isinstance(value, (int, np.integer))


def _price_scale(value, name, none):
    """A price scale argument as the reader's number (0 for None)."""
    if value is None:
        return 0
    if not _whole(value):
        raise ValueError(f"{name} must be a whole number, not {value!r}")
    if not 1 <= value <= _core.MAX_PRICE_SCALE:
        raise ValueError(f"{name} must be 1 to {_core.MAX_PRICE_SCALE}, not {value}; None takes {none}")
    return int(value)


def _open_error(file_name):
    """The errno with which `file_name` cannot be opened for reading, EISDIR
    for a folder, or 0 when it opens: what tells a missing, unreadable or
    wrong kind of file from one whose content the reader refused."""
    try:
        if stat.S_ISDIR(os.stat(file_name).st_mode):
            return errno.EISDIR
        os.close(os.open(file_name, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0)))
    except OSError as error:
        return error.errno or 0
    return 0


def _name_list(names):
    """The list of codes and names at the file name `names` (None: none),
    read as the tool's --names reads it. Raises FileNotFoundError,
    IsADirectoryError or PermissionError for a file that cannot be opened
    and ValueError for one that is not such a list, with the reader's
    message naming the file and the line; warns with ChartFileWarning."""
    if names is None:
        return None
    file_name = _file_name(names)
    found = _core.read_names(file_name)
    for message in found["warnings"]:
        warnings.warn(message, ChartFileWarning, stacklevel=_warning_level())
    if found["error"] is not None:
        code = _open_error(file_name)
        if code:
            raise OSError(code, found["error"])
        raise ValueError(found["error"])
    return found["list"]


def read_chart(path, price_scale=None, period=None, names=None):
    """Reads a chart file into a DataFrame indexed by time.

    `path` is a str, bytes or os.PathLike file name; any name that os.listdir
    gives works, also one that is not valid UTF-8.

    The format comes from the file's extension, in any case: the terminal's
    daily files (.day), its minute files (.lc1, .lc5, and the older .1, .5),
    its text exports (.txt, or the same layout as .csv), or CSV/TSV text with
    a header naming date (or datetime), open, high, low, close, volume and
    optionally amount. The reader is the command-line tool's, so every price
    is the float32 the terminal shows for the bar, and the times are its.

    Returns a DataFrame with the columns open, high, low, close (float32),
    volume (float64, whole numbers) and, where the file has it, amount
    (float64), indexed by "time": the day for daily bars, the bar's closing
    minute for minute bars. `attrs` holds the symbol (from the file name),
    the period ("day", "week", "month", "quarter", "year", "1min", "5min",
    "15min", "30min", "60min", or "min" for a CSV's minute bars of unknown
    spacing), and from a text export's title the code, the security's name
    and the adjustment ("none", "forward" or "backward"), each "" where the
    file states none.

    `period` builds the bars into bars of a coarser period, as to_period
    builds them (see there); None keeps the file's bars. A period that cannot
    be built from the file (5-minute bars from daily ones, say) raises
    ChartFileError naming the file and why.

    `price_scale` divides the integer prices of .day files instead of the
    scale of the market and code in the file name (hundredths for shares,
    thousandths for funds and bonds); give it, a whole number from 1 to
    1000000, for a code the table does not know.

    `names` is the file name of a list of codes and names, as the tool's
    --names takes it (the terminal's exported code table, or a CSV with code
    and name columns): a chart whose file names no security (a .day file,
    say) gets attrs["name"] from it; a name the file has stays.

    Raises FileNotFoundError, IsADirectoryError or PermissionError (as open()
    does, with the reader's message) for a file that is missing, a folder or
    not readable; ChartFileError (a ValueError) with the reader's message for
    a file whose content cannot be read, and for a bar after 2262-04-11 23:47
    (the last time a pandas timestamp holds; the reader takes dates to 2999),
    naming the file and the bar; ValueError for a bad price_scale or period or
    a name holding a NUL character, TypeError for a path that is not a file
    name. A names list that cannot be opened raises as a chart file does,
    one that is not such a list ValueError naming its file and line.
    Issues a ChartFileWarning for each warning of the reader.
    """
    import pandas as pd

    file_name = _file_name(path)
    scale = _price_scale(price_scale, "price_scale", "the scale from the file name")
    word = _period_word(period)
    columns = _core.read_chart(file_name, scale, word, _name_list(names))
    if columns["error"] is not None:
        message = _in_python_words(columns["error"], "price_scale=")
        code = _open_error(file_name) if columns["fault"] == "invalid" else 0
        if code:
            raise OSError(code, message)  # the subclass of the errno: FileNotFoundError, ...
        raise ChartFileError(message)
    for message in columns["warnings"]:
        warnings.warn(_in_python_words(message, "price_scale="), ChartFileWarning, stacklevel=2)
    index = pd.DatetimeIndex(columns["time"].view("datetime64[ns]"), name="time")
    data = {name: columns[name] for name in ("open", "high", "low", "close", "volume")}
    if "amount" in columns:
        data["amount"] = columns["amount"]
    chart = pd.DataFrame(data, index=index)
    for key in ("symbol", "code", "name", "period", "adjustment"):
        chart.attrs[key] = columns[key]
    return chart


def _symbol_scales(price_scale_for):
    """price_scale_for as the reader's (symbol bytes, scale) pairs."""
    if price_scale_for is None:
        return []
    if not hasattr(price_scale_for, "items"):
        raise ValueError(f"price_scale_for must be a dict of symbol to scale, such as "
                         f"{{'sh204001': 1000}}, not {price_scale_for!r}")
    pairs = []
    for symbol, scale in price_scale_for.items():
        if not isinstance(symbol, (str, bytes)) or not symbol:
            raise ValueError(f"price_scale_for's keys must be symbols (a file's name without its "
                             f"extension, such as 'sh204001'), not {symbol!r}")
        pairs.append((os.fsencode(symbol),
                      _price_scale(scale, f"price_scale_for[{symbol!r}]", "the table's scale")))
    return pairs


def scan(folder, period=None, jobs=None, price_scale=None, price_scale_for=None, strict=False,
         names=None):
    """The command-line tool's scan of a folder, as a DataFrame.

    Every chart file under `folder` (the terminal's vipdoc folder, say) is
    read and its strokes and segments computed, on `jobs` threads (None: one
    per core) with the GIL released, as `swingkit scan FOLDER` does. The
    arguments are the tool's options:
      period           --period: each chart's bars are built into this period
                       first, as read_chart builds them
      price_scale      --price-scale: the scale (100, 1000, ...) of the .day
                       files whose market and code the table does not know
      price_scale_for  --price-scale-for: a dict of symbol to scale, such as
                       {"sh204001": 1000}, for those files whatever the table
                       says (symbols in any case)
      strict           --strict: the files that are skipped otherwise fail
      names            --names: the file name of a list of codes and names
                       that names the charts whose files name none, as
                       read_chart takes it

    Returns one row per file read, in the order of the tool's CSV (by path),
    with its columns: file (the path from the folder, "/" between names),
    symbol, name, period and adjustment (str; name and adjustment None where
    the file states none), bars, last_time, the last stroke vertex
    (last_stroke_time, last_stroke_kind, last_stroke_price) and the bars since
    it (stroke_bars_since), the last segment vertex (last_segment_time,
    last_segment_kind, last_segment_price), and the bar at which the kind of
    the last known stroke and segment vertex last changed, with how many bars
    before the last bar that was (stroke_turn_time, stroke_turn_bars_ago,
    segment_turn_time, segment_turn_bars_ago), whether the row's last bar is
    the latest of its period in the scan and finishes its period (latest,
    last_complete: "yes" or "no"), and the last zone of each level, the one
    known on the last bar (stroke_zone_top, stroke_zone_bottom,
    stroke_zone_first_time, stroke_zone_exit, stroke_zone_place, and the same
    five for segment_), with where the last close stands against it. Times
    are timestamps (NaT where there is none), counts Int64 (<NA> where none),
    prices float32 (NaN where none), kinds categoricals of "top" and
    "bottom", exits of "open", "up" and "down", places of "above", "inside"
    and "below" (NaN where none).

    A file that cannot be read is no row: `attrs` holds what the tool writes
    on stderr, "skipped" and "failed" (each a dict of file to reason: a file
    the tool cannot interpret, such as a table that is not a chart, a daily
    file without a known price scale or bars the period cannot be built from,
    is skipped; one that cannot be read fails, as does a chart with a bar
    after 2262-04-11 23:47, which a pandas timestamp cannot hold), "notes"
    (folders listed once, links left out) and "warnings" (the reader's, each
    naming its file). When files failed, a ScanWarning says how many.

    Ctrl-C stops the scan within about a file per job and raises
    KeyboardInterrupt.

    Raises FileNotFoundError for a folder that does not exist,
    NotADirectoryError for a file, PermissionError for a folder that cannot
    be listed, and ValueError for bad arguments; a names list raises as
    read_chart's does.
    """
    import pandas as pd

    folder_name = _file_name(folder)
    shown = os.fsdecode(folder_name)
    try:
        is_folder = stat.S_ISDIR(os.stat(folder_name).st_mode)
    except FileNotFoundError:
        raise FileNotFoundError(errno.ENOENT, f"no such folder: {shown}") from None
    if not is_folder:
        raise NotADirectoryError(errno.ENOTDIR, f"not a folder: {shown}")
    try:
        os.scandir(folder_name).close()
    except OSError as error:
        raise OSError(error.errno, f"{shown}: cannot list the folder: {error.strerror}") from None
    if jobs is None:
        jobs = os.cpu_count() or 1
    elif not _whole(jobs) or not 1 <= jobs <= 512:
        raise ValueError(f"jobs must be a whole number from 1 to 512 or None, not {jobs!r}")
    unknown_scale = _price_scale(price_scale, "price_scale", "no scale for codes the table lacks")
    symbol_scales = _symbol_scales(price_scale_for)
    if not isinstance(strict, (bool, np.bool_)):
        raise ValueError(f"strict must be True or False, not {strict!r}")
    name_list = _name_list(names)
    found = _core.scan(folder_name, int(jobs), _period_word(period), unknown_scale, symbol_scales,
                       name_list)
    data = {}
    for name, kind, values, given in found["columns"]:
        if kind == "time":
            times = values.view("datetime64[ns]").copy()
            times[~given] = np.datetime64("NaT")
            data[name] = pd.DatetimeIndex(times)
        elif kind == "count":
            data[name] = pd.array(values, dtype="Int64")
            data[name][~given] = pd.NA
        elif kind == "kind":
            data[name] = pd.Categorical(values, categories=_KINDS)
        elif kind == "word":
            codes, words = values
            data[name] = pd.Categorical.from_codes(codes, categories=list(words))
        else:
            data[name] = values
    table = pd.DataFrame(data, index=pd.RangeIndex(found["rows"]))
    words = "price_scale= or price_scale_for="
    skipped = {file: _in_python_words(reason, words) for file, reason in found["skipped"]}
    failed = {file: _in_python_words(reason, words) for file, reason in found["failed"]}
    if strict:
        failed, skipped = dict(sorted({**failed, **skipped}.items())), {}
    table.attrs["skipped"] = skipped
    table.attrs["failed"] = failed
    table.attrs["notes"] = found["notes"]
    table.attrs["warnings"] = found["warnings"]
    if failed:
        files = len(failed) + len(skipped) + len(table)
        warnings.warn(f"{len(failed)} of {files} chart files under {shown} failed; "
                      f"attrs['failed'] names each with its reason", ScanWarning, stacklevel=2)
    return table

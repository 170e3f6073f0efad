"""The swing structure of price charts, bit for bit as the terminal module draws it.

Strokes join alternating tops and bottoms found after bars that lie inside one
another have been merged; segments are larger swings found among the strokes.
The functions run the C++ formulas of the terminal's module on numpy arrays:

    stroke_vertices(high, low, close)   formula 1, the stroke vertices
    vertex_line(vertices)               formula 2, lines through a vertex series
    segment_line(vertices)              formula 3, the segment line
    known_stroke_kinds(high, low, close)
                                        formula 5, the kind of the last stroke
                                        vertex known at each bar
    known_segment_kinds(high, low, close)
                                        formula 6, the same for the segments
    vertices(chart)                     the stroke and segment vertices of a
                                        DataFrame, one row per vertex
    events(chart)                       how the vertices known at each bar
                                        changed from bar to bar
    lines(chart)                        the lines and vertices of a DataFrame
                                        on its index, NaN where there is none
    read_chart(path, period=None)       a chart file of the terminal (.day,
                                        .lc1, .lc5, .1, .5, its text exports)
                                        or a CSV as a DataFrame indexed by
                                        time, its bars built into a period
    scan(folder, period=None, jobs=None)
                                        the command-line tool's scan of a
                                        folder as a DataFrame, one row per
                                        chart file, read on all cores

Series are 1-D array-likes (numpy arrays, pandas Series, lists), one value
per bar in bar order. They are converted to float32 by rounding to nearest,
as the terminal's series are; a contiguous float32 array is used as it is,
without a copy. NaN and infinities are allowed, as in the terminal. In a
vertex series 0 means no vertex at that bar and a value above 0 is the price
of the vertex there (0, -0, negative values and NaN are no vertices).
A formula given a pandas Series returns a Series on the same index; the
Series it is given must share one index (they are never aligned), and
arrays or lists among them are taken in bar order.

vertices(chart), events(chart) and lines(chart) check the chart first: its index must be in
time order, oldest first, and no bar's high may be below its low (ValueError);
bars whose high or low is NaN are taken, with a ChartWarning that counts them.

Prices are float32, the terminal's bits; pandas shows them through float64
(41.029999 for 41.03). pd.set_option("display.float_format", "{:.2f}".format)
shows them rounded, and series.astype(str) gives the shortest decimal that
reads back to the same float32, as the command-line tool prints.

The formulas release the GIL while they run, so threads that call them at
once run on as many cores; a call keeps no state.

Example:

    >>> import numpy as np, swingkit
    >>> high = np.array([10, 11, 12, 13, 12, 11, 10, 9, 10, 11], dtype=np.float32)
    >>> low = high - 1
    >>> swingkit.stroke_vertices(high, low, low + 0.5).tolist()
    [9.5, 0.0, 0.0, 13.0, 0.0, 0.0, 0.0, 8.0, 0.0, 0.0]
"""

import os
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
    "vertices",
    "events",
    "lines",
    "read_chart",
    "scan",
    "PERIODS",
    "ChartFileError",
    "ChartFileWarning",
    "ChartWarning",
]
__version__ = _core.__version__

# The periods read_chart and scan build bars into.
PERIODS = _core.PERIODS

_MAX_BARS = 2**31 - 1
_NUMERIC_KINDS = ("f", "i", "u")


def _as_array(value, name):
    """`value` as a 1-D numeric ndarray, or ValueError naming `name`."""
    dtype = getattr(value, "dtype", None)
    if not isinstance(value, np.ndarray) and dtype is not None and not isinstance(dtype, np.dtype):
        # A pandas nullable dtype (Int64, Float32, ...): missing values become NaN.
        if getattr(dtype, "kind", "O") in _NUMERIC_KINDS:
            value = value.to_numpy(dtype=np.float32, na_value=np.nan)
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


def _bars(high, low, close):
    """The three series of formula 1, checked and converted to float32; of
    `close` only the first value is converted, as the formula reads no other.
    The extension calls this unless all three are contiguous 1-D float32
    arrays of equal length."""
    names = ("high", "low", "close")
    arrays = [_as_array(value, name) for value, name in zip((high, low, close), names)]
    _same_length(list(zip(names, arrays)))
    high, low, close = arrays
    return _float32(high), _float32(low), _float32(close[:1])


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


def _on_index(result, index):
    """`result` as a Series on `index`, or as it is when `index` is None."""
    if index is None:
        return result
    return sys.modules["pandas"].Series(result, index=index, copy=False)


def stroke_vertices(high, low, close):
    """Formula 1: the stroke vertices of bars with highs `high` and lows `low`.

    Returns a new float32 array with one value per bar: the price of each
    stroke vertex at its bar (a top's high or a bottom's low, of the bars
    merged where it stands), the first close at bar 0, and 0 elsewhere. Tops
    and bottoms alternate. Only the first value of `close` is read.

    `high`, `low` and `close` are 1-D array-likes of equal length, converted
    to float32 by rounding to nearest. Every bar of the result is written, so
    it equals the terminal's output whatever the terminal's output series held.

    Returns a Series on the index of the Series among the inputs, if any.

    Raises ValueError for input that is not 1-D, of unequal lengths, not
    numeric or Series on different indexes, and MemoryError when the result
    cannot be allocated; the formula itself needs no working memory. An empty
    input gives an empty result.
    """
    if type(high) is np.ndarray and type(low) is np.ndarray and type(close) is np.ndarray:
        return _core.stroke_vertices(high, low, close)  # the common case, at the least cost
    index = _index_of((high, low, close), ("high", "low", "close"))
    return _on_index(_core.stroke_vertices(high, low, close), index)


def vertex_line(vertices):
    """Formula 2: straight lines through the vertices of the vertex series `vertices`.

    Returns a new float32 array that starts as zeros; the formula writes it
    from the first vertex through the last, each bar between two vertices
    interpolated in 32-bit arithmetic, and leaves the bars outside at 0. So
    the result equals the terminal's output where the terminal's output series
    starts as zeros (the terminal's formula leaves the bars outside the
    vertices as they were).

    `vertices` is a 1-D array-like, converted to float32 by rounding to
    nearest; usually the result of stroke_vertices. A Series gives a Series on
    its index. Raises ValueError for input that is not 1-D or not numeric. An
    empty input gives an empty result.
    """
    if type(vertices) is np.ndarray:
        return _core.vertex_line(vertices)
    index = _index_of((vertices,), ("vertices",))
    return _on_index(_core.vertex_line(vertices), index)


def segment_line(vertices):
    """Formula 3: the segment line of the stroke-vertex series `vertices`.

    Returns a new float32 array: the segment vertices found among the strokes
    of `vertices`, joined by straight lines, and 0 before the first and after
    the last segment vertex. Every bar of the result is written, so it equals
    the terminal's output whatever the terminal's output series held.

    `vertices` is a 1-D array-like, converted to float32 by rounding to
    nearest; it is meant to be the result of stroke_vertices. A Series gives
    a Series on its index. Raises ValueError for input that is not 1-D or not
    numeric, and MemoryError when the result cannot be allocated; the formula
    itself needs no working memory. An empty input gives an empty result.
    """
    if type(vertices) is np.ndarray:
        return _core.segment_line(vertices)
    index = _index_of((vertices,), ("vertices",))
    return _on_index(_core.segment_line(vertices), index)


def _known_kinds(high, low, close, formula):
    """Formula 5 or 6 (`formula`, the extension's call) with stroke_vertices's
    conversions."""
    if type(high) is np.ndarray and type(low) is np.ndarray and type(close) is np.ndarray:
        return formula(high, low, close)
    index = _index_of((high, low, close), ("high", "low", "close"))
    return _on_index(formula(high, low, close), index)


def known_stroke_kinds(high, low, close):
    """Formula 5: the kind of the last stroke vertex known at each bar.

    Returns a new float32 array with one value per bar t: 1 when the last
    stroke vertex of the chart cut after bar t (bars 0 to t only) is a top, 2
    when it is a bottom, 0 when that chart has no stroke vertex yet. So the
    value at t depends on bars 0 to t only and never changes when later bars
    come: a condition on it at bar t is one that could have been acted on at
    bar t. It changes at the bar where a new top or bottom becomes known
    (the bar after the vertex's own); a last vertex that moves to a farther
    one of its kind leaves it as it is. `close` is not read.

    Takes its arguments, returns a Series and raises as stroke_vertices does.
    """
    return _known_kinds(high, low, close, _core.known_stroke_kinds)


def known_segment_kinds(high, low, close):
    """Formula 6: the kind of the last segment vertex known at each bar.

    As known_stroke_kinds, for the segment vertices of the chart cut after
    each bar (formula 3 over that chart's stroke vertices, bar 0 holding the
    first close, the only value of `close` that is read): 1 top, 2 bottom, 0
    none yet. It can change back to 0 or to the other kind when the last
    segment vertex is withdrawn.

    Takes its arguments, returns a Series and raises as stroke_vertices does.
    """
    return _known_kinds(high, low, close, _core.known_segment_kinds)


def _chart_column(chart, name):
    """The column of `chart` named `name` in any case, with its label."""
    labels = [label for label in chart.columns if isinstance(label, str) and label.lower() == name]
    if not labels:
        raise ValueError(f"chart has no {name} column (its columns: {list(chart.columns)})")
    if len(labels) > 1:
        raise ValueError(f"chart has more than one {name} column: {labels}")
    return chart[labels[0]], f"chart[{labels[0]!r}]"


class ChartWarning(UserWarning):
    """Something in a chart given to vertices or lines that the formulas take
    as it is: bars whose high or low is NaN."""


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


def _chart_bars(chart):
    """High, low and close of a chart as contiguous float32 arrays of equal
    length, after the checks of a chart: a DataFrame in time order whose highs
    are not below their lows. Warns with ChartWarning when bars have a NaN
    high or low."""
    import pandas as pd

    if not isinstance(chart, pd.DataFrame):
        raise TypeError(f"chart must be a pandas DataFrame, not {type(chart).__name__}")
    columns = [_chart_column(chart, name) for name in ("high", "low", "close")]
    names = [name for _, name in columns]
    high, low, close = (_series(column, name) for column, name in columns)
    _check_time_order(chart.index)
    below = high < low
    if below.any():
        bar = int(np.argmax(below))
        raise ValueError(
            f"{names[0]} is below {names[1]} at bar {bar} ({chart.index[bar]}): {high[bar]!s} < "
            f"{low[bar]!s}; are the two columns swapped?"
        )
    missing = int(np.count_nonzero(np.isnan(high) | np.isnan(low)))
    if missing:
        warnings.warn(
            f"{missing} of {len(high)} bars have a NaN high or low; the formulas take each as a "
            f"merged bar of its own, which can change the strokes (chart.dropna() leaves them out)",
            ChartWarning,
            stacklevel=3,
        )
    return high, low, close


# The categories of vertices(chart)'s level and kind columns.
_LEVELS = ["stroke", "segment"]
_KINDS = ["top", "bottom"]


def vertices(chart):
    """The stroke vertices and segment vertices of a chart, one row per vertex.

    `chart` is a pandas DataFrame with high, low and close columns (names in
    any case), one row per bar in time order, oldest first; the column values
    are converted to float32 as in stroke_vertices.

    Returns a DataFrame with the columns
        level  "stroke" or "segment" (categorical)
        bar    the bar's position in the chart, from 0
        time   the chart's index value at that bar
        kind   "top" or "bottom" (categorical)
        price  the vertex price (float32), as formula 1 writes it
        price_bar   the bar the price came from: the bar of the vertex's
                    merged run whose high (a top) or low (a bottom) the run
                    took, at or before `bar` (a segment vertex has its stroke
                    vertex's)
        price_time  the chart's index value at price_bar
    First every stroke vertex (formula 1) in bar order, then every segment
    vertex (found by formula 3 among those strokes) in bar order. Bar 0,
    which holds the first close in formula 1's output, is not a vertex.

    Raises TypeError when `chart` is not a DataFrame; ValueError when a column
    is missing, appears twice or is not numeric, when the index is not in
    time order and when a bar's high is below its low; MemoryError when the
    table cannot be allocated. Warns with ChartWarning when bars have a NaN
    high or low.
    """
    import pandas as pd

    high, low, close = _chart_bars(chart)
    strokes, segments = _core.vertices(high, low, close)
    bars = np.concatenate([strokes[0], segments[0]])
    tops = np.concatenate([strokes[1], segments[1]])
    level = np.repeat(np.int8([0, 1]), [len(strokes[0]), len(segments[0])])
    price_bars = np.concatenate([strokes[3], segments[3]])
    return pd.DataFrame(
        {
            "level": pd.Categorical.from_codes(level, categories=_LEVELS),
            "bar": bars,
            "time": chart.index.take(bars),
            "kind": pd.Categorical.from_codes(np.where(tops, 0, 1).astype(np.int8), categories=_KINDS),
            "price": np.concatenate([strokes[2], segments[2]]),
            "price_bar": price_bars,
            "price_time": chart.index.take(price_bars),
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
        known_time  the chart's index value at known_bar
        level       "stroke" or "segment" (categorical)
        change      "added" or "removed" (categorical)
        bar, time, kind, price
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

    high, low, close = _chart_bars(chart)
    known, segments, added, bars, tops, prices = _core.events(high, low, close)
    return pd.DataFrame(
        {
            "known_bar": known,
            "known_time": chart.index.take(known),
            "level": pd.Categorical.from_codes(segments.astype(np.int8), categories=_LEVELS),
            "change": pd.Categorical.from_codes(np.where(added, 0, 1).astype(np.int8), categories=_CHANGES),
            "bar": bars,
            "time": chart.index.take(bars),
            "kind": pd.Categorical.from_codes(np.where(tops, 0, 1).astype(np.int8), categories=_KINDS),
            "price": prices,
        }
    )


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

    high, low, close = _chart_bars(chart)
    count = len(high)
    strokes = _core.stroke_vertices(high, low, close)
    stroke, segment = _core.vertex_line(strokes), _core.segment_line(strokes)
    for line in (stroke, segment):
        line[~(line > 0)] = np.nan
    marks = []
    for bars, _, prices, _ in _core.vertices(high, low, close):
        mark = np.full(count, np.nan, dtype=np.float32)
        mark[bars] = prices
        marks.append(mark)
    return pd.DataFrame(
        {"stroke": stroke, "segment": segment, "stroke_vertex": marks[0], "segment_vertex": marks[1]},
        index=chart.index,
    )


class ChartFileError(ValueError):
    """A chart file that cannot be read; the message names the file, the
    record or line where it applies, and the fault."""


class ChartFileWarning(UserWarning):
    """Something in a chart file that is read anyway: an open or close outside
    its bar's low and high, or a partial record at the end (the terminal
    writes its files while it downloads)."""


def _in_python_words(message):
    """A message of the command-line tool's reader, with its option named as
    read_chart's argument."""
    # read_chart has one scale for its one file, where the tool also takes
    # scales per symbol.
    message = message.replace("--price-scale or --price-scale-for", "--price-scale")
    return message.replace("--price-scale", "price_scale=")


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


def _times(dates, minutes):
    """Timestamps of bar times: YYYYMMDD dates, and minutes since midnight or
    -1 for daily bars (the day itself). The days since 1970-01-01 come from
    the proleptic Gregorian calendar's arithmetic, on whole arrays. A date
    outside what a pandas timestamp holds raises ValueError."""
    import pandas as pd

    dates = np.asarray(dates, dtype=np.int64)
    outside = (dates < 16770922) | (dates > 22620410)
    if outside.any():
        raise ValueError(f"the date {dates[outside][0]} lies outside the timestamps pandas holds "
                         f"(1677-09-22 to 2262-04-10)")
    year, month, day = dates // 10000, dates // 100 % 100, dates % 100
    year = year - (month <= 2)  # years counted from March, so that leap days end them
    era = year // 400
    year_of_era = year - era * 400
    day_of_year = (153 * np.where(month > 2, month - 3, month + 9) + 2) // 5 + day - 1
    day_of_era = year_of_era * 365 + year_of_era // 4 - year_of_era // 100 + day_of_year
    days = era * 146097 + day_of_era - 719468
    minutes = np.maximum(np.asarray(minutes, dtype=np.int64), 0)
    return pd.DatetimeIndex((days * 1440 + minutes) * 60_000_000_000).astype("datetime64[ns]")


def read_chart(path, price_scale=None, period=None):
    """Reads a chart file into a DataFrame indexed by time.

    `path` is a str, bytes or os.PathLike file name; any name that os.listdir
    gives works, also one that is not valid UTF-8.

    The format comes from the file's extension, in any case: the terminal's
    daily files (.day), its minute files (.lc1, .lc5, and the older .1, .5),
    its text exports (.txt, or the same layout as .csv), or CSV/TSV text with
    a header naming date (or datetime), open, high, low, close, volume and
    optionally amount. The reader is the command-line tool's, so every price
    is the float32 the terminal shows for the bar.

    Returns a DataFrame with the columns open, high, low, close (float32),
    volume (float64, whole numbers) and, where the file has it, amount
    (float64), indexed by "time": the day for daily bars, the bar's closing
    minute for minute bars. `attrs` holds the symbol (from the file name),
    the period ("day", "week", "month", "quarter", "year", "1min", "5min",
    "15min", "30min", "60min", or "min" for a CSV's minute bars of unknown
    spacing), and from a text export's title the code, the security's name
    and the adjustment ("none", "forward" or "backward"), each "" where the
    file states none.

    `period` builds the bars into bars of a coarser period, as the terminal
    does (the open of the first bar, the highest high, the lowest low, the
    close of the last, volumes and amounts summed):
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
    The last, unfinished period is included; None keeps the file's bars. A
    period that cannot be built from the file (5-minute bars from daily ones,
    say) raises ChartFileError naming the file and why.

    `price_scale` divides the integer prices of .day files instead of the
    scale of the market and code in the file name (hundredths for shares,
    thousandths for funds and bonds); give it, a whole number from 1 to
    1000000, for a code the table does not know.

    Raises ChartFileError (a ValueError) with the reader's message for a file
    that cannot be read, ValueError for a bad price_scale or period or a name
    holding a NUL character, TypeError for a path that is not a file name;
    issues a ChartFileWarning for each warning of the reader.
    """
    import pandas as pd

    file_name = _file_name(path)
    if price_scale is None:
        scale = 0  # the reader takes it from the file name
    elif isinstance(price_scale, bool) or not isinstance(price_scale, (int, np.integer)):
        raise ValueError(f"price_scale must be a whole number, not {price_scale!r}")
    elif not 1 <= price_scale <= _core.MAX_PRICE_SCALE:
        raise ValueError(
            f"price_scale must be 1 to {_core.MAX_PRICE_SCALE}, not {price_scale}; None takes the "
            f"scale from the file name"
        )
    else:
        scale = int(price_scale)
    columns = _core.read_chart(file_name, scale, _period_word(period))
    if columns["error"] is not None:
        raise ChartFileError(_in_python_words(columns["error"]))
    for message in columns["warnings"]:
        warnings.warn(_in_python_words(message), ChartFileWarning, stacklevel=2)
    index = _times(columns["date"], columns["minute"]).rename("time")
    data = {name: columns[name] for name in ("open", "high", "low", "close", "volume")}
    if "amount" in columns:
        data["amount"] = columns["amount"]
    chart = pd.DataFrame(data, index=index)
    for key in ("symbol", "code", "name", "period", "adjustment"):
        chart.attrs[key] = columns[key]
    return chart


def scan(folder, period=None, jobs=None):
    """The command-line tool's scan of a folder, as a DataFrame.

    Every chart file under `folder` (the terminal's vipdoc folder, say) is
    read and its strokes and segments computed, on `jobs` threads (None: one
    per core) with the GIL released, as `swingkit scan FOLDER` does; `period`
    builds each chart's bars into a period first, as read_chart does.

    Returns one row per file read, in the order of the tool's CSV (by path),
    with its columns: file (the path from the folder, "/" between names),
    symbol, name, period and adjustment (str; name and adjustment None where
    the file states none), bars, last_time, the last stroke vertex
    (last_stroke_time, last_stroke_kind, last_stroke_price) and the bars since
    it (stroke_bars_since), the last segment vertex (last_segment_time,
    last_segment_kind, last_segment_price), and the bar at which the kind of
    the last known stroke and segment vertex last changed, with how many bars
    before the last bar that was (stroke_turn_time, stroke_turn_bars_ago,
    segment_turn_time, segment_turn_bars_ago). Times are timestamps (NaT where
    there is none), counts Int64 (<NA> where none), prices float32 (NaN where
    none) and kinds categoricals of "top" and "bottom".

    `attrs` holds what the tool writes on stderr: "skipped" and "failed"
    (each a dict of file to reason: a file the tool cannot interpret, such as
    a table that is not a chart, a daily file without a known price scale or
    bars the period cannot be built from, is skipped; one that cannot be read
    fails), "notes" (folders listed once, links left out) and "warnings" (the
    reader's, each naming its file).

    Raises ValueError for a bad period or jobs, or a folder that is not one.
    """
    import pandas as pd

    folder_name = _file_name(folder)
    if not os.path.isdir(folder_name):
        raise ValueError(f"{os.fsdecode(folder_name)} is not a folder")
    if jobs is None:
        jobs = os.cpu_count() or 1
    elif isinstance(jobs, bool) or not isinstance(jobs, (int, np.integer)) or not 1 <= jobs <= 512:
        raise ValueError(f"jobs must be a whole number from 1 to 512 or None, not {jobs!r}")
    found = _core.scan(folder_name, int(jobs), _period_word(period))
    data = {}
    for name, kind, values, given in found["columns"]:
        if kind == "time":
            dates, minutes = values
            data[name] = _times(np.where(given, dates, 19700101), minutes).where(given)
        elif kind == "count":
            data[name] = pd.array(values, dtype="Int64")
            data[name][~given] = pd.NA
        elif kind == "kind":
            data[name] = pd.Categorical(values, categories=["top", "bottom"])
        else:
            data[name] = values
    table = pd.DataFrame(data, index=pd.RangeIndex(found["rows"]))
    table.attrs["skipped"] = dict(found["skipped"])
    table.attrs["failed"] = dict(found["failed"])
    table.attrs["notes"] = found["notes"]
    table.attrs["warnings"] = found["warnings"]
    return table

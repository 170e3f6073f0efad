"""Charts as users hold them in pandas: prices in the chart's own dtype (and
price32, the formulas' float32), prices beyond float32 refused, times taken
from a date column beside a RangeIndex, and a MultiIndex refused, in every
call that takes a chart."""

import numpy as np
import pandas as pd
import pytest

import swingkit
from random_series import bits

FLOAT32_MAX = float(np.finfo(np.float32).max)
DAYS = pd.date_range("2024-01-01", periods=400, name="time")


def walk(seed, count=400, start=20.0):
    """High and low of a random walk in hundredths, as float64: most of the
    prices are not float32 values, and neighbouring bars share prices."""
    rng = np.random.default_rng(seed)
    mid = start + np.cumsum(rng.choice([-0.07, -0.03, 0, 0.03, 0.07], count))
    high = np.round(mid + rng.integers(1, 20, count) / 100, 2)
    low = np.round(mid - rng.integers(1, 20, count) / 100, 2)
    return high, low


def frame(high, low, close=None, index=DAYS):
    return pd.DataFrame({"High": high, "Low": low, "Close": low if close is None else close},
                        index=index[:len(high)])


def float64_chart(seed):
    return frame(*walk(seed))


def int_chart(seed):
    high, low = walk(seed)
    return frame(np.round(high * 100).astype(np.int64), np.round(low * 100).astype(np.int64))


def float32_chart(seed):
    high, low = walk(seed)
    return frame(high.astype(np.float32), low.astype(np.float32))


def nullable_chart(seed):
    high, low = walk(seed)
    return frame(pd.array(high, dtype="Float64"), pd.array(low, dtype="Float64"))


def near_the_limit(seed):
    """The walk scaled up to float32's largest value and the float64 just
    above it that still rounds to it."""
    high, low = walk(seed)
    scale = FLOAT32_MAX / high.max()
    high, low = high * scale, low * scale
    high[np.argmax(high)] = 3.402823567e38  # above float32's largest, below the midpoint to the next
    return frame(high, low)


def float32_ties(seed):
    """Highs and lows that differ in float64 but are one float32: the bar a
    price came from decides which of them it is."""
    high, low = walk(seed)
    return frame(high + (np.arange(len(high)) % 3) * 1e-9, low - (np.arange(len(low)) % 3) * 1e-9)


PRICE_CASES = [
    # (case, chart, the dtype of price)
    ("float64 prices that float32 rounds", float64_chart, np.dtype(np.float64)),
    ("int64 prices", int_chart, np.dtype(np.int64)),
    ("float32 prices", float32_chart, np.dtype(np.float32)),
    ("nullable Float64 prices", nullable_chart, pd.Float64Dtype()),
    ("prices up to float32's largest", near_the_limit, np.dtype(np.float64)),
    ("float64 prices one float32 apart of none", float32_ties, np.dtype(np.float64)),
]


def own_values(chart, table):
    """The chart's high at each row's price bar for a top, its low for a bottom."""
    high, low = chart["High"].to_numpy(), chart["Low"].to_numpy()
    bar = table["price_bar"].to_numpy()
    return np.where(table["kind"] == "top", high[bar], low[bar])


@pytest.mark.parametrize("call", [swingkit.vertices, swingkit.events], ids=lambda c: c.__name__)
@pytest.mark.parametrize("case, make, dtype", PRICE_CASES, ids=[c[0] for c in PRICE_CASES])
def test_prices_are_the_charts_own_values_at_their_price_bars(call, case, make, dtype):
    for seed in (3, 8):
        chart = make(seed)
        table = call(chart)
        assert len(table) > 20 and table["price"].dtype == dtype, case
        assert list(table["price"]) == list(own_values(chart, table)), case  # exactly equal
        assert (table["price_time"] == chart.index[table["price_bar"]]).all()
        # price32: what the formulas compared, float32 of the chart's own value,
        # and formula 1's output at the vertex's bar.
        assert table["price32"].dtype == np.float32
        own32 = np.asarray(table["price"], dtype=np.float64).astype(np.float32)
        assert np.array_equal(bits(table["price32"]), bits(own32)), case
        if make is near_the_limit:  # the highest top is the value above float32's largest
            assert (table["price"].max(), table["price32"].max()) == (chart.High.max(), np.float32(FLOAT32_MAX))
        if call is swingkit.vertices:
            strokes = swingkit.stroke_vertices(chart.High.to_numpy(np.float64), chart.Low.to_numpy(np.float64),
                                               chart.Close.to_numpy(np.float64))
            at = table[table["level"] == "stroke"]["bar"].to_numpy()
            assert np.array_equal(bits(table[table["level"] == "stroke"]["price32"]), bits(strokes[at])), case


def test_the_prices_of_events_are_those_of_the_chart_cut_at_their_known_bar():
    """With float64 prices one float32 apart of none, the bar a price came
    from decides its value: an event's price and price bar are those of
    vertices(chart) on the chart cut after the event's known bar."""
    chart = float32_ties(8)
    table = swingkit.events(chart)
    assert (table["change"] == "removed").sum() > 5
    for known_bar in table["known_bar"].unique()[::7]:
        cut = swingkit.vertices(chart.iloc[:known_bar + 1])
        rows = table[(table.known_bar == known_bar) & (table.change == "added")]
        for row in rows.itertuples():
            match = cut[(cut.level == row.level) & (cut.bar == row.bar)]
            assert (match.price_bar.iloc[0], match.price.iloc[0]) == (row.price_bar, row.price), row


CHART_CALLS = [swingkit.vertices, swingkit.events, swingkit.lines, swingkit.known_kinds, swingkit.stroke_vertices,
               swingkit.known_stroke_kinds, swingkit.known_segment_kinds, swingkit.zones, swingkit.known_zones]


@pytest.mark.parametrize("call", CHART_CALLS, ids=lambda c: c.__name__)
@pytest.mark.parametrize("column, value, message", [
    ("High", 3.5e38, "chart['High'] holds 3.5e+38 at bar 7 (2024-01-08 00:00:00), beyond the largest price the "
                     "formulas take, float32's 3.4028235e+38"),
    ("Low", -1e39, "chart['Low'] holds -1e+39 at bar 7 (2024-01-08 00:00:00), beyond the largest price"),
    ("Close", 1e300, "chart['Close'] holds 1e+300 at bar 0"),
])
def test_prices_beyond_float32_are_refused(call, column, value, message):
    """They would become infinities, and the chart would have no events."""
    chart = float64_chart(3)
    chart.iloc[0 if column == "Close" else 7, chart.columns.get_loc(column)] = value
    if column == "High":
        chart.iloc[7, chart.columns.get_loc("Low")] = 1e30
    with pytest.raises(ValueError) as raised:
        call(chart)
    assert message in str(raised.value)


def test_nan_and_infinities_are_still_taken():
    """Only finite prices beyond float32 are refused: NaN and infinities are
    what the terminal hands over, and the formulas take them."""
    chart = float64_chart(3)
    chart.iloc[5, 0] = np.inf
    chart.iloc[9, :2] = np.nan
    with pytest.warns(swingkit.ChartWarning, match="1 of 400 bars have a NaN high or low"):
        assert len(swingkit.vertices(chart)) > 0


# Every call that takes a chart, on its times: those of vertices as the
# vertices' times, those of the rest as the calls that draw or build bars.
TIME_CALLS = CHART_CALLS + [lambda c: swingkit.to_period(c, "week"), lambda c: swingkit.chart(c)]


def with_open(chart):
    return chart.assign(Open=chart.Close)


@pytest.mark.parametrize("call", TIME_CALLS)
@pytest.mark.parametrize("case, chart, message", [
    ("a MultiIndex", with_open(float64_chart(3)).set_index(pd.Index(["sh600000"] * 400, name="symbol"),
                                                           append=True).swaplevel(),
     "the chart's index is a MultiIndex (levels 'symbol', 'time'); the calls take one chart, one bar a row, "
     "indexed by time: select one first (chart.xs(key)) or drop the other levels (chart.droplevel(level))"),
    ("a RangeIndex beside a Date column of text",
     with_open(float64_chart(3)).reset_index().assign(time=lambda f: f.time.astype(str)).rename(
         columns={"time": "Date"}),
     "the chart's index only numbers its bars (RangeIndex) and its column 'Date' holds no timestamps: set the "
     "times as the index first, chart.set_index(pd.to_datetime(chart['Date'])) (pd.read_csv(path, "
     "index_col='Date', parse_dates=True) reads them so)"),
    ("a RangeIndex beside date and time columns",
     with_open(float64_chart(3)).reset_index(drop=True).assign(日期="2024-01-02", 时间="09:35"),
     "its columns '日期', '时间' hold no timestamps: set the times as the index first, "
     "chart.set_index(pd.to_datetime(chart['日期'].astype(str) + ' ' + chart['时间'].astype(str)))"),
], ids=lambda v: v if isinstance(v, str) and len(v) < 50 else None)
def test_charts_whose_times_cannot_be_told_are_refused(call, case, chart, message):
    with pytest.raises(ValueError) as raised:
        call(chart)
    assert message in str(raised.value)


def test_a_datetime_column_beside_a_range_index_gives_the_times():
    """As pd.read_csv(path, parse_dates=["Date"]) gives the chart: the column's
    times, never the bar numbers; results on the chart's index stay on it."""
    chart = with_open(float64_chart(3))
    read = chart.reset_index().rename(columns={"time": "Date"})
    assert isinstance(read.index, pd.RangeIndex)
    for call in (swingkit.vertices, swingkit.events, swingkit.zones):
        pd.testing.assert_frame_equal(call(read), call(chart), check_names=False)
    table = swingkit.vertices(read)
    assert (table.time == read.Date[table.bar].to_numpy()).all()
    for call in (swingkit.lines, swingkit.known_kinds, swingkit.known_zones):
        assert call(read).index.equals(read.index)
        assert (call(read).to_numpy() == call(chart).to_numpy()).sum() > 0
    weekly = swingkit.to_period(read, "week")
    assert weekly.index.name == "Date" and weekly.index.equals(swingkit.to_period(chart, "week").index.rename("Date"))
    assert swingkit.chart(read).svg == swingkit.chart(chart).svg
    # Bar numbers and no time column: the bars' numbers are their times.
    numbered = chart.reset_index(drop=True)
    assert list(swingkit.vertices(numbered).time) == list(swingkit.vertices(numbered).bar)

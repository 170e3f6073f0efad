"""to_period(chart, period): the reader's periods built from a frame, the same
bars as read_chart(path, period=...) on every shipped sample, in the frame's
own dtypes for the user's frames, and its refusals."""

import warnings

import numpy as np
import pandas as pd
import pytest

import swingkit
from random_series import bits
from test_read_chart import REPO, sample_files


def read(path, **options):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", swingkit.ChartFileWarning)
        return swingkit.read_chart(path, **options)


@pytest.mark.parametrize("path", sample_files(), ids=lambda p: str(p.relative_to(REPO / "data")))
def test_to_period_builds_the_bars_read_chart_builds(path):
    """Every period, bit for bit, with the same attrs; where the reader
    cannot build one, to_period refuses it for the same reason."""
    chart = read(path)
    built_any = False
    for period in swingkit.PERIODS:
        try:
            want = read(path, period=period)
        except swingkit.ChartFileError as error:
            with pytest.raises(ValueError) as raised:
                swingkit.to_period(chart, period)
            reason = str(error).split(f"{path}: ", 1)[1]
            assert str(raised.value) == f"{chart.attrs['symbol']}: {reason}", period
            continue
        got = swingkit.to_period(chart, period)
        built_any = True
        assert got.attrs == want.attrs and got.index.equals(want.index), period
        assert list(got.columns) == list(want.columns) and (got.dtypes == want.dtypes).all(), period
        for column in ("open", "high", "low", "close"):
            assert np.array_equal(bits(got[column]), bits(want[column])), (period, column)
        for column in set(got.columns) & {"volume", "amount"}:
            assert np.array_equal(got[column].to_numpy().view(np.uint64),
                                  want[column].to_numpy().view(np.uint64)), (period, column)
    assert built_any


def users_daily_chart():
    """A float64 chart as pd.read_csv gives it, in its own names, with an
    int volume, a column that no period can sum, and a weekend gap."""
    days = pd.bdate_range("2024-09-02", periods=30, name="Date")
    rng = np.random.default_rng(5)
    close = np.round(10 + np.cumsum(rng.normal(0, 0.1, len(days))), 2)
    return pd.DataFrame({"Open": close - 0.01, "High": close + 0.13, "Low": close - 0.11, "Close": close,
                         "Volume": rng.integers(1_000, 9_000, len(days)), "Signal": 1}, index=days)


def test_a_users_frame_keeps_its_names_and_dtypes():
    chart = users_daily_chart()
    weekly = swingkit.to_period(chart, "week")
    assert list(weekly.columns) == ["Open", "High", "Low", "Close", "Volume"] and weekly.index.name == "Date"
    assert list(weekly.dtypes) == [np.float64] * 4 + [np.int64]
    assert weekly.attrs == {"period": "week"}
    # pandas' own weekly grouping, dated by each week's last trading day.
    weeks = chart.groupby(chart.index.to_period("W-SUN"))
    want = weeks.agg({"Open": "first", "High": "max", "Low": "min", "Close": "last", "Volume": "sum"})
    want.index = weeks.apply(lambda g: g.index[-1])
    assert weekly.equals(want.rename_axis("Date"))


def test_the_time_zone_of_the_index_stays():
    chart = users_daily_chart().tz_localize("Asia/Shanghai")
    weekly = swingkit.to_period(chart, "week")
    assert str(weekly.index.tz) == "Asia/Shanghai"
    assert weekly.tz_localize(None).equals(swingkit.to_period(chart.tz_localize(None), "week"))


def minute_chart(times):
    index = pd.DatetimeIndex(times, name="time")
    return pd.DataFrame({"open": 10.0, "high": 10.5, "low": 9.5, "close": 10.0, "volume": 100.0}, index=index)


@pytest.mark.parametrize("chart, period, message", [
    (users_daily_chart(), "5min", "the chart: cannot build 5min bars from day bars: they have no time of day"),
    (swingkit.to_period(users_daily_chart(), "week"), "month",
     "the chart: cannot build month bars from week bars: weeks do not make up months"),
    (minute_chart(["2024-03-01 09:35", "2024-03-01 12:00"]), "30min",
     "the chart: cannot build 30min bars from minute bars: bar 2 closes at 2024-03-01 12:00, outside the sessions"),
    (minute_chart(["2024-03-01 09:35", "2024-03-01 09:35:30"]), "30min",
     "to_period takes bars timed by the minute: bar 1 is at 2024-03-01 09:35:30"),
    (minute_chart(["1799-12-31 09:35"]), "day", "to_period takes times from 1800-01-01 on: bar 0 is at 1799-12-31"),
    (users_daily_chart().assign(High=lambda f: f.High.where(f.index.day != 10)), "week",
     "chart['High'] is nan at bar 6 (2024-09-10 00:00:00): to_period takes finite values"),
    (users_daily_chart().drop(columns="Open"), "week", "chart has no open column"),
    (users_daily_chart().reset_index(drop=True), "week", "to_period needs the bars' times: the chart's index holds int64"),
    (users_daily_chart(), "7min", "period must be one of day, week, month"),
    (users_daily_chart(), None, "period must be one of day, week, month, quarter, year, 1min, 5min, 15min, 30min, "
                                "60min, not None"),
])
def test_what_to_period_refuses(chart, period, message):
    with pytest.raises(ValueError) as raised:
        swingkit.to_period(chart, period)
    assert message in str(raised.value)


def test_a_symbol_that_is_not_utf8_names_the_chart_as_python_decodes_it():
    """A file named in GBK or with stray bytes gives a symbol of surrogate
    escapes: the messages and the pictures take it whole."""
    chart = read(REPO / "data/vipdoc/sh/lday/sh600000.day")
    chart.attrs.update(symbol="\udcc6\udcd6sh600000", name="\udcff")
    with pytest.raises(ValueError) as raised:
        swingkit.to_period(chart, "5min")
    assert str(raised.value).startswith("\udcc6\udcd6sh600000: cannot build 5min bars from day bars")
    picture = swingkit.chart(chart, last=50)
    assert "<title>\ufffd\ufffdsh600000 \ufffd · \u65e5\u7ebf day" in picture.svg  # as the tool writes such names
    picture.html.encode("utf-8")


def test_the_period_of_attrs_is_taken_where_it_agrees_with_the_bars():
    """A 5-minute chart read from a file is taken as 5-minute bars; attrs
    that say another kind of period than the bars hold are not taken."""
    chart = read(REPO / "data/vipdoc/sh/fzline/sh600000.lc5")
    assert swingkit.to_period(chart, "5min").equals(chart)
    with pytest.raises(ValueError, match="sh600000: cannot build 1min bars from 5min bars"):
        swingkit.to_period(chart, "1min")
    said = chart.copy()
    said.attrs = {"period": "week"}  # minute bars: taken as such, and built
    assert swingkit.to_period(said, "day").equals(read(REPO / "data/vipdoc/sh/fzline/sh600000.lc5", period="day"))

"""read_chart: the command-line tool's reader through Python, on the shipped
samples and on the reader's table of good and bad files (written by the
table's writer, tests/reader_cases.py), with the same messages and the same bits."""

import io
import os
import subprocess
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import swingkit

REPO = Path(__file__).resolve().parents[2]
CASES = REPO / "tests" / "reader_cases.py"


@pytest.fixture(scope="module")
def table(tmp_path_factory):
    """The table's cases: (case, file, scale, expect, warnings, bars file, message parts)."""
    folder = tmp_path_factory.mktemp("reader_cases")
    subprocess.run(["/usr/bin/python3", str(CASES), str(folder)], check=True,
                   capture_output=True)
    cases = []
    for line in (folder / "cases.tsv").read_text().splitlines():
        if line.startswith("#") or not line:
            continue
        name, file, scale, expect, count, bars, *parts = line.split("\t")
        cases.append((name, folder / file, int(scale), expect, int(count),
                      None if bars == "-" else folder / bars, parts))
    assert len(cases) > 50
    return cases


def read_quietly(path, scale):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        chart = swingkit.read_chart(path, price_scale=scale or None)
    return chart, [w for w in caught if issubclass(w.category, swingkit.ChartFileWarning)]


def expected_bars(path):
    """The generator's expected bars: attributes, then one row per bar."""
    lines = path.read_text().splitlines()
    symbol, period, count, has_amount, *title = lines[0].split("\t")  # a text export's title
    rows = [line.split("\t") for line in lines[1:]]
    assert len(rows) == int(count)
    return symbol, period, has_amount == "1", rows, title


def bits32(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def test_every_case_of_the_readers_table(table):
    for name, path, scale, expect, count, bars, parts in table:
        if expect == "error" and not 0 <= scale <= 1_000_000:
            # read_chart refuses such a scale as its argument, before reading.
            with pytest.raises(ValueError, match=f"^price_scale must be 1 to 1000000, not {scale};"):
                read_quietly(path, scale)
            continue
        if expect == "error":
            # What cannot be opened (a folder, a missing file) raises as open() does.
            with pytest.raises((swingkit.ChartFileError, OSError)) as raised:
                read_quietly(path, scale)
            error = raised.value
            message = error.strerror if isinstance(error, OSError) else str(error)
            assert message.startswith(str(path)), (name, message)
            for part in parts:
                # Python names the tool's option as read_chart's argument.
                part = part.replace("--price-scale", "price_scale=")
                assert part in message, (name, part, message)
            continue
        chart, caught = read_quietly(path, scale)
        assert len(caught) == count, (name, [str(w.message) for w in caught])
        for part in parts:
            assert any(part in str(w.message) for w in caught), (name, part)
        assert all(str(w.message).startswith(str(path)) for w in caught), name
        if bars is None:
            continue
        symbol, period, has_amount, rows, title = expected_bars(bars)
        assert (chart.attrs["symbol"], chart.attrs["period"]) == (symbol, period), name
        title_attrs = [chart.attrs[key] for key in ("code", "name", "adjustment")]
        assert title_attrs == (title or ["", "", ""]), name
        assert ("amount" in chart.columns) == has_amount, name
        times = [pd.Timestamp(str(r[0])) + pd.Timedelta(minutes=max(int(r[1]), 0)) for r in rows]
        assert list(chart.index) == times, name
        for k, column in enumerate(("open", "high", "low", "close")):
            want = np.array([int(r[2 + k], 16) for r in rows], dtype=np.uint32)
            assert chart[column].dtype == np.float32, (name, column)
            assert np.array_equal(bits32(chart[column]), want), (name, column)
        assert list(chart["volume"]) == [float(int(r[6])) for r in rows], name
        if has_amount:
            want = np.array([int(r[7], 16) for r in rows], dtype=np.uint64)
            assert np.array_equal(chart["amount"].to_numpy().view(np.uint64), want), name


def sample_files():
    return sorted(p for p in (REPO / "data").rglob("*") if p.is_file() and p.suffix.lower() in
                  (".day", ".lc1", ".lc5", ".csv", ".txt"))


@pytest.mark.parametrize("path", sample_files(), ids=lambda p: str(p.relative_to(REPO / "data")))
def test_shipped_samples_read_without_warnings(path):
    chart, caught = read_quietly(path, 0)
    assert caught == []
    assert len(chart) > 100
    assert chart.index.name == "time" and chart.index.is_monotonic_increasing and chart.index.is_unique
    assert list(chart.columns[:5]) == ["open", "high", "low", "close", "volume"]
    assert (chart["high"] >= chart["low"]).all()
    # A text export's symbol is its title's code, with the market of its name.
    assert chart.attrs["symbol"] == ("sh600000" if path.suffix == ".txt" else path.stem)


def test_the_csv_and_the_day_file_of_one_symbol_give_the_same_bits():
    day, _ = read_quietly(REPO / "data/vipdoc/sh/lday/sh600000.day", 0)
    csv, _ = read_quietly(REPO / "data/csv/sh600000.csv", 0)
    assert list(day.index) == list(csv.index)
    for column in ("open", "high", "low", "close"):
        assert np.array_equal(bits32(day[column]), bits32(csv[column])), column


@pytest.mark.parametrize("name,file", [("sh600000_day", "vipdoc/sh/lday/sh600000.day"),
                                       ("sh600000_lc5", "vipdoc/sh/fzline/sh600000.lc5")])
def test_vertices_of_a_read_chart_are_the_command_line_tools(name, file):
    """The rows the command-line tool prints for the same file, bit for bit
    through its printed decimals."""
    table = swingkit.vertices(swingkit.read_chart(REPO / "data" / file))
    printed = pd.read_csv(REPO / "tests/expected/cli" / f"{name}.csv", dtype={"price": str})
    assert list(table["level"]) == list(printed["level"])
    assert list(table["bar"]) == list(printed["bar"])
    assert list(table["kind"]) == list(printed["kind"])
    assert np.array_equal(bits32(table["price"]), bits32(printed["price"].map(np.float32)))
    fmt = "%Y-%m-%d %H:%M" if "lc5" in name else "%Y-%m-%d"
    assert [t.strftime(fmt) for t in table["time"]] == list(printed["time"])
    assert list(table["price_bar"]) == list(printed["price_bar"])
    assert [t.strftime(fmt) for t in table["price_time"]] == list(printed["price_time"])


def sessions_hours(index):
    """Hours of the sessions: 09:30-10:30, 10:30-11:30, 13:00-14:00, 14:00-15:00."""
    minutes = index.hour * 60 + index.minute
    return index.normalize() + pd.to_timedelta(np.searchsorted([630, 690, 840], minutes), unit="h")


@pytest.mark.parametrize("file, period, groups, message", [
    ("vipdoc/sh/lday/sh600000.day", "week", lambda i: i.to_period("W-SUN"), None),
    ("vipdoc/sh/lday/sh600000.day", "quarter", lambda i: i.to_period("Q"), None),
    ("vipdoc/sh/fzline/sh600000.lc5", "60min", sessions_hours, None),
    ("vipdoc/sh/fzline/sh600000.lc5", "day", lambda i: i.normalize(), None),
    ("vipdoc/sh/lday/sh600000.day", "5min", None, "sh600000.day: cannot build 5min bars from day bars"),
    ("vipdoc/sz/minline/sz000001.lc1", "7min", None, "period must be one of day, week, month"),
])
def test_a_period_builds_the_bars_the_tool_builds(file, period, groups, message):
    """As many bars as the periods the file's bars fall in, grouped here by
    pandas, and the vertices of the built chart are the tool's with --period."""
    if message:
        with pytest.raises(ValueError, match=message):
            swingkit.read_chart(REPO / "data" / file, period=period)
        return
    chart = swingkit.read_chart(REPO / "data" / file, period=period)
    whole = swingkit.read_chart(REPO / "data" / file)
    assert len(chart) == groups(whole.index).nunique() and chart.attrs["period"] == period
    assert chart["volume"].sum() == whole["volume"].sum()
    assert chart["high"].max() == whole["high"].max()
    assert chart.index[-1].date() == whole.index[-1].date()  # the last, unfinished period kept
    tool = REPO / "dist" / "linux" / "swingkit"
    if not tool.is_file():
        pytest.skip(f"{tool} is not built")
    printed = subprocess.run([str(tool), "vertices", str(REPO / "data" / file), "--period", period],
                             capture_output=True, text=True, check=True).stdout
    printed = pd.read_csv(io.StringIO(printed), dtype={"price": str})
    table = swingkit.vertices(chart)
    assert list(table["bar"]) == list(printed["bar"])
    assert np.array_equal(bits32(table["price"]), bits32(printed["price"].map(np.float32)))


@pytest.mark.parametrize("scale,fault", [
    (0, "price_scale must be 1 to 1000000, not 0; None takes the scale from the file name"),
    (-5, "price_scale must be 1 to 1000000, not -5;"),
    (1_000_001, "price_scale must be 1 to 1000000, not 1000001;"),
    (2**40, f"price_scale must be 1 to 1000000, not {2**40};"),
    (np.int64(-2**63), f"not {-2**63};"),
    (1.5, "price_scale must be a whole number, not 1.5"),
    (True, "whole number"),
    ("100", "whole number"),
])
def test_bad_price_scales(scale, fault):
    with pytest.raises(ValueError) as raised:
        swingkit.read_chart(REPO / "data/vipdoc/sh/lday/sh600000.day", price_scale=scale)
    assert fault in str(raised.value)


def test_a_message_of_the_reader_names_the_python_argument(tmp_path):
    unknown = tmp_path / "sh990000.day"
    unknown.write_bytes((REPO / "data/vipdoc/sh/lday/sh600000.day").read_bytes())
    with pytest.raises(swingkit.ChartFileError) as raised:
        swingkit.read_chart(unknown)
    assert str(raised.value).endswith("; give one with price_scale=")
    assert len(swingkit.read_chart(unknown, price_scale=100)) > 100


SAMPLE = REPO / "data/csv/sh600000.csv"
NAMES = [
    # (case, the file's name as bytes, how read_chart is given it)
    ("str", b"sh600000.csv", os.fsdecode),
    ("pathlib.Path", b"sh600000.csv", lambda name: Path(os.fsdecode(name))),
    ("bytes", b"sh600000.csv", bytes),
    ("bytes, not UTF-8 (GBK)", b"\xc6\xd6\xb7\xa2.csv", bytes),
    ("str with surrogate escapes from os.listdir", b"\xff\xfe.csv", os.fsdecode),
    ("Path with surrogate escapes", b"\xed\xa0\x80.csv", lambda name: Path(os.fsdecode(name))),
]


@pytest.mark.parametrize("case, name, given", NAMES, ids=[c[0] for c in NAMES])
def test_any_file_name_is_read(case, name, given, tmp_path):
    folder = os.fsencode(tmp_path)
    with open(os.path.join(folder, name), "wb") as file:
        file.write(SAMPLE.read_bytes())
    listed = [entry for entry in os.listdir(folder) if entry == name]
    assert listed, "the name is the one the folder lists"
    chart = swingkit.read_chart(given(os.path.join(folder, name)))
    expected = swingkit.read_chart(SAMPLE)
    assert chart.attrs["symbol"] == os.fsdecode(name[:-4])
    assert np.array_equal(bits32(chart["close"]), bits32(expected["close"]))
    # A bad file of such a name: the message names the file as Python does.
    with open(os.path.join(folder, b"bad" + name), "wb") as file:
        file.write(b"no,header\n")
    with pytest.raises(swingkit.ChartFileError) as raised:
        swingkit.read_chart(given(os.path.join(folder, b"bad" + name)))
    assert str(raised.value).startswith(os.fsdecode(os.path.join(folder, b"bad" + name)) + ":")


@pytest.mark.parametrize("path, error, message", [
    ("data/csv/sh600000.csv\0.day", ValueError, "holds a NUL character"),
    (b"x.day\0.csv", ValueError, "the file name 'x.day\\x00.csv' holds a NUL character"),
    (600000, TypeError, "expected str, bytes or os.PathLike object, not int"),
])
def test_names_that_are_no_file_names(path, error, message):
    with pytest.raises(error) as raised:
        swingkit.read_chart(path)
    assert message in str(raised.value)


def test_a_given_price_scale_divides_the_prices():
    hundredths = swingkit.read_chart(REPO / "data/vipdoc/sh/lday/sh600000.day")
    thousandths = swingkit.read_chart(REPO / "data/vipdoc/sh/lday/sh600000.day", price_scale=1000)
    assert np.allclose(thousandths["close"] * 10, hundredths["close"], rtol=1e-6)


@pytest.mark.parametrize("rows, message", [
    # A daily bar is its day's midnight: 2262-04-11 still fits, the day after does not.
    (["2262-04-10", "2262-04-11", "2262-04-12"],
     "bar 3 of 3 at 2262-04-12 lies after 2262-04-11 23:47, the last time a pandas timestamp holds"),
    (["2262-04-11 23:46", "2262-04-11 23:47", "2262-04-11 23:48", "2999-12-31 14:59"],
     "bar 3 of 4 at 2262-04-11 23:48 lies after 2262-04-11 23:47, the last time a pandas timestamp holds"),
])
def test_a_time_past_what_a_timestamp_holds_is_an_error_naming_the_bar(tmp_path, rows, message):
    """The reader takes dates to 2999; pandas' timestamps end in 2262."""
    def write(name, times):
        path = tmp_path / name
        path.write_text("date,open,high,low,close,volume\n" + "".join(f"{t},1,2,1,2,5\n" for t in times))
        return path

    late = write("late.csv", rows)
    with pytest.raises(swingkit.ChartFileError) as raised:
        swingkit.read_chart(late)
    assert str(raised.value) == f"{late}: {message}"
    assert len(swingkit.read_chart(write("fits.csv", rows[:2]))) == 2

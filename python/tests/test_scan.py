"""scan(folder): the command-line tool's scan as a DataFrame, equal cell for
cell to the tool's CSV on the shipped samples and on a generated folder that
holds every kind of file (text exports with names and adjustments, a table
that is not a chart, a broken file), for the file's own period and built ones,
and with the tool's options as its arguments; with what the tool skips and
fails in attrs, a chart that pandas cannot hold among the failed, and Ctrl-C
that stops it."""

import csv
import io
import os
import shutil
import subprocess
import sys
import textwrap
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import swingkit

REPO = Path(__file__).resolve().parents[2]
TOOL = REPO / "dist" / "linux" / "swingkit"
sys.path.insert(0, str(REPO / "tools"))
import make_terminal_samples as samples  # noqa: E402  (the samples' own writers)

INTRADAY = {"1min", "5min", "15min", "30min", "60min", "min"}


@pytest.fixture(scope="module")
def tool():
    if not TOOL.is_file():
        pytest.skip(f"{TOOL} is not built (cmake --workflow --preset linux)")
    return TOOL


def tool_scan(tool, folder, period, options=()):
    """The tool's CSV as rows of texts, and its stderr."""
    command = [str(tool), "scan", str(folder), "--jobs", "3", *options]
    command += ["--period", period] if period else []
    done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    assert done.returncode in (0, 1), done.stderr
    return list(csv.reader(io.StringIO(done.stdout))), done.stderr


def as_csv_cells(table):
    """The frame's cells as the tool writes them."""
    def cell(value, column, period):
        if value is None or value is pd.NA or value is pd.NaT:
            return ""
        if isinstance(value, float) and np.isnan(value):
            return ""
        if column.endswith("_time"):
            return value.strftime("%Y-%m-%d %H:%M" if period in INTRADAY else "%Y-%m-%d")
        if column.endswith("_price"):
            assert table[column].dtype == np.float32, column
        if table[column].dtype == np.float32:  # the prices, the zones' tops and bottoms too
            return np.format_float_positional(np.float32(value), unique=True, trim="-")
        return str(value)

    rows = [list(table.columns)]
    for record in table.itertuples(index=False):
        values = record._asdict()
        rows.append([cell(values[c], c, values["period"]) for c in table.columns])
    return rows


@pytest.fixture(scope="module")
def generated(tmp_path_factory):
    """The shipped samples written again, with a forward-adjusted export, a
    table that is not a chart and a CSV with a bad date among them."""
    folder = tmp_path_factory.mktemp("generated")
    samples.write_samples(folder)
    chart = samples.daily_chart("sz000001", 300, 12.0, 100, samples.datetime.date(2021, 1, 4))
    text = samples.export_text("sz000001", "day", samples.export_rows(chart), "tabs", "样本科技",
                               adjustment="前复权", extra_column=True)
    samples.write(folder / "export" / "forward" / "sz000001.txt", text.encode("gbk"))
    samples.write(folder / "tables" / "earlier_scan.csv",
                  b"file,symbol,period,bars\nx.day,x,day,1\n")
    samples.write(folder / "tables" / "broken.csv",
                  b"date,open,high,low,close,volume\n2024-01-02,1,2,1,2,5\n2024-13-40,1,2,1,2,5\n")
    return folder


@pytest.mark.parametrize("period", [None, "week", "month", "60min"])
def test_scan_equals_the_tools_csv_on_a_generated_folder(tool, generated, period):
    with pytest.warns(swingkit.ScanWarning, match=r"^1 of 18 chart files under .* failed; attrs\['failed'\] "
                                                  r"names each with its reason$"):
        table = swingkit.scan(generated, period=period)
    rows, stderr = tool_scan(tool, generated, period)
    assert as_csv_cells(table) == rows
    for file, reason in {**table.attrs["skipped"], **table.attrs["failed"]}.items():
        assert reason in stderr, (file, reason)
    assert "tables/broken.csv" in table.attrs["failed"]
    assert "tables/earlier_scan.csv" in table.attrs["skipped"]
    if period in (None, "week", "month"):
        forward = table[table.file == "export/forward/sz000001.txt"].iloc[0]
        title = (forward["name"], forward["adjustment"], forward["period"])
        assert title == ("样本科技", "forward", period or "day")
    if period == "60min":
        # Daily files cannot give 60-minute bars: skipped, named with the reason.
        daily = table.attrs["skipped"]["vipdoc/sh/lday/sh600000.day"]
        assert "cannot build 60min bars from day bars" in daily


def test_scan_equals_the_tools_csv_on_the_shipped_samples(tool):
    table = swingkit.scan(REPO / "data" / "vipdoc", jobs=2)
    rows, _ = tool_scan(tool, REPO / "data" / "vipdoc", None)
    assert as_csv_cells(table) == rows
    assert len(table) == 9 and table.attrs["skipped"] == {} and table.attrs["failed"] == {}
    assert table["last_time"].dtype == "datetime64[ns]"
    assert table["bars"].dtype == "Int64" and table["last_stroke_kind"].dtype == "category"
    for level in ("stroke", "segment"):  # the zones' words as categoricals, as the kinds are
        assert table[f"{level}_zone_exit"].cat.categories.tolist() == ["open", "up", "down"]
        assert table[f"{level}_zone_place"].cat.categories.tolist() == ["above", "inside", "below"]
        assert table[f"{level}_zone_exit"].notna().any() and table[f"{level}_zone_place"].notna().any()


@pytest.mark.filterwarnings("ignore::swingkit.ScanWarning")
def test_scan_gives_the_same_rows_on_one_thread_and_on_many(generated):
    one, many = swingkit.scan(generated, jobs=1), swingkit.scan(generated, jobs=8)
    pd.testing.assert_frame_equal(one, many)
    assert one.attrs == many.attrs


@pytest.mark.parametrize("arguments, message", [
    ({"period": "7min"}, "period must be one of day, week"),
    ({"period": 5}, "period must be one of"),
    ({"jobs": 0}, "jobs must be a whole number from 1 to 512"),
    ({"jobs": 2.5}, "jobs must be a whole number"),
    ({"price_scale": 0}, "price_scale must be 1 to 1000000, not 0; None takes no scale for codes the table lacks"),
    ({"price_scale": "100"}, "price_scale must be a whole number, not '100'"),
    ({"price_scale_for": [("sh204001", 1000)]}, "price_scale_for must be a dict of symbol to scale, such as "
                                                "{'sh204001': 1000}"),
    ({"price_scale_for": {"": 1000}}, "price_scale_for's keys must be symbols"),
    ({"price_scale_for": {"sh204001": 0}}, r"price_scale_for\['sh204001'\] must be 1 to 1000000, not 0"),
    ({"price_scale_for": {"sh204001": 1.5}}, r"price_scale_for\['sh204001'\] must be a whole number"),
    ({"strict": "yes"}, "strict must be True or False, not 'yes'"),
])
def test_scan_refuses_bad_arguments(arguments, message):
    arguments = {"folder": REPO / "data" / "vipdoc", **arguments}
    with pytest.raises(ValueError, match=message):
        swingkit.scan(**arguments)


@pytest.fixture(scope="module")
def scaled(tmp_path_factory):
    """Two copies of a daily file: one of a code the market table lacks, one
    of a known code, and a fund whose scale the table knows."""
    folder = tmp_path_factory.mktemp("scaled")
    day = (REPO / "data/vipdoc/sh/lday/sh600000.day").read_bytes()
    (folder / "sh990000.day").write_bytes(day)
    (folder / "sh600000.day").write_bytes(day)
    (folder / "sh510300.day").write_bytes((REPO / "data/vipdoc/sh/lday/sh510300.day").read_bytes())
    return folder


SCALES = "give one with price_scale= or price_scale_for="


@pytest.mark.parametrize("arguments, options, read, skipped", [
    ({}, [], ["sh510300.day", "sh600000.day"], {"sh990000.day"}),
    ({"price_scale": 1000}, ["--price-scale", "1000"], ["sh510300.day", "sh600000.day", "sh990000.day"], set()),
    # Symbols in any case; a scale given for a symbol holds whatever the table says.
    ({"price_scale_for": {"SH990000": 100, "sh510300": 100}}, ["--price-scale-for", "sh990000=100",
                                                               "--price-scale-for", "SH510300=100"],
     ["sh510300.day", "sh600000.day", "sh990000.day"], set()),
    ({"strict": True}, ["--strict"], ["sh510300.day", "sh600000.day"], set()),
    ({"period": "month", "price_scale": 100}, ["--price-scale", "100"],
     ["sh510300.day", "sh600000.day", "sh990000.day"], set()),
])
def test_scan_takes_the_tools_options_as_arguments(tool, scaled, arguments, options, read, skipped):
    """The rows are the tool's with the same options; the messages name the
    Python arguments, as the tool's name its options."""
    table = swingkit.scan(scaled, **arguments) if not arguments.get("strict") else None
    if table is None:
        with pytest.warns(swingkit.ScanWarning, match="^1 of 3 chart files"):
            table = swingkit.scan(scaled, **arguments)
    rows, stderr = tool_scan(tool, scaled, arguments.get("period"), options)
    assert as_csv_cells(table) == rows
    assert list(table.file) == read and set(table.attrs["skipped"]) == skipped
    unknown = "sh990000.day: no price scale is known for the symbol 'sh990000'"
    for reason in {**table.attrs["skipped"], **table.attrs["failed"]}.values():
        assert unknown in reason and reason.endswith(SCALES), reason
        assert reason.replace(SCALES, "give one with --price-scale or --price-scale-for") in stderr
    if arguments.get("strict"):
        assert list(table.attrs["failed"]) == ["sh990000.day"]


def test_a_scale_for_a_symbol_divides_its_prices(scaled):
    table = swingkit.scan(scaled, price_scale_for={"sh600000": 1000}).set_index("file")
    hundredths = swingkit.scan(scaled).set_index("file")
    assert table.last_stroke_price["sh600000.day"] * 10 == pytest.approx(
        hundredths.last_stroke_price["sh600000.day"], rel=1e-6)
    assert table.last_stroke_price["sh510300.day"] == hundredths.last_stroke_price["sh510300.day"]


def test_a_chart_past_what_a_timestamp_holds_fails_alone(tmp_path):
    """One corrupt last record (the tool takes dates to 2999) fails its file,
    named with the bar; every other row is there."""
    shutil.copytree(REPO / "data" / "vipdoc", tmp_path / "vipdoc")
    day = bytearray((REPO / "data/vipdoc/sh/lday/sh600000.day").read_bytes())
    day[-32:-28] = (29990105).to_bytes(4, "little")
    (tmp_path / "vipdoc/sh/lday/sh600009.day").write_bytes(bytes(day))
    records = len(day) // 32
    with pytest.warns(swingkit.ScanWarning, match="^1 of 10 chart files under"):
        table = swingkit.scan(tmp_path / "vipdoc")
    assert table.attrs["failed"] == {
        "sh/lday/sh600009.day": f"{tmp_path}/vipdoc/sh/lday/sh600009.day: bar {records} of {records} at "
                                f"2999-01-05 lies after 2262-04-11 23:47, the last time a pandas timestamp holds"}
    pd.testing.assert_frame_equal(table, swingkit.scan(REPO / "data" / "vipdoc"), check_like=False)


# A scan of a large folder stopped by SIGINT once it has read a few files:
# it raises KeyboardInterrupt having read far fewer than all of them. The
# bytes read come from the process's own count (/proc/self/io).
INTERRUPTED = textwrap.dedent("""
    import os, signal, sys, tempfile, threading, time, swingkit

    def read_bytes():
        with open("/proc/self/io") as io:
            return next(int(line.split()[1]) for line in io if line.startswith("rchar"))

    with tempfile.TemporaryDirectory() as empty:
        swingkit.scan(empty)  # what a scan imports is read before the count starts
    start = read_bytes()
    def interrupt():
        while read_bytes() - start < 40 * int(sys.argv[2]):
            time.sleep(0.001)
        os.kill(os.getpid(), signal.SIGINT)
    threading.Thread(target=interrupt, daemon=True).start()
    try:
        swingkit.scan(sys.argv[1], jobs=1)
        print("finished", read_bytes() - start)
    except KeyboardInterrupt:
        print("interrupted", read_bytes() - start)
""")


@pytest.mark.skipif(not Path("/proc/self/io").exists(), reason="Linux's count of bytes read")
def test_ctrl_c_stops_a_scan_within_a_few_files(tmp_path):
    """2,000 text files (a scan of them takes a few tenths of a second on one
    job; the scan looks for Ctrl-C ten times a second): at most half read."""
    chart = REPO / "data/csv/sh600000.csv"
    files, size = 2000, chart.stat().st_size
    for k in range(files):
        os.link(chart, tmp_path / f"sh6{k:05d}.csv")
    done = subprocess.run([sys.executable, "-c", INTERRUPTED, str(tmp_path), str(size)],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    outcome, read = done.stdout.split()
    assert outcome == "interrupted"
    assert int(read) < files * size / 2, f"{int(read) // size} of {files} files read"

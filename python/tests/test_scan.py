"""scan(folder): the command-line tool's scan as a DataFrame, equal cell for
cell to the tool's CSV on the shipped samples and on a generated folder that
holds every kind of file (text exports with names and adjustments, a table
that is not a chart, a broken file), for the file's own period and built ones;
with what the tool skips and fails in attrs."""

import csv
import io
import subprocess
import sys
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


def tool_scan(tool, folder, period):
    """The tool's CSV as rows of texts, and its stderr."""
    command = [str(tool), "scan", str(folder), "--jobs", "3"]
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


def test_scan_gives_the_same_rows_on_one_thread_and_on_many(generated):
    one, many = swingkit.scan(generated, jobs=1), swingkit.scan(generated, jobs=8)
    pd.testing.assert_frame_equal(one, many)
    assert one.attrs == many.attrs


@pytest.mark.parametrize("arguments, message", [
    ({"period": "7min"}, "period must be one of day, week"),
    ({"period": 5}, "period must be one of"),
    ({"jobs": 0}, "jobs must be a whole number from 1 to 512"),
    ({"jobs": 2.5}, "jobs must be a whole number"),
    ({"folder": "no-such-folder"}, "no-such-folder is not a folder"),
])
def test_scan_refuses_bad_arguments(arguments, message):
    arguments = {"folder": REPO / "data" / "vipdoc", **arguments}
    with pytest.raises(ValueError, match=message):
        swingkit.scan(**arguments)

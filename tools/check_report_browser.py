#!/usr/bin/env python3
"""The scan's report page in a real browser (Debian's chromium, headless, no
network).

Scans a copy of the sample folder with three more charts (a text export
that names its security, one whose name would close the page's script and
one whose name is not UTF-8) into a report, and drives the report with the
probe (report_page_probe.js, injected into a copy of the page): the rows
must be the scan's, every cell as the scan's CSV gives it; a click on a
heading sorts by that column, again the other way; the filters keep exactly
the rows they name; a click on a row shows that chart's page in the frame,
opened on its last 250 bars, whose tooltip over a stroke vertex shows it as
`swingkit vertices` prints it.

Usage: check_report_browser.py SWINGKIT DATA_DIR WORK_DIR
"""
import csv
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_chart_browser  # noqa: E402
import headless_chromium  # noqa: E402

SCRIPT_NAME = "<!--<script>&'\".csv"
NOT_UTF8_NAME = b"bad\xff\xfename.csv"
EXPORT = "sh600000.txt"
OPENING_BARS = 250


def expected_rows(folder, scan_csv, names):
    """The report's rows as the scan's CSV gives them, in the folder's order,
    as the page's cells; `names` by file."""
    text = scan_csv.read_bytes().decode("utf-8", errors="replace")
    rows = []
    for row in csv.DictReader(io.StringIO(text)):
        bars = int(row["bars"])
        path = folder / (row["file"] if "\ufffd" not in row["file"] else os.fsdecode(NOT_UTF8_NAME))
        kind = {"top": "\u9876 top", "bottom": "\u5e95 bottom", "": ""}
        rows.append({"file": row["file"], "symbol": row["symbol"], "period": row["period"], "bars": bars,
                     "path": path, "cells": [
                         row["symbol"], names.get(row["file"], ""), row["period"], row["bars"], row["last_time"], row["last_stroke_time"],
                         kind[row["last_stroke_kind"]], row["last_stroke_price"], row["stroke_turn_bars_ago"],
                         row["last_segment_time"], kind[row["last_segment_kind"]], row["last_segment_price"],
                         row["segment_turn_bars_ago"], row["file"]]})
    return rows


def main():
    swingkit, data, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    try:
        headless_chromium.find_chromium()
    except headless_chromium.ChromiumMissing as e:
        sys.exit(f"check_report_browser: {e}")
    shutil.rmtree(work, ignore_errors=True)
    folder = work / "in"
    shutil.copytree(data / "vipdoc", folder)
    sample = (data / "sample_chart.csv").read_bytes()
    (folder / SCRIPT_NAME).write_bytes(sample)
    (folder / os.fsdecode(NOT_UTF8_NAME)).write_bytes(sample)
    # A text export whose title names the security.
    (folder / "export").mkdir()
    shutil.copy(data / "export/utf8" / EXPORT, folder / "export" / EXPORT)
    name = (data / "export/utf8" / EXPORT).read_text(encoding="utf-8-sig").split()[1]
    report, scan_csv = work / "out" / "report.html", work / "scan.csv"
    subprocess.run([swingkit, "scan", str(folder), "-o", str(scan_csv), "--report", str(report)], check=True)

    faults = []
    page = report.read_bytes()
    try:
        text = page.decode("utf-8")
    except UnicodeDecodeError as e:
        sys.exit(f"{report}: not valid UTF-8: {e}")
    if text.count("<script") != 2 or text.count("</script") != 2:
        faults.append(f"{report}: a name opened or closed a script element")
    if re.search(r"""\b(src|href)\s*=\s*["']""", text):
        faults.append(f"{report}: loads something from elsewhere")

    rows = expected_rows(folder, scan_csv, {f"export/{EXPORT}": name})
    by_file = {r["file"]: r for r in rows}
    index = {r["file"]: k for k, r in enumerate(rows)}
    script_row = next(r for r in rows if r["file"] == SCRIPT_NAME)
    not_utf8_row = next(r for r in rows if "\ufffd" in r["file"])
    five_min = [r["file"] for r in rows if r["period"] == "5min"]
    if not five_min or len(five_min) == len(rows):
        sys.exit("check_report_browser: the sample folder no longer has a few 5min charts to filter by")

    def ago(r, k):
        return int(r["cells"][k]) if r["cells"][k] else None

    by_stroke_ago = sorted(rows, key=lambda r: (ago(r, 8) is None, ago(r, 8) or 0, index[r["file"]]))
    # Steps, and the files each must show, in order.
    steps = [
        ({"sort": "bars"}, [r["file"] for r in sorted(rows, key=lambda r: (r["bars"], index[r["file"]]))]),
        ({"sort": "bars"}, [r["file"] for r in sorted(rows, key=lambda r: (-r["bars"], index[r["file"]]))]),
        ({"sort": "strokeAgo"}, [r["file"] for r in by_stroke_ago]),
        ({"set": "filter-period", "value": "5min"}, [f for f in (r["file"] for r in by_stroke_ago) if f in five_min]),
        ({"set": "filter-period", "value": ""}, [r["file"] for r in by_stroke_ago]),
        ({"set": "filter-stroke", "value": "top"}, [r["file"] for r in by_stroke_ago if "top" in r["cells"][6]]),
        ({"set": "filter-stroke", "value": ""}, None),
        ({"set": "filter-segment", "value": "bottom"}, [r["file"] for r in by_stroke_ago if "bottom" in r["cells"][10]]),
        ({"set": "filter-segment", "value": ""}, None),
        ({"set": "filter-within", "value": "5"},
         [r["file"] for r in by_stroke_ago if (ago(r, 8) is not None and ago(r, 8) <= 5) or
          (ago(r, 12) is not None and ago(r, 12) <= 5)]),
        ({"set": "filter-within-level", "value": "stroke"},
         [r["file"] for r in by_stroke_ago if ago(r, 8) is not None and ago(r, 8) <= 5]),
        ({"set": "filter-within-level", "value": "segment"},
         [r["file"] for r in by_stroke_ago if ago(r, 12) is not None and ago(r, 12) <= 5]),
        ({"set": "filter-within", "value": ""}, None),
        ({"set": "filter-text", "value": "SCRIPT"}, [SCRIPT_NAME]),
        ({"set": "filter-text", "value": " SH600000 "},
         [r["file"] for r in by_stroke_ago if r["symbol"] == "sh600000"]),
        ({"set": "filter-text", "value": name[1:3]}, [f"export/{EXPORT}"]),
        ({"set": "filter-text", "value": ""}, [r["file"] for r in by_stroke_ago]),
        ({"open": "sh/lday/sh600000.day"}, None),
        ({"open": SCRIPT_NAME}, None),
        ({"open": not_utf8_row["file"]}, None),
    ]
    result = headless_chromium.probe_report(report, [s for s, _ in steps])
    records = result["steps"]
    opening = records[0]
    if [r["cells"] for r in opening["rows"]] != [r["cells"] for r in rows]:
        for got, want in zip(opening["rows"], rows):
            if got["cells"] != want["cells"]:
                faults.append(f"the opening row of {want['file']!r} shows {got['cells']}, not {want['cells']}")
                break
        else:
            faults.append(f"the page opens on {len(opening['rows'])} rows, not the scan's {len(rows)}")
    if opening["shown"] != len(rows):
        faults.append(f"the page counts {opening['shown']} rows shown at first, not {len(rows)}")
    for (step, want), record in zip(steps, records[1:]):
        got = [r["file"] for r in record["rows"]]
        if want is not None and (got != want or record["shown"] != len(want)):
            faults.append(f"after {step} the page shows {got} (counting {record['shown']}), not {want}")
        if "open" in step:
            faults += check_opened(swingkit, by_file[step["open"]], step, record)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"report of {len(rows)} charts ({report.stat().st_size} bytes): sorted, filtered and opened "
          f"{len(steps) - 3} ways and 3 charts, the names {SCRIPT_NAME!r} and {NOT_UTF8_NAME!r} included; "
          f"opened in {result['loadMs']:.0f} ms")


def check_opened(swingkit, row, step, record):
    if not record.get("opened"):
        return [f"{step}: the row was not shown or its chart did not load ({record.get('error')})"]
    if "error" in record:
        return [f"{step}: the chart's page in the frame could not be probed: {record['error']}"]
    faults = []
    want = [max(0, row["bars"] - OPENING_BARS), min(row["bars"], OPENING_BARS)]
    if record["chartWindow"] != want:
        faults.append(f"{step}: the chart opened on bars {record['chartWindow']}, not {want}")
    return faults + check_chart_browser.check_tooltip(swingkit, row["path"], str(step), record["tooltip"],
                                                      record["decimals"])


if __name__ == "__main__":
    main()

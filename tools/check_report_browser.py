#!/usr/bin/env python3
"""The scan's report page in a real browser (Debian's chromium, headless, no
network).

Scans a copy of the sample folder with three more charts (a text export
that names its security, one whose name would close the page's script and
one whose name is not UTF-8), a table that is not a chart (skipped) and a
broken CSV (failed) into a report, and drives the report with the probe
(report_page_probe.js, injected into a copy of the page) in a window of
1366x768: the page opens on the rows whose last bar is the latest of their
period and finished, counting the others as hidden, and says as of when
each period is; the files skipped and failed are listed with their reasons;
with every row shown, the rows must be the scan's, every cell as the scan's
CSV gives it, and with the zones' columns chosen, every zone cell too; a
click on a heading sorts by that column, again the other way; the filters
keep exactly the rows they name, those of each zone's place and exit
included; a click on a row shows
that chart's page in the frame, opened on its last 250 bars and drawn as
the writer draws them at the frame's size, whose tooltip over a stroke
vertex shows it as `swingkit vertices` prints it; the up and
down arrows select the row before or after and show its chart; and the
table, the selected row and the chart all lie within the window, with no
page to scroll, with either choice of columns.

Usage: check_report_browser.py SWINGKIT DATA_DIR WORK_DIR
"""
import csv
import io
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_chart_browser  # noqa: E402
import headless_chromium  # noqa: E402

SCRIPT_NAME = "<!--<script>&'\".csv"
NOT_UTF8_NAME = b"bad\xff\xfename.csv"
EXPORT = "sh600000.txt"
OPENING_BARS = 250
WINDOW = (1366, 768)
# A file skipped (a table that is not a chart) and one failed (a bad date).
NOT_A_CHART = "tables/earlier_scan.csv"
BROKEN = "tables/broken.csv"
STALE, UNFINISHED = "\u975e\u6700\u65b0 stale", "\u672a\u5b8c\u6210 unfinished"
# A zone's exit and the last close's place as the page shows them.
EXIT = {"up": "\u5411\u4e0a up", "down": "\u5411\u4e0b down", "open": "\u672a\u79bb\u5f00 open", "": ""}
PLACE = {"above": "\u4e0a\u65b9 above", "inside": "\u5185\u90e8 inside", "below": "\u4e0b\u65b9 below", "": ""}
LEVELS = ("stroke", "segment")


def expected_rows(folder, scan_csv, names):
    """The report's rows as the scan's CSV gives them, in the folder's order,
    as the page's cells; `names` by file."""
    text = scan_csv.read_bytes().decode("utf-8", errors="replace")
    rows = []
    for row in csv.DictReader(io.StringIO(text)):
        bars = int(row["bars"])
        path = folder / (row["file"] if "\ufffd" not in row["file"] else os.fsdecode(NOT_UTF8_NAME))
        kind = {"top": "\u9876 top", "bottom": "\u5e95 bottom", "": ""}
        state = " \u00b7 ".join(word for word, yes in ((STALE, row["latest"]), (UNFINISHED, row["last_complete"]))
                                if yes == "no")
        rows.append({"file": row["file"], "symbol": row["symbol"], "period": row["period"], "bars": bars,
                     "path": path, "current": row["latest"] == row["last_complete"] == "yes",
                     "latest": row["latest"] == "yes", "last_time": row["last_time"], "cells": [
                         row["symbol"], names.get(row["file"], ""), row["period"], row["bars"], row["last_time"], state,
                         row["last_stroke_time"], kind[row["last_stroke_kind"]], row["last_stroke_price"],
                         row["stroke_turn_bars_ago"], row["last_segment_time"], kind[row["last_segment_kind"]],
                         row["last_segment_price"], row["segment_turn_bars_ago"], row["file"]],
                     # The cells with the zones' columns chosen: without the bar count.
                     "zone_cells": [row["symbol"], names.get(row["file"], ""), row["period"], row["last_time"], state] +
                     [cell for level in LEVELS for cell in (
                         row[f"{level}_zone_top"], row[f"{level}_zone_bottom"], row[f"{level}_zone_first_time"],
                         EXIT[row[f"{level}_zone_exit"]], PLACE[row[f"{level}_zone_place"]])] + [row["file"]],
                     "zones": {level: {"place": row[f"{level}_zone_place"], "exit": row[f"{level}_zone_exit"],
                                       "bottom": row[f"{level}_zone_bottom"]} for level in LEVELS}})
    return rows


def reasons(stderr, folder):
    """The scan's notes and errors on stderr, by file from the folder: what
    the page must list."""
    found = {}
    for line in stderr.splitlines():
        for file in (NOT_A_CHART, BROKEN):
            if f"{folder / file}:" in line:
                found[file] = line
    return found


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
    (folder / "tables").mkdir()
    (folder / NOT_A_CHART).write_bytes(b"file,symbol,period,bars\nx.day,x,day,1\n")
    (folder / BROKEN).write_bytes(b"date,open,high,low,close,volume\n2024-01-02,1,2,1,2,5\n2024-13-40,1,2,1,2,5\n")
    report, scan_csv = work / "out" / "report.html", work / "scan.csv"
    done = subprocess.run([swingkit, "scan", str(folder), "-o", str(scan_csv), "--report", str(report)],
                          capture_output=True, text=True, errors="replace")
    if done.returncode != 1 or not report.is_file():
        sys.exit(f"check_report_browser: the scan ended with {done.returncode}, not 1 for its broken file:\n"
                 f"{done.stderr}")
    not_read = reasons(done.stderr, folder)
    if sorted(not_read) != sorted([NOT_A_CHART, BROKEN]):
        sys.exit(f"check_report_browser: the scan did not name its skipped and failed files:\n{done.stderr}")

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
    # The pages of one run, in its own folder (REPORT_files/N/).
    runs = set(re.findall(r"report_files/([0-9]+)/", text))
    if len(runs) != 1:
        sys.exit(f"check_report_browser: {report} names the pages of runs {sorted(runs)}, not of one")
    run = runs.pop()

    report_data = json.loads(text.split('<script type="application/json" id="report-data">', 1)[1]
                             .split("</script>", 1)[0])
    page_size = (report_data["pageWidth"], report_data["pageHeight"])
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

    by_stroke_ago = sorted(rows, key=lambda r: (ago(r, 9) is None, ago(r, 9) or 0, index[r["file"]]))
    current = [r["file"] for r in rows if r["current"]]
    if not current or len(current) == len(rows):
        sys.exit("check_report_browser: the folder no longer has rows both current and stale or unfinished")
    last_opened = by_stroke_ago.index(not_utf8_row)
    # Each arrow moves one row in the order shown, and stays at the ends.
    arrows = []
    at = last_opened
    for key in ["ArrowDown"] * (len(rows) - last_opened) + ["ArrowUp"] * 2:
        at = min(len(rows) - 1, at + 1) if key == "ArrowDown" else max(0, at - 1)
        arrows.append(({"key": key}, by_stroke_ago[at]["file"]))
    # Steps, and the files each must show, in order.
    steps = [
        ({"set": "filter-current", "value": False}, [r["file"] for r in rows]),
        ({"set": "filter-current", "value": True}, current),
        ({"click": "show-hidden"}, [r["file"] for r in rows]),
        ({"sort": "bars"}, [r["file"] for r in sorted(rows, key=lambda r: (r["bars"], index[r["file"]]))]),
        ({"sort": "bars"}, [r["file"] for r in sorted(rows, key=lambda r: (-r["bars"], index[r["file"]]))]),
        ({"sort": "strokeAgo"}, [r["file"] for r in by_stroke_ago]),
        ({"set": "filter-period", "value": "5min"}, [f for f in (r["file"] for r in by_stroke_ago) if f in five_min]),
        ({"set": "filter-period", "value": ""}, [r["file"] for r in by_stroke_ago]),
        ({"set": "filter-stroke", "value": "top"}, [r["file"] for r in by_stroke_ago if "top" in r["cells"][7]]),
        ({"set": "filter-stroke", "value": ""}, None),
        ({"set": "filter-segment", "value": "bottom"}, [r["file"] for r in by_stroke_ago if "bottom" in r["cells"][11]]),
        ({"set": "filter-segment", "value": ""}, None),
        ({"set": "filter-within", "value": "5"},
         [r["file"] for r in by_stroke_ago if (ago(r, 9) is not None and ago(r, 9) <= 5) or
          (ago(r, 13) is not None and ago(r, 13) <= 5)]),
        ({"set": "filter-within-level", "value": "stroke"},
         [r["file"] for r in by_stroke_ago if ago(r, 9) is not None and ago(r, 9) <= 5]),
        ({"set": "filter-within-level", "value": "segment"},
         [r["file"] for r in by_stroke_ago if ago(r, 13) is not None and ago(r, 13) <= 5]),
        ({"set": "filter-within", "value": ""}, None),
        ({"set": "filter-text", "value": "SCRIPT"}, [SCRIPT_NAME]),
        ({"set": "filter-text", "value": " SH600000 "},
         [r["file"] for r in by_stroke_ago if r["symbol"] == "sh600000"]),
        ({"set": "filter-text", "value": name[1:3]}, [f"export/{EXPORT}"]),
        ({"set": "filter-text", "value": ""}, [r["file"] for r in by_stroke_ago]),
    ] + zone_steps(by_stroke_ago, index) + [
        ({"open": "sh/lday/sh600000.day"}, None),
        ({"open": SCRIPT_NAME}, None),
        ({"open": not_utf8_row["file"]}, None),
        ({"layout": True}, None),
    ] + [(key, None) for key, _ in arrows] + [({"layout": True}, None), ({"set": "columns", "value": "zones"}, None),
                                               ({"layout": True}, None)]
    result = headless_chromium.probe_report(report, [s for s, _ in steps], window=WINDOW)
    records = result["steps"]
    opening = records[0]
    if [r["file"] for r in opening["rows"]] != current or opening["shown"] != len(current):
        faults.append(f"the page opens on {[r['file'] for r in opening['rows']]} (counting {opening['shown']}), "
                      f"not the current rows {current}")
    if opening["hidden"] != len(rows) - len(current):
        faults.append(f"the page counts {opening['hidden']} rows hidden at first, not {len(rows) - len(current)}")
    faults += check_heading(opening, rows, not_read)
    all_shown = records[1]
    if [r["cells"] for r in all_shown["rows"]] != [r["cells"] for r in rows]:
        for got, want in zip(all_shown["rows"], rows):
            if got["cells"] != want["cells"]:
                faults.append(f"the row of {want['file']!r} shows {got['cells']}, not {want['cells']}")
                break
        else:
            faults.append(f"the page shows {len(all_shown['rows'])} rows in all, not the scan's {len(rows)}")
    for (step, want), record in zip(steps, records[1:]):
        got = [r["file"] for r in record["rows"]]
        if step == ZONE_COLUMNS:
            want_cells = [r["zone_cells"] for r in by_stroke_ago]
            if [r["cells"] for r in record["rows"]] != want_cells:
                shown = next((g["cells"], w) for g, w in zip(record["rows"], want_cells) if g["cells"] != w) \
                    if len(record["rows"]) == len(want_cells) else (len(record["rows"]), len(want_cells))
                faults.append(f"with the zones' columns the page shows {shown[0]}, not {shown[1]}")
        if want is not None and (got != want or record["shown"] != len(want)):
            faults.append(f"after {step} the page shows {got} (counting {record['shown']}), not {want}")
        if "open" in step:
            faults += check_opened(swingkit, by_file[step["open"]], step, record, page_size)
        if "layout" in step:
            faults += check_layout(record["layout"], step)
    key_records = [r for r in records[1:] if "key" in r["step"]]
    for (step, want), record in zip(arrows, key_records):
        want_src = page_url(by_file[want], run)
        if record["chosen"] != want or record["frameSrc"] != want_src:
            faults.append(f"{step} after {len(key_records)} keys selects {record['chosen']!r} showing "
                          f"{record['frameSrc']!r}, not {want!r} showing {want_src!r}")
            break
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    ways = sum(1 for step, _ in steps if "sort" in step or "set" in step or "click" in step)
    print(f"report of {len(rows)} charts ({report.stat().st_size} bytes) at {WINDOW[0]}x{WINDOW[1]}: sorted and "
          f"filtered {ways} ways, 3 charts opened and {len(arrows)} arrow keys, the names "
          f"{SCRIPT_NAME!r} and {NOT_UTF8_NAME!r} included; "
          f"opened in {result['loadMs']:.0f} ms")


ZONE_COLUMNS = {"set": "columns", "value": "zones"}


def zone_steps(rows, index):
    """With the zones' columns chosen (each row's cells as the scan's zone
    columns, in `rows`' order, all shown): each place and each exit of each
    level keeps exactly the rows the scan's CSV gives them, two together
    keep the rows both do, and a sort by a zone's bottom puts the rows
    without a zone last (ties in the folder's order, `index`); then the
    vertices' columns again."""
    files = [r["file"] for r in rows]
    steps = [(ZONE_COLUMNS, files)]
    for level in LEVELS:
        for what, values in (("place", ("above", "inside", "below", "none")), ("exit", ("up", "down", "open"))):
            control = f"filter-{level}-zone-{what}"
            for value in values:
                want = "" if value == "none" else value
                steps.append(({"set": control, "value": value},
                              [r["file"] for r in rows if r["zones"][level][what] == want]))
            steps.append(({"set": control, "value": ""}, files))
    both = [r["file"] for r in rows if r["zones"]["segment"]["place"] == "inside" and
            r["zones"]["stroke"]["exit"] == "open"]
    steps += [({"set": "filter-segment-zone-place", "value": "inside"}, None),
              ({"set": "filter-stroke-zone-exit", "value": "open"}, both),
              ({"set": "filter-segment-zone-place", "value": ""}, None),
              ({"set": "filter-stroke-zone-exit", "value": ""}, files)]
    by_bottom = sorted(rows, key=lambda r: (r["zones"]["segment"]["bottom"] == "",
                                            float(r["zones"]["segment"]["bottom"] or 0), index[r["file"]]))
    steps += [({"sort": "segmentZoneBottom"}, [r["file"] for r in by_bottom]),
              ({"set": "columns", "value": "vertices"}, [r["file"] for r in by_bottom]), ({"sort": "strokeAgo"}, files)]
    if not any(r["zones"]["segment"]["place"] == "" for r in rows) or len(both) in (0, len(rows)):
        sys.exit("check_report_browser: the sample folder no longer has rows with and without each kind of zone")
    return steps


def page_url(row, run):
    """The frame's page of a row, as the report links it: in its run's folder."""
    return f"report_files/{run}/" + urllib.parse.quote(os.fsencode(row["file"] if "\ufffd" not in row["file"] else
                                                            os.fsdecode(NOT_UTF8_NAME)) + b".html", safe="/-._~")


def check_heading(opening, rows, not_read):
    """As of when each period is, and the files not read with their reasons."""
    faults = []
    for period in {r["period"] for r in rows}:
        latest = next(r["last_time"] for r in rows if r["period"] == period and r["latest"])
        if f"{period} {latest}" not in opening["asOf"]:
            faults.append(f"the page's as-of line {opening['asOf']!r} lacks {period} {latest}")
    listed = {f["file"]: f for f in opening["notRead"]}
    if sorted(listed) != sorted(not_read):
        faults.append(f"the page lists the files {sorted(listed)} as not read, not {sorted(not_read)}")
    for file, line in not_read.items():
        if file in listed:
            reason = line.split(": ", 1)[1].removeprefix("note: ").removesuffix("; skipped")
            if reason not in listed[file]["text"] or listed[file]["failed"] != (file == BROKEN):
                faults.append(f"the page lists {file} as {listed[file]}, not with the reason {reason!r}")
    return faults


def check_layout(layout, step):
    """The table, the selected row and the chart within the window (its
    room for the page), with no page to scroll, and the prices lined up on
    their points."""
    faults = []
    width, height = layout["width"], layout["height"]
    # The window's own bars take their room, as a browser's on a screen of that size.
    if width != WINDOW[0] or height > WINDOW[1]:
        faults.append(f"{step}: the page has {width}x{height} of a {WINDOW[0]}x{WINDOW[1]} window")
    if layout["pageWidth"] > width or layout["pageHeight"] > height:
        faults.append(f"{step}: the page is {layout['pageWidth']}x{layout['pageHeight']}, more than the window")
    if layout["tableWidth"] > layout["rowsWidth"]:
        faults.append(f"{step}: the table is {layout['tableWidth']} px wide in a {layout['rowsWidth']} px box")
    for name in ("rows", "frame"):
        b = layout[name]
        if b["left"] < 0 or b["top"] < 0 or b["right"] > width or b["bottom"] > height:
            faults.append(f"{step}: the {name} box {b} is not within the window")
    if layout["frameShown"] != "visible":
        faults.append(f"{step}: the chart's frame is {layout['frameShown']}")
    for field, points in layout["points"].items():
        lefts = {round(p["left"], 1) for p in points}
        if len(points) < 2 or len(lefts) != 1:
            faults.append(f"{step}: the points of the {field} column do not line up: {points}")
    chosen, rows, head = layout["chosen"], layout["rows"], layout["head"]
    if not chosen or chosen["top"] < head["bottom"] - 1 or chosen["bottom"] > rows["bottom"] + 1:
        faults.append(f"{step}: the selected row {chosen} is not in view in the table {rows} below its head {head}")
    return faults


def check_opened(swingkit, row, step, record, size):
    if not record.get("opened"):
        return [f"{step}: the row was not shown or its chart did not load ({record.get('error')})"]
    if "error" in record:
        return [f"{step}: the chart's page in the frame could not be probed: {record['error']}"]
    faults = []
    want = [max(0, row["bars"] - OPENING_BARS), min(row["bars"], OPENING_BARS)]
    if record["chartWindow"] != want:
        faults.append(f"{step}: the chart opened on bars {record['chartWindow']}, not {want}")
    # The page draws its picture as it opens: what the writer draws of that window at the page's size.
    svg = subprocess.run([swingkit, "chart", str(row["path"]), "--width", str(size[0]), "--height", str(size[1]),
                          "--first", str(want[0]), "--last", str(want[1])],
                         check=True, capture_output=True, text=True).stdout
    drawn, writer = check_chart_browser.page_parts(record["parts"]), check_chart_browser.writer_parts(svg)
    differ = sorted(k for k in drawn if writer.get(k) != drawn[k])
    if differ:
        faults.append(f"{step}: the chart page drew {differ} otherwise than the writer's SVG of bars "
                      f"{want[0]}+{want[1]}: page {str(drawn[differ[0]])[:200]!r}, writer {str(writer[differ[0]])[:200]!r}")
    return faults + check_chart_browser.check_tooltip(swingkit, row["path"], str(step), record["tooltip"],
                                                      record["decimals"])


if __name__ == "__main__":
    main()

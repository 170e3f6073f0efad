#!/usr/bin/env python3
"""The scan's report page in headless chromium: its size, the size of its
charts' pages on disk per chart, its opening time and the time of a sort
and of a filter, by the number of rows.

For each count in FILES, writes a folder of that many daily files (the
invented charts of tools/make_terminal_samples.py, BARS bars each), scans it
with `--report` and opens the report with the probe injected: the probe
reports when it ran (the page parsed and its script done, from the start of
navigation), and times sorts and filters against a floor measured in the
same run (one pass over the page's rows). The opening time's floor is an
empty page's, opened the same way. The charts' pages count with the script
and style they share, against the 30 KB a chart that 3,000 charts in about
90 MB allow.

Usage: bench/report_page_bench.py [SWINGKIT] [FILES...]
       (defaults: dist/linux/swingkit 3000 10000)
"""
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
sys.path.insert(0, str(ROOT / "bench"))
import headless_chromium  # noqa: E402
from make_bench_folder import write_bench_folder  # noqa: E402

BARS = 1000
PER_CHART_LIMIT = 30e3
TIMED = [{"sort": "bars"}, {"sort": "bars"}, {"sort": "symbol"}, {"sort": "strokeAgo"},
         {"set": "filter-text", "value": "sh6"}, {"set": "filter-within", "value": "3"},
         {"set": "filter-within", "value": ""}, {"set": "filter-text", "value": ""}]


def main():
    swingkit = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "dist/linux/swingkit")
    counts = [int(v) for v in sys.argv[2:]] or [3000, 10000]
    with tempfile.TemporaryDirectory(prefix="swingkit-report-bench-") as work:
        work = pathlib.Path(work)
        floor = headless_chromium.probe_empty(work)
        print(f"empty page: probe ran {floor:.0f} ms after navigation began")
        for files in counts:
            folder, report = work / f"folder{files}", work / f"report{files}" / "report.html"
            write_bench_folder(folder, files, BARS)
            t0 = time.perf_counter()
            # Past 8,000 files the folder's codes leave the market table: their
            # prices are in hundredths like the rest.
            subprocess.run([swingkit, "scan", str(folder), "-o", str(work / "scan.csv"), "--report", str(report),
                            "--price-scale", "100"], check=True, capture_output=True)
            scanned = time.perf_counter() - t0
            pages = sum(p.stat().st_size for p in (report.parent / "report_files").rglob("*") if p.is_file())
            per_chart = pages / files
            result = headless_chromium.probe_report(report, [{"time": TIMED}], timeout=300)
            timed = result["steps"][-1]
            times = sorted(timed["times"])
            print(f"{files} rows: report {report.stat().st_size / 1e6:.2f} MB, the pages beside it "
                  f"{pages / 1e6:.0f} MB, {per_chart / 1e3:.1f} KB a chart of {BARS} bars "
                  f"({per_chart / PER_CHART_LIMIT:.2f} of {PER_CHART_LIMIT / 1e3:.0f} KB; scanned in "
                  f"{scanned:.1f} s); opened in "
                  f"{result['loadMs']:.0f} ms ({result['loadMs'] / floor:.1f} times the empty page's); "
                  f"sort or filter median {times[len(times) // 2]:.1f} ms, slowest {times[-1]:.1f} ms, "
                  f"floor {timed['floorMs']:.3f} ms, median over floor "
                  f"{times[len(times) // 2] / timed['floorMs']:.0f}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The chart page in headless chromium: its size and opening time by the
chart's length, and its zoom redraw.

For each length in BARS, writes a chart of that many one-minute bars (a
seeded random walk, 240 bars a weekday) as CSV, draws its page with the tool
(`--last 200`) and opens it with the probe injected: the probe reports when
it ran (the page parsed and its script done, from the start of navigation)
and times 16 wheel steps out and back in from the opening window against a
floor measured in the same run (one pass over the bars the page holds).
The opening time's floor is an empty page's, opened the same way.

Usage: bench/chart_page_bench.py [SWINGKIT] [BARS...]
       (defaults: dist/linux/swingkit 8000 1000000 10000000)
"""
import datetime
import pathlib
import random
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import headless_chromium  # noqa: E402


def write_chart(path, bars):
    rng = random.Random(bars)
    day, price, written = datetime.date(1850, 1, 1), 20.0, 0
    minutes = [f"{9 + (31 + k) // 60:02d}:{(31 + k) % 60:02d}" for k in range(120)]
    minutes += [f"{13 + (1 + k) // 60:02d}:{(1 + k) % 60:02d}" for k in range(120)]
    with open(path, "w") as f:
        f.write("datetime,open,high,low,close,volume\n")
        while written < bars:
            if day.weekday() < 5:
                date = f"{day:%Y-%m-%d}"
                rows = []
                for clock in minutes[:bars - written]:
                    open_ = max(1.0, price + rng.gauss(0, 0.02))
                    price = max(1.0, open_ + rng.gauss(0, 0.05))
                    high = max(open_, price) + 0.01
                    low = max(0.5, min(open_, price) - 0.01)
                    rows.append(f"{date} {clock},{open_:.2f},{high:.2f},{low:.2f},{price:.2f},{rng.randint(100, 10**6)}\n")
                f.write("".join(rows))
                written += len(rows)
            day += datetime.timedelta(days=1)


def main():
    swingkit = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "dist/linux/swingkit")
    lengths = [int(v) for v in sys.argv[2:]] or [8000, 1_000_000, 10_000_000]
    with tempfile.TemporaryDirectory(prefix="swingkit-page-bench-") as work:
        work = pathlib.Path(work)
        floor = headless_chromium.probe_empty(work)
        print(f"empty page: probe ran {floor:.0f} ms after navigation began")
        for bars in lengths:
            chart, page = work / f"bench{bars}.csv", work / f"bench{bars}.html"
            write_chart(chart, bars)
            t0 = time.perf_counter()
            subprocess.run([swingkit, "chart", str(chart), "--last", "200", "-o", str(page)], check=True)
            drawn = time.perf_counter() - t0
            result = headless_chromium.probe(page, [{"timeZoom": 16}], timeout=300)
            zoom = result["steps"][-1]["times"]
            print(f"{bars} bars: page {page.stat().st_size / 1e6:.2f} MB (written in {drawn:.1f} s with reading the "
                  f"CSV), opened in {result['loadMs']:.0f} ms ({result['loadMs'] / floor:.1f} times the empty "
                  f"page's); zoom redraw median {zoom['medianMs']:.1f} ms, slowest {zoom['maxMs']:.1f} ms, "
                  f"floor {zoom['floorMs']:.3f} ms, median over floor {zoom['medianMs'] / zoom['floorMs']:.0f}")


if __name__ == "__main__":
    main()

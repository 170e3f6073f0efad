#!/usr/bin/env python3
"""The chart page's zoom redraw at 8,000 bars in headless chromium.

Writes a chart of BARS daily bars (a seeded random walk, weekdays only) as
CSV, draws its page with the tool and opens it with #selftest: the page
zooms from the whole chart in and out with 16 synthetic wheel events, each
timed with the layout it forces, and times its floor in the same run, one
streaming pass over the same price and volume arrays.

Usage: bench/chart_page_bench.py [SWINGKIT] [BARS]   (defaults: dist/linux/swingkit 8000)
"""
import datetime
import pathlib
import random
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import headless_chromium  # noqa: E402


def write_chart(path, bars):
    rng = random.Random(8000)
    day, price, rows = datetime.date(1995, 1, 3), 20.0, ["date,open,high,low,close,volume"]
    while len(rows) <= bars:
        if day.weekday() < 5:
            open_ = max(1.0, price + rng.gauss(0, 0.1))
            price = max(1.0, open_ + rng.gauss(0, 0.4))
            high, low = max(open_, price) + abs(rng.gauss(0, 0.2)), max(0.5, min(open_, price) - abs(rng.gauss(0, 0.2)))
            rows.append(f"{day:%Y-%m-%d},{open_:.2f},{high:.2f},{low:.2f},{price:.2f},{rng.randint(10**5, 10**7)}")
        day += datetime.timedelta(days=1)
    path.write_text("\n".join(rows) + "\n")


def main():
    swingkit = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "dist/linux/swingkit")
    bars = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    with tempfile.TemporaryDirectory(prefix="swingkit-page-bench-") as work:
        chart, page = pathlib.Path(work) / "bench.csv", pathlib.Path(work) / "bench.html"
        write_chart(chart, bars)
        subprocess.run([swingkit, "chart", str(chart), "-o", str(page)], check=True)
        result = headless_chromium.self_test(page)
    redraw = result["redraw"]
    if result["differFromSvg"] or redraw["bars"] != bars:
        sys.exit(f"benchmark check failed: {result}")
    print(f"page of {bars} bars ({page.name}): zoom redraw median {redraw['medianMs']:.1f} ms, "
          f"slowest {redraw['maxMs']:.1f} ms of {redraw['steps']}; floor (one pass over the arrays) "
          f"{redraw['floorMs']:.3f} ms; median over floor {redraw['medianOverFloor']:.0f}")


if __name__ == "__main__":
    main()

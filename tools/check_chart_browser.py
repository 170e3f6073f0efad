#!/usr/bin/env python3
"""The sample chart's SVG and HTML page in a real browser (Debian's chromium,
headless, no network).

Both are rendered to PNG screenshots, which must hold red (up) and green
(down) candles and the stroke and segment line colours. The page is opened
with #selftest: its script must redraw exactly the SVG it was written with
(also at a size where the bars are narrower than a pixel),
a synthetic wheel event must narrow the visible bars, and hovering a stroke
vertex must show a tooltip with the bar's time and the vertex's kind and
price as `swingkit vertices` prints them.

Usage: check_chart_browser.py SWINGKIT DATA_DIR WORK_DIR
"""
import csv
import io
import pathlib
import subprocess
import sys

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import headless_chromium  # noqa: E402

WIDTH, HEIGHT = 1200, 700
# The dark theme's colours (chart/theme.cpp).
COLOURS = {"up candles": (0xFF, 0x3C, 0x3C), "down candles": (0x00, 0xC8, 0x50),
           "stroke line": (0xFF, 0xFF, 0x00), "segment line": (0xFF, 0x00, 0xFF)}
# Without its line, each colour would keep only its markers and legend swatch.
MIN_PIXELS = {"up candles": 2000, "down candles": 2000, "stroke line": 1000, "segment line": 600}


def colour_counts(png):
    image = Image.open(png).convert("RGB")
    counts = dict.fromkeys(COLOURS, 0)
    for (r, g, b), n in ((rgb, n) for n, rgb in image.getcolors(image.width * image.height)):
        for name, (cr, cg, cb) in COLOURS.items():
            if abs(r - cr) + abs(g - cg) + abs(b - cb) <= 60:
                counts[name] += n
    return image.size, counts


def main():
    swingkit, data, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    work.mkdir(parents=True, exist_ok=True)
    try:
        headless_chromium.find_chromium()
    except headless_chromium.ChromiumMissing as e:
        sys.exit(f"check_chart_browser: {e}")
    sample = data / "sample_chart.csv"
    faults = []
    for kind in ("svg", "html"):
        picture, png = work / f"sample_chart.{kind}", work / f"sample_chart.{kind}.png"
        subprocess.run([swingkit, "chart", str(sample), "-o", str(picture)], check=True)
        png.unlink(missing_ok=True)
        headless_chromium.screenshot(picture, png, WIDTH, HEIGHT)
        size, counts = colour_counts(png)
        print(f"{png.name}: {size[0]}x{size[1]}, pixels of " + ", ".join(f"{k} {v}" for k, v in counts.items()))
        faults += [f"{png}: {name} hardly show ({n} pixels)" for name, n in counts.items() if n < MIN_PIXELS[name]]

    result = headless_chromium.self_test(work / "sample_chart.html")
    print(f"self-test: {result}")
    if result["differFromSvg"]:
        faults.append(f"the page's redraw differs from the written SVG in {result['differFromSvg']}")
    before, after = result["wheel"]["before"], result["wheel"]["after"]
    if not after[1] < before[1]:
        faults.append(f"zooming in with the wheel did not narrow the visible bars: {before} -> {after}")
    # Bars narrower than a pixel are drawn by column, by the page as by the writer.
    small = work / "sample_chart_small.html"
    subprocess.run([swingkit, "chart", str(sample), "-o", str(small), "--width", "320", "--height", "240"],
                   check=True)
    differ = headless_chromium.self_test(small)["differFromSvg"]
    if differ:
        faults.append(f"the page's redraw of {small.name} differs from the written SVG in {differ}")
    hover = result["hover"]
    vertices = subprocess.run([swingkit, "vertices", str(sample), "--level", "strokes"], check=True,
                              capture_output=True, text=True).stdout
    row = next((r for r in csv.DictReader(io.StringIO(vertices)) if int(r["bar"]) == hover["bar"]), None)
    if row is None:
        faults.append(f"the hovered bar {hover['bar']} is not a stroke vertex")
    else:
        want = [row["time"], f"stroke {row['kind']} {row['price']}"]
        if not hover["shown"] or any(w not in hover["tooltip"] for w in want):
            faults.append(f"hovering the vertex at bar {hover['bar']} showed {hover['tooltip']!r}, "
                          f"not {want} (shown: {hover['shown']})")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("the SVG and the page render with their colours; the page zooms, hovers and redraws the written SVG")


if __name__ == "__main__":
    main()

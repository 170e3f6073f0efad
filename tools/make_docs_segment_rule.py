#!/usr/bin/env python3
"""Writes the two small charts of the segment rule and their pictures, in
docs/segment-rule/: for each chart NAME, NAME.csv (the bars), NAME.svg (as
`swingkit chart` draws it, for the Markdown guides) and NAME.png (the same
in headless chromium, for the plain-text guides and the packages).

    /usr/bin/python3 tools/make_docs_segment_rule.py [SWINGKIT]

SWINGKIT is dist/linux/swingkit (built by ./build.sh) unless given. Run it
again whenever the pictures draw differently: tools/check_docs.py pictures
requires each committed SVG to be what the tool draws from its CSV.

Each chart is a zigzag through the stroke vertices listed below, five bars
a stroke, every bar above the one before on the way up and below it on the
way down, so that no bar lies inside another and formula 1 finds exactly
these vertices: each top at a bar's high, each bottom at a bar's low. The
first price is the first bar's close, where the stroke line starts."""

import datetime
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
FOLDER = ROOT / "docs" / "segment-rule"
# The picture size, small enough for a guide; the SVG and the PNG are the same size.
WIDTH, HEIGHT = 800, 450
CHART_OPTIONS = ["--width", str(WIDTH), "--height", str(HEIGHT)]

# name: the prices of the stroke vertices, alternately tops and bottoms
# after the first close (the last one is the last bar, which is no vertex).
CHARTS = {
    # A rise after the top at 16 in which every top and every bottom is
    # higher than the one before: the first bottom at least as low as the
    # bottoms either side of it is 17, above the top.
    "top-to-higher-bottom": [10, 14, 11, 16, 12, 15, 13, 18, 15, 20, 17, 22, 17, 24, 21, 26,
                             20, 23, 21, 22],
    # The top at 15 comes one stroke after the bottom at 7, too close to be
    # kept: the segment runs on to the top at 13.
    "passes-a-farther-vertex": [10, 12, 9, 13, 7, 15, 10, 12, 9, 13, 8, 11, 5, 9, 6, 8, 7, 9],
}

BARS_PER_STROKE = 5
HALF_RANGE = 0.3  # half of each bar's range, in yuan
FIRST_DAY = datetime.date(2024, 1, 2)


def bars(vertices):
    """(high, low, open, close) of every bar of the zigzag through `vertices`."""
    # The middle of each vertex's bar: a top's high and a bottom's low are the vertex price.
    middles = [vertices[0]]
    for before, price in zip(vertices, vertices[1:]):
        middles.append(price - HALF_RANGE if price > before else price + HALF_RANGE)
    path = []
    for start, end in zip(middles, middles[1:]):
        path += [start + (end - start) * k / BARS_PER_STROKE for k in range(BARS_PER_STROKE)]
    path.append(middles[-1])
    result = []
    for k, middle in enumerate(path):
        rising = path[k + 1] > middle if k + 1 < len(path) else middle > path[k - 1]
        high, low = middle + HALF_RANGE, middle - HALF_RANGE
        # Up bars open near their low and close near their high, down bars
        # the other way; the first bar closes at the first price.
        if k == 0:
            close = vertices[0]
            opened = close - 0.1 if rising else close + 0.1
        else:
            opened, close = (low + 0.1, high - 0.1) if rising else (high - 0.1, low + 0.1)
        result.append((high, low, opened, close, rising))
    return result


def chart_text(vertices):
    """The CSV of the chart through `vertices`: weekdays from FIRST_DAY."""
    day = FIRST_DAY
    lines = ["date,open,high,low,close,volume"]
    for high, low, opened, close, rising in bars(vertices):
        while day.weekday() >= 5:
            day += datetime.timedelta(days=1)
        volume = 12000 if rising else 8000
        lines.append(f"{day.isoformat()},{opened:.2f},{high:.2f},{low:.2f},{close:.2f},{volume}")
        day += datetime.timedelta(days=1)
    return "\n".join(lines) + "\n"


def draw_command(swingkit, name, output):
    """The tool's command that draws chart `name` into `output`, run from the root."""
    return [str(swingkit), "chart", f"docs/segment-rule/{name}.csv", "-o", str(output)] + CHART_OPTIONS


def write_png(svg, png):
    """`svg` as chromium shows it, saved as a PNG of few colours (the
    pictures have a dozen), small enough for the packages."""
    sys.path.insert(0, str(ROOT / "tools"))
    import headless_chromium
    from PIL import Image

    headless_chromium.screenshot(svg, png, WIDTH, HEIGHT)
    with Image.open(png) as shot:
        small = shot.convert("RGB").quantize(colors=64)
    small.save(png, optimize=True)


def main():
    given = sys.argv[1] if len(sys.argv) > 1 else ROOT / "dist/linux/swingkit"
    swingkit = pathlib.Path(given).resolve()
    FOLDER.mkdir(exist_ok=True)
    for name, vertices in CHARTS.items():
        (FOLDER / f"{name}.csv").write_text(chart_text(vertices), encoding="utf-8")
        svg = FOLDER / f"{name}.svg"
        subprocess.run(draw_command(swingkit, name, svg), cwd=ROOT, check=True)
        write_png(svg, FOLDER / f"{name}.png")
        print(f"wrote docs/segment-rule/{name}.csv, .svg and .png")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks the chart pictures `swingkit chart` writes for the sample files.

Each SVG parses as XML; every point of the candles, lines and markers lies
inside its pane (the price pane, or the volume pane for the volume bars);
vertices are marked only while bars are wide enough to tell the markers apart;
the HTML page holds the same SVG as the .svg file and loads nothing from
elsewhere.

Usage: check_chart_svg.py SWINGKIT DATA_DIR WORK_DIR [EMULATOR...]
"""
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"

# Name, chart file under data/, options.
PICTURES = [
    ("sample", "sample_chart.csv", []),
    ("sample_last60_light", "sample_chart.csv", ["--last", "60", "--theme", "light"]),
    ("sample_small", "sample_chart.csv", ["--width", "320", "--height", "240"]),
    ("sh600000_day_log", "vipdoc/sh/lday/sh600000.day", ["--log"]),
    ("sz000001_lc1", "vipdoc/sz/minline/sz000001.lc1", []),
    ("sh600000_lc5_last200", "vipdoc/sh/fzline/sh600000.lc5", ["--last", "200"]),
]


def path_points(d):
    """The points a path's M, L, H, V, l, h and Z commands visit."""
    x = y = 0.0
    start = (0.0, 0.0)
    points = []
    for command, args in re.findall(r"([MLHVZlhvz])([^MLHVZlhvz]*)", d):
        numbers = [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", args)]
        if command == "M":
            x, y = numbers
            start = (x, y)
        elif command == "L":
            x, y = numbers
        elif command == "l":
            x, y = x + numbers[0], y + numbers[1]
        elif command == "H":
            x = numbers[0]
        elif command == "h":
            x += numbers[0]
        elif command == "V":
            y = numbers[0]
        elif command == "v":
            y += numbers[0]
        else:
            x, y = start
        points.append((x, y))
    return points


def pane(root, name):
    rect = root.find(f".//{SVG}rect[@id='{name}']")
    x, y, w, h = (float(rect.get(k)) for k in ("x", "y", "width", "height"))
    return x, y, x + w, y + h


def check_svg(path):
    faults = []
    root = ET.parse(path).getroot()
    if root.tag != f"{SVG}svg":
        return [f"{path}: the root is {root.tag}, not an SVG element"]
    price, volume = pane(root, "price-pane"), pane(root, "volume-pane")
    plot = root.find(f".//{SVG}g[@id='plot']")
    volume_ids = {e.get("id") for e in plot.find(f"{SVG}g[@id='volume-bars']")}
    shapes = 0
    for element in plot.iter():
        if element.tag == f"{SVG}path":
            points = path_points(element.get("d"))
            box = volume if element.get("id") in volume_ids else price
        elif element.tag == f"{SVG}polyline":
            points = [tuple(map(float, p.split(","))) for p in element.get("points").split()]
            box = price
        else:
            continue
        shapes += 1
        outside = [p for p in points
                   if not (box[0] - 0.05 <= p[0] <= box[2] + 0.05 and box[1] - 0.05 <= p[1] <= box[3] + 0.05)]
        if outside:
            faults.append(f"{path}: {element.get('id') or element.tag} has {len(outside)} points outside "
                          f"its pane {box}, the first {outside[0]}")
    # Up and down bars have wicks, or are drawn as lines when narrower than a
    # pixel; vertices are marked only while bars are at least 2 pixels wide
    # (the theme's markerMinSlot), with room for half a marker each side.
    def d(name):
        return plot.find(f".//{SVG}path[@id='{name}']").get("d")

    bars = int(re.search(r"(\d+) bars?( of \d+)?$", root.find(f"{SVG}title").text).group(1))
    slot = (price[2] - price[0] - 2 * (9 / 2 + 1)) / bars
    for name in ("up-wicks", "down-wicks") + (("stroke-tops", "stroke-bottoms") if slot >= 2 else ()):
        if not d(name):
            faults.append(f"{path}: {name} is empty")
    marked = [name for name in ("stroke-tops", "stroke-bottoms", "segment-tops", "segment-bottoms") if d(name)]
    if slot < 2 and marked:
        faults.append(f"{path}: bars {slot:.2f} pixels wide, too narrow to tell markers apart, but {marked} are drawn")
    if not plot.findall(f".//{SVG}g[@id='stroke-line']/{SVG}polyline"):
        faults.append(f"{path}: no stroke line")
    return faults


def check_page(page, svg):
    text = page.read_text(encoding="utf-8")
    picture = svg.read_text(encoding="utf-8").split("\n", 1)[1]  # without the XML declaration
    faults = []
    if picture not in text:
        faults.append(f"{page}: does not hold the SVG of {svg}")
    outside = re.findall(r"""(?:src|href)\s*=|url\(|@import|@font-face|fetch\(|XMLHttpRequest|https?://(?!www\.w3\.org/2000/svg)""", text)
    if outside:
        faults.append(f"{page}: refers to something outside the page: {sorted(set(outside))}")
    return faults


def main():
    swingkit, data, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    emulator = sys.argv[4:]
    work.mkdir(parents=True, exist_ok=True)
    faults = []

    def draw(file, output, options):
        subprocess.run([*emulator, swingkit, "chart", str(data / file), "-o", str(output), *options], check=True)

    for name, file, options in PICTURES:
        svg = work / f"{name}.svg"
        draw(file, svg, options)
        try:
            faults += check_svg(svg)
        except ET.ParseError as e:
            faults.append(f"{svg}: not XML: {e}")
    # The page opens on the last 250 bars unless told otherwise.
    page, opening = work / "sample.html", work / "sample_last250.svg"
    draw("sample_chart.csv", page, [])
    draw("sample_chart.csv", opening, ["--last", "250"])
    faults += check_page(page, opening)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"{len(PICTURES)} pictures parse as XML with everything inside their panes; the page holds the SVG "
          "and nothing from elsewhere")


if __name__ == "__main__":
    main()

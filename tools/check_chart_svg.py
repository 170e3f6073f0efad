#!/usr/bin/env python3
"""Checks the chart pictures `swingkit chart` writes for the sample files.

Each SVG parses as XML; every point of the candles, lines and markers lies
inside its pane (the price pane, or the volume pane for the volume bars);
vertices are marked only while bars are wide enough to tell the markers apart;
the HTML page holds the same SVG as the .svg file and loads nothing from
elsewhere. Security names that are long, or that hold characters XML
excludes, still give well-formed pictures and pages: the title is cut by
whole characters before its ellipsis, and each excluded character is U+FFFD.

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


# Security names in a text export's title line: what the row tests, the
# name, the picture's size, and what its title must show: "cut" (a prefix of
# the name by whole characters, then an ellipsis, each a base with its
# marks), or the name with what XML excludes replaced.
CJK = "\u793a\u4f8b\u94f6\u884c\u80a1\u4efd\u6709\u9650\u516c\u53f8"  # ten characters
FAMILY = "\U0001F468\u200d\U0001F469\u200d\U0001F467"  # one emoji of three joined
NAMES = [
    ("30 CJK characters at 320 px", CJK * 3, ["--width", "320", "--height", "240"], "cut"),
    ("200 CJK characters at 1200 px", CJK * 20, [], "cut"),
    ("combining accents", "e\u0301" * 60, ["--width", "320", "--height", "240"], "cut"),
    ("joined emoji", FAMILY * 40, ["--width", "320", "--height", "240"], "cut"),
    ("U+FFFE and U+FFFF", "A\ufffeB\uffffC", [], "A\ufffdB\ufffdC"),
    ("C0 controls", "A\x01B\x1b[2KC\x7f", [], "A\ufffdB\ufffd[2KC\x7f"),
]
EXPORT_BARS = "".join(f"2019/01/{d:02d}\t10.0\t{10 + d % 3}.5\t9.5\t10.2\t1000\n" for d in range(2, 30))


def check_names(swingkit, work, emulator):
    """The pictures of exports whose names are long or hold characters XML
    excludes parse as XML, with the title cut by whole characters."""
    faults = []
    for k, (what, name, options, shows) in enumerate(NAMES):
        export = work / f"name{k}.txt"
        export.write_bytes(f"600000 {name} \u65e5\u7ebf\n\u65e5\u671f\t\u5f00\u76d8\t\u6700\u9ad8\t"
                           f"\u6700\u4f4e\t\u6536\u76d8\t\u6210\u4ea4\u91cf\n{EXPORT_BARS}".encode())
        for kind in ("svg", "html"):
            out = work / f"name{k}.{kind}"
            subprocess.run([*emulator, swingkit, "chart", str(export), "-o", str(out), *options], check=True)
            data = out.read_bytes()
            if kind == "html":
                data = data[data.index(b"<svg"):data.index(b"</svg>") + 6]
            try:
                root = ET.fromstring(data)
            except ET.ParseError as e:
                faults.append(f"{out} ({what}): not XML: {e}")
                continue
            title = "".join(root.find(f"{SVG}g[@id='title']").itertext()).strip()
            symbol = title.split(" ", 1)[0] + " "  # the file's or the export's code
            if shows == "cut":
                kept = title[len(symbol):-1] if title.startswith(symbol) and title.endswith("\u2026") else None
                whole = kept is not None and name.startswith(kept) and \
                    not re.match(r"[\u0301\u200d]", name[len(kept):len(kept) + 1] or "x")
                if not whole or not kept:
                    faults.append(f"{out} ({what}): the title {title!r} is not the name cut by whole characters")
            elif not title.startswith(symbol + shows + " \u00b7 "):
                faults.append(f"{out} ({what}): the title {title!r} does not show the name as {shows!r}")
    return faults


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
    faults += check_names(swingkit, work, emulator)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"{len(PICTURES)} pictures parse as XML with everything inside their panes; the page holds the SVG "
          f"and nothing from elsewhere; {len(NAMES)} hard names give well-formed titles")


if __name__ == "__main__":
    main()

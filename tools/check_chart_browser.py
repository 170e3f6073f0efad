#!/usr/bin/env python3
"""Chart pictures in a real browser (Debian's chromium, headless, no network).

The sample chart's SVG and page are rendered to PNG screenshots, which must
hold red (up) and green (down) candles and the stroke and segment line
colours; the lines' unfinished parts show dashed, and at 5,000 bars the
candles still show beside the lines; the zones' boxes show in both levels'
colours on both themes. Then each page of the table below is driven by the probe
(chart_page_probe.js, injected into a copy of the page): it pans by
dragging, zooms with the wheel and hovers a vertex and the zones' boxes
(the tooltip names the zones under the pointer, both levels where both
boxes hold it, as `swingkit zones` prints them), and after each step the
page's redraw must equal, element by element, the SVG the writer draws of
the same window (`swingkit chart --first F --last N`). The table's charts
reach dense zooms, the wider views beyond the page's bars, prices near
1e30 and near 1e-30, the largest volumes, and a name that would close the
page's script.

Usage: check_chart_browser.py SWINGKIT DATA_DIR WORK_DIR
"""
import csv
import datetime
import io
import json
import math
import pathlib
import random
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import headless_chromium  # noqa: E402

WIDTH, HEIGHT = 1200, 700
# The dark theme's colours (pictures/theme.cpp).
COLOURS = {"up candles": (0xFF, 0x3C, 0x3C), "down candles": (0x00, 0xC8, 0x50),
           "stroke line": (0xFF, 0xFF, 0x00), "segment line": (0xFF, 0x00, 0xFF)}
# Without its line, each colour would keep only its markers and legend swatch.
MIN_PIXELS = {"up candles": 2000, "down candles": 2000, "stroke line": 1000, "segment line": 600}
SVG = "{http://www.w3.org/2000/svg}"
SMALL = ["--width", "320", "--height", "240"]

# Name, chart (a file under data/ or a fixture made below), options, probe
# steps, and what the steps must reach: "pan" (a window that starts
# elsewhere), "dense" (bars narrower than a pixel), "wider" (a view beyond
# the bars the page holds), "whole" (every bar), or the windows (first bar,
# count) the page must show, from the opening one on.
PAGES = [
    ("sample_last100", "sample_chart.csv", ["--last", "100"],
     [{"drag": -200}, {"drag": 300}, {"drag": -100}, {"wheel": 3, "at": 0.3}, {"wheel": -2, "at": 0.9},
      {"hoverVertex": True}, {"hoverTick": True}], {"pan"}),
    ("sample_small", "sample_chart.csv", SMALL + ["--last", "100", "--theme", "light"],
     [{"drag": 60}, {"wheel": 1, "at": 0.5}, {"wheel": 2, "at": 0.2}, {"wheel": 3, "at": 0.7},
      {"wheel": -1, "at": 0.6}], {"pan", "dense", "whole"}),
    ("long_small", "long.csv", SMALL + ["--last", "250"],
     [{"drag": 100}, {"wheel": 9, "at": 0.5}, {"drag": 50}, {"wheel": 3, "at": 0.5}, {"wheel": -2, "at": 0.5},
      {"drag": -30}, {"wheel": -4, "at": 0.5}], {"pan", "dense", "wider", "whole"}),
    ("long_whole", "long.csv", SMALL + ["--last", "5000"], [{"wheel": -1, "at": 0.5}, {"wheel": -3, "at": 0.1}, {"wheel": 6, "at": 0.5}],
     {"dense", "wider", "whole"}),
    # The page opens on the last 250 bars by default; the keys and a double-click.
    ("sample_keys", "sample_chart.csv", [],
     [{"key": "ArrowLeft"}, {"key": "ArrowLeft", "ctrl": True}, {"key": "ArrowRight"}, {"key": "Home"},
      {"key": "ArrowUp"}, {"key": "End"}, {"key": "ArrowDown"}, {"key": "ArrowDown"}, {"dblclick": True}],
     [(70, 250), (69, 250), (0, 250), (1, 250), (0, 250), (50, 200), (120, 200), (70, 250), (7, 313), (70, 250)]),
    # A fund's prices in thousandths: three decimals in the axis, tooltip and crosshair.
    ("fund_sh510300", "vipdoc/sh/lday/sh510300.day", ["--last", "150"],
     [{"drag": 100}, {"hoverVertex": True}, {"hoverTick": True}, {"wheel": 12, "at": 0.5}, {"hoverTick": True}],
     {"pan", "whole"}),
    # A 20-fold rise on a logarithmic price axis, toggled on the page and
    # written with --log, in the detail and the wider views.
    ("rise_log", "rise.csv", SMALL + ["--last", "250"],
     [{"toggleLog": True}, {"drag": 60}, {"wheel": 9, "at": 0.5}, {"toggleLog": True}, {"toggleLog": True},
      {"wheel": 3, "at": 0.5}, {"hoverTick": True}, {"wheel": -5, "at": 0.5}, {"layout": True}],
     {"pan", "dense", "wider", "whole"}),
    ("rise_log_written", "rise.csv", ["--log", "--last", "400"],
     [{"drag": 100}, {"hoverTick": True}, {"toggleLog": True}, {"wheel": 10, "at": 0.5}], {"pan", "whole"}),
    ("huge_prices", "huge.csv", ["--last", "120"], [{"drag": 150}, {"wheel": 2, "at": 0.5}], {"pan"}),
    # Both levels' zones in view, on either theme: the boxes as the writer
    # draws them when panned and zoomed, and the tooltip naming the zones
    # under the pointer, in the detail and in the wider views.
    ("zones_sh600000", "vipdoc/sh/lday/sh600000.day", ["--last", "300"],
     [{"hoverZones": True}, {"drag": 150}, {"wheel": 4, "at": 0.5}, {"hoverZones": True}, {"wheel": 6, "at": 0.5},
      {"hoverZones": True}, {"toggleLog": True}, {"hoverZones": True}], {"pan", "dense", "whole", "zones"}),
    ("zones_light", "vipdoc/sh/lday/sh600000.day", ["--last", "500", "--theme", "light"],
     [{"hoverZones": True}, {"drag": 250}, {"hoverZones": True}], {"pan", "zones"}),
    ("zones_long_small", "long.csv", SMALL + ["--last", "250"],
     [{"hoverZones": True}, {"wheel": 9, "at": 0.5}, {"hoverZones": True}, {"wheel": 3, "at": 0.5},
      {"hoverZones": True}], {"dense", "wider", "whole", "zones"}),
] + [
    # At the smallest size and a few between, the heading and the axes' labels
    # fit the picture without overlapping, as written and as redrawn.
    (f"layout_{name}_{size[0]}x{size[1]}", chart, ["--width", str(size[0]), "--height", str(size[1])],
     [{"layout": True}, {"drag": 80}, {"layout": True}, {"wheel": 5, "at": 0.5}, {"layout": True},
      {"wheel": 30, "at": 0.5}, {"layout": True}], {"pan"})
    for name, chart in (("sh600000_day", "vipdoc/sh/lday/sh600000.day"), ("sz000001_lc1", "vipdoc/sz/minline/sz000001.lc1"),
                        ("huge", "huge.csv"))
    for size in ((320, 240), (400, 300), (560, 360), (800, 480))
] + [
    ("tiny_prices", "tiny.csv", ["--last", "120"], [{"drag": 150}, {"wheel": 2, "at": 0.5}], {"pan"}),
    ("script_name", "<!--<script>&'\".csv", ["--last", "80"], [{"drag": 100}, {"hoverVertex": True}], {"pan"}),
]


def colour_counts(png, box=None):
    image = Image.open(png).convert("RGB")
    if box:
        image = image.crop(box)
    counts = dict.fromkeys(COLOURS, 0)
    for (r, g, b), n in ((rgb, n) for n, rgb in image.getcolors(image.width * image.height)):
        for name, (cr, cg, cb) in COLOURS.items():
            if abs(r - cr) + abs(g - cg) + abs(b - cb) <= 60:
                counts[name] += n
    return image.size, counts


def check_unfinished(swingkit, sample, work):
    """The lines' unfinished parts show dashed in a screenshot: along the
    segment line's, as its SVG places it, runs of its colour alternate with
    gaps; and at 5,000 bars the candles still show beside the lines."""
    faults = []
    svg, png = work / "unfinished.svg", work / "unfinished.png"
    subprocess.run([swingkit, "chart", str(sample), "--last", "120", "-o", str(svg)], check=True)
    png.unlink(missing_ok=True)
    headless_chromium.screenshot(svg, png, WIDTH, HEIGHT)
    root = ET.parse(svg).getroot()
    part = root.find(f".//{SVG}g[@id='segment-line']/{SVG}polyline[@class='unfinished']")
    if part is None:
        return [f"{svg}: the segment line has no unfinished part"]
    (x0, y0), (x1, y1) = (tuple(map(float, p.split(","))) for p in part.get("points").split())
    image = Image.open(png).convert("RGB")
    colour = COLOURS["segment line"]
    on = []
    for k in range(40, 960):  # away from the ends, where markers sit
        x, y = x0 + (x1 - x0) * k / 1000, y0 + (y1 - y0) * k / 1000
        pixel = image.getpixel((round(x), round(y)))
        on.append(sum(abs(a - b) for a, b in zip(pixel, colour)) <= 90)
    runs = sum(1 for a, b in zip(on, on[1:]) if a != b)
    share = sum(on) / len(on)
    if not (0.3 <= share <= 0.9 and runs >= 20):
        faults.append(f"{png}: the segment line's unfinished part does not show dashed ({share:.0%} of it in its "
                      f"colour, {runs} changes)")
    long_svg, long_png = work / "long_whole.svg", work / "long_whole.png"
    subprocess.run([swingkit, "chart", str(work / "long.csv"), "-o", str(long_svg)], check=True)
    long_png.unlink(missing_ok=True)
    headless_chromium.screenshot(long_svg, long_png, WIDTH, HEIGHT)
    price = ET.parse(long_svg).getroot().find(f"{SVG}rect[@id='price-pane']")
    box = tuple(round(float(price.get(k))) for k in ("x", "y"))
    box += (box[0] + round(float(price.get("width"))), box[1] + round(float(price.get("height"))))
    _, counts = colour_counts(long_png, box)
    for name in ("up candles", "down candles"):
        if counts[name] < 500:
            faults.append(f"{long_png}: at 5,000 bars the {name} hardly show beside the lines "
                          f"({counts[name]} pixels in the price pane)")
    print(f"{png.name}: the unfinished segment dashed ({share:.0%} in its colour, {runs} changes); "
          f"{long_png.name}: candles in the price pane {counts['up candles']} up, {counts['down candles']} down")
    return faults


# A level's zone fill as it shows over each theme's background: the line's
# colour at the fill's opacity (pictures/theme.cpp), and the least pixels it
# must cover in the price pane of sh600000.day's whole chart.
ZONE_FILLS = {
    "dark": {"stroke zones": ((0, 0, 0), (0xFF, 0xFF, 0x00), 0.12, 5000),
             "segment zones": ((0, 0, 0), (0xFF, 0x00, 0xFF), 0.16, 20000)},
    "light": {"stroke zones": ((0xFF, 0xFF, 0xFF), (0xD0, 0x8C, 0x00), 0.12, 5000),
              "segment zones": ((0xFF, 0xFF, 0xFF), (0xB0, 0x00, 0xB0), 0.16, 20000)},
}


def check_zone_colours(swingkit, data, work):
    """The zones' boxes show in a screenshot in their levels' colours, on
    both themes: the price pane of a chart with both levels' zones holds
    many pixels of each level's fill over the background."""
    faults = []
    for theme, fills in ZONE_FILLS.items():
        svg, png = work / f"zones_{theme}.svg", work / f"zones_{theme}.png"
        subprocess.run([swingkit, "chart", str(data / "vipdoc/sh/lday/sh600000.day"), "--theme", theme,
                        "-o", str(svg)], check=True)
        png.unlink(missing_ok=True)
        headless_chromium.screenshot(svg, png, WIDTH, HEIGHT)
        price = ET.parse(svg).getroot().find(f"{SVG}rect[@id='price-pane']")
        box = tuple(round(float(price.get(k))) for k in ("x", "y"))
        box += (box[0] + round(float(price.get("width"))), box[1] + round(float(price.get("height"))))
        image = Image.open(png).convert("RGB").crop(box)
        colours = image.getcolors(image.width * image.height)
        shown = []
        for level, (background, colour, opacity, least) in fills.items():
            want = [b + (c - b) * opacity for b, c in zip(background, colour)]
            n = sum(count for count, rgb in colours if sum(abs(a - b) for a, b in zip(rgb, want)) <= 8)
            shown.append(f"{level} {n}")
            if n < least:
                faults.append(f"{png}: the {level} hardly show in their colour {tuple(round(v) for v in want)} "
                              f"({n} pixels in the price pane, not {least})")
        print(f"{png.name}: pixels of the zones' fills in the price pane: " + ", ".join(shown))
    return faults


def write_fixtures(data, work):
    """The charts of the table that are not in data/, from the sample chart
    and a seeded random walk."""
    rows = list(csv.DictReader(open(data / "sample_chart.csv", newline="")))
    fields = list(rows[0])

    def scaled(name, factor, volume):
        with open(work / name, "w", newline="") as f:
            out = csv.DictWriter(f, fields)
            out.writeheader()
            for k, row in enumerate(rows):
                row = dict(row)
                for key in ("open", "high", "low", "close"):
                    row[key] = repr(float(row[key]) * factor)
                row["volume"] = volume(k, int(row["volume"]))
                out.writerow(row)

    # Prices near 1e30 with volumes up to 2^53, the largest whole numbers a
    # double holds exactly; prices near 1e-30.
    scaled("huge.csv", 1e29, lambda k, v: str(2**53 - 1 - 977 * k) if k % 3 else str(v * 10**9))
    scaled("tiny.csv", 1e-31, lambda k, v: str(v))
    (work / "<!--<script>&'\".csv").write_bytes((data / "sample_chart.csv").read_bytes())
    rng = random.Random(5000)
    day, price, lines = datetime.date(2000, 1, 3), 20.0, ["date,open,high,low,close,volume"]
    while len(lines) <= 5000:
        if day.weekday() < 5:
            open_ = max(1.0, price + rng.gauss(0, 0.1))
            price = max(1.0, open_ + rng.gauss(0, 0.4))
            high, low = max(open_, price) + abs(rng.gauss(0, 0.2)), max(0.5, min(open_, price) - abs(rng.gauss(0, 0.2)))
            lines.append(f"{day:%Y-%m-%d},{open_:.2f},{high:.2f},{low:.2f},{price:.2f},{rng.randint(10**5, 10**7)}")
        day += datetime.timedelta(days=1)
    (work / "long.csv").write_text("\n".join(lines) + "\n")
    # 3,000 days rising from 5 to 100, with swings.
    rng = random.Random(20)
    day, lines = datetime.date(2005, 1, 3), ["date,open,high,low,close,volume"]
    for k in range(3000):
        while day.weekday() >= 5:
            day += datetime.timedelta(days=1)
        price = 5 * 20 ** (k / 2999) * (1 + 0.08 * math.sin(k / 23))
        open_, close = price * (1 + rng.gauss(0, 0.01)), price * (1 + rng.gauss(0, 0.01))
        high, low = max(open_, close) * 1.01, min(open_, close) * 0.99
        lines.append(f"{day:%Y-%m-%d},{open_:.2f},{high:.2f},{low:.2f},{close:.2f},{rng.randint(10**5, 10**7)}")
        day += datetime.timedelta(days=1)
    (work / "rise.csv").write_text("\n".join(lines) + "\n")


def normalised(element):
    """An element's children as (tag, attributes, text) tuples."""
    return [(child.tag.replace(SVG, ""), sorted(child.attrib.items()), child.text or "") for child in element]


# The parts that are groups of elements, compared element by element.
GROUPS = ("axis-labels", "stroke-line", "segment-line", "title", "stroke-zones", "segment-zones")


def writer_parts(svg_text):
    root = ET.fromstring(svg_text)
    parts = {}
    for element in root.iter():
        ident = element.get("id")
        if element.tag == f"{SVG}path" and ident:
            parts[ident] = element.get("d")
        elif element.tag == f"{SVG}g" and ident in GROUPS:
            parts[ident] = normalised(element)
    return parts


def page_parts(parts):
    """The probe's record of a redraw, normalised as the writer's parts."""
    out = {}
    for ident, value in parts.items():
        if ident in GROUPS:
            group = ET.fromstring(f'<g xmlns="http://www.w3.org/2000/svg">{value}</g>')
            out[ident] = normalised(group)
        else:
            out[ident] = value
    return out


def check_page(swingkit, chart, name, options, steps, reaches, work):
    faults = []
    page = work / f"{name}.html"
    subprocess.run([swingkit, "chart", str(chart), "-o", str(page), *options], check=True)
    result = headless_chromium.probe(page, steps)
    picture = [o for k, o in enumerate(options)
               if o not in ("--last", "--log") and (k == 0 or options[k - 1] != "--last")]
    text = page.read_text(encoding="utf-8")
    data = json.loads(text.split('<script type="application/json" id="chart-data">', 1)[1].split("</script>", 1)[0])
    bars, held = data["bars"], (data["detail"]["first"], len(data["detail"]["high"]))
    opening, reached, previous = None, set(), None
    for record in result["steps"]:
        first, count = record["window"]
        opening = opening or (first, count)
        svg = subprocess.run([swingkit, "chart", str(chart), *picture, "--first", str(first), "--last", str(count),
                              *(["--log"] if record["log"] else [])], check=True, capture_output=True, text=True).stdout
        want, got = writer_parts(svg), page_parts(record["parts"])
        differ = sorted(k for k in got if want.get(k) != got[k])
        if differ:
            first_id = differ[0]
            faults.append(f"{name}: after {record['step']} the page's redraw of bars {first}+{count} differs from "
                          f"the writer's SVG in {differ}; {first_id}: page {str(got.get(first_id))[:300]!r}, "
                          f"writer {str(want[first_id])[:300]!r}")
        if previous and first != previous[0] and count == previous[1]:
            reached.add("pan")
        if not want["up-bodies"] and not want["down-bodies"] and want["up-wicks"]:
            reached.add("dense")
        if count == bars:
            reached.add("whole")
        if first < held[0] or first + count > held[0] + held[1]:
            reached.add("wider")
        previous = (first, count)
        if "tooltip" in record:
            faults += check_tooltip(swingkit, chart, name, record["tooltip"], data["decimals"])
        if "zones" in record:
            faults += check_zone_tooltip(swingkit, chart, f"{name} after {record['step']}", record["zones"],
                                         data["decimals"])
            reached.add("zones")
        if "layout" in record:
            faults += check_layout(name, record["layout"], svg)
        if "tick" in record:
            faults += check_crosshair_price(name, record["tick"], data["decimals"])
    windows = [tuple(r["window"]) for r in result["steps"]]
    if isinstance(reaches, list):
        if windows != reaches:
            faults.append(f"{name}: the steps {steps} showed the windows {windows}, not {reaches}")
        reaches = set()
    missing = reaches - reached
    if missing:
        faults.append(f"{name}: the steps {steps} never reached {sorted(missing)} (windows "
                      f"{[r['window'] for r in result['steps']]})")
    print(f"{name}: {len(result['steps'])} steps from bars {opening[0]}+{opening[1]} of {bars}, reaching "
          f"{sorted(reached)}: the page's redraws equal the writer's SVG" if not faults else f"{name}: FAILED")
    return faults


def check_layout(name, boxes, svg):
    """The heading's and the axes' texts and swatches lie inside the picture
    and apart from each other."""
    root = ET.fromstring(svg)
    width, height = float(root.get("width")), float(root.get("height"))
    faults = [f"{name} at {width:.0f}x{height:.0f}: {b['what']!r} leaves the picture ({b})" for b in boxes
              if b["x"] < -0.5 or b["y"] < -0.5 or b["x"] + b["w"] > width + 0.5 or b["y"] + b["h"] > height + 0.5]
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if min(a["x"] + a["w"], b["x"] + b["w"]) - max(a["x"], b["x"]) > 0.5 and \
                    min(a["y"] + a["h"], b["y"] + b["h"]) - max(a["y"], b["y"]) > 0.5:
                faults.append(f"{name} at {width:.0f}x{height:.0f}: {a['what']!r} and {b['what']!r} overlap")
    return faults


def check_crosshair_price(name, tick, decimals):
    """The crosshair on a price tick shows its price, to a pixel, with the
    chart's decimals."""
    shown = tick["crosshair"]
    if shown is None or not re.fullmatch(rf"-?\d+\.\d{{{decimals}}}" if decimals else r"-?\d+", shown) or \
            abs(float(shown) - float(tick["label"])) > 1.5 * tick["perPixel"] + 10**-decimals / 2:
        return [f"{name}: the crosshair on the price tick {tick['label']} shows the price {shown!r}"]
    return []


def check_tooltip(swingkit, chart, name, tooltip, decimals):
    """A hovered stroke vertex shows the bar's time, the vertex's kind and
    its price as `swingkit vertices` prints it, with the chart's decimals,
    the words in Chinese and English."""
    if tooltip is None:
        return [f"{name}: hovering the last stroke vertex showed no tooltip"]
    vertices = subprocess.run([swingkit, "vertices", str(chart), "--level", "strokes"], check=True,
                              capture_output=True, text=True).stdout
    for row in csv.DictReader(io.StringIO(vertices)):
        kind = {"top": "\u9876 top", "bottom": "\u5e95 bottom"}[row["kind"]]
        if tooltip.startswith(row["time"] + "\n") and \
                f"\u7b14 stroke {kind} {float(row['price']):.{decimals}f}" in tooltip:
            return []
    return [f"{name}: the tooltip {tooltip!r} shows no stroke vertex as `swingkit vertices` prints it"]


# A zone's level and exit as the tooltip names them.
ZONE_WORDS = {"stroke": "\u7b14\u4e2d\u67a2 stroke zone", "segment": "\u7ebf\u6bb5\u4e2d\u67a2 segment zone"}
EXIT_WORDS = {"up": "\u5411\u4e0a up", "down": "\u5411\u4e0b down", "open": "\u672a\u79bb\u5f00 open"}


def zone_tooltip_lines(swingkit, chart, decimals):
    """Each zone of `swingkit zones` as the tooltip names it: its two lines, by level."""
    table = subprocess.run([swingkit, "zones", str(chart)], check=True, capture_output=True, text=True).stdout
    named = {}
    for row in csv.DictReader(io.StringIO(table)):
        lines = (f"{ZONE_WORDS[row['level']]} \u9876 top {float(row['top']):.{decimals}f}  "
                 f"\u5e95 bottom {float(row['bottom']):.{decimals}f}",
                 f"  {row['first_time']} \u2013 {row['last_time']}  \u79bb\u5f00 exit {EXIT_WORDS[row['exit']]}")
        named[lines] = row["level"]
    return named


def check_zone_tooltip(swingkit, chart, name, record, decimals):
    """The pointer inside the boxes of the levels aimed at shows one zone of
    each, as `swingkit zones` prints it, strokes first, after the bar's
    lines; above every box, none."""
    if record is None:
        return [f"{name}: no zone's box is drawn to point at"]
    tooltip = record["tooltip"]
    if tooltip is None:
        return [f"{name}: the pointer inside a zone's box showed no tooltip"]
    lines = tooltip.split("\n")
    first = next((k for k, line in enumerate(lines) if line.startswith(tuple(ZONE_WORDS.values()))), len(lines))
    shown = [tuple(lines[k:k + 2]) for k in range(first, len(lines), 2)]
    named = zone_tooltip_lines(swingkit, chart, decimals)
    levels = [named.get(pair) for pair in shown]
    faults = []
    if levels != record["aimed"]:
        faults.append(f"{name}: inside the boxes of the {record['aimed']} zones the tooltip names "
                      f"{lines[first:]!r}, not one zone of each as `swingkit zones` prints it")
    away = record["away"]
    if away is not None and any(line.startswith(tuple(ZONE_WORDS.values())) for line in away.split("\n")):
        faults.append(f"{name}: above every zone's box the tooltip still names a zone: {away!r}")
    return faults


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

    write_fixtures(data, work)
    faults += check_unfinished(swingkit, sample, work)
    faults += check_zone_colours(swingkit, data, work)
    for name, chart, options, steps, reaches in PAGES:
        path = data / chart if (data / chart).exists() else work / chart
        faults += check_page(swingkit, path, name, options, steps, reaches, work)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("the SVG and the page render with their colours; every page redraws the writer's SVG of its window")


if __name__ == "__main__":
    main()

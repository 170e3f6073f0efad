#!/usr/bin/env python3
"""Writes the pictures of the zones for the guides, in docs/zones/:

- what-a-zone-is.csv, a small chart of one stroke zone, and its picture as
  `swingkit chart` draws it, what-a-zone-is.svg (for the Markdown guides)
  and what-a-zone-is.png (the same in headless chromium, for the plain-text
  guides and the packages);
- both-levels.png, the shipped sample data/vipdoc/sh/lday/sh600000.day, the
  whole chart with the zones of both levels and the lines, in headless
  chromium.

    /usr/bin/python3 tools/make_docs_zones.py [SWINGKIT]

SWINGKIT is dist/linux/swingkit (built by ./build.sh) unless given. Run it
again whenever the pictures draw differently: tools/check_docs.py pictures
requires the committed SVG to be what the tool draws from the CSV.

The small chart is a zigzag through the stroke vertices below, as the
segment rule's charts are (tools/make_docs_segment_rule.py): five bars a
stroke, so that formula 1 finds exactly these vertices, at bars 5, 10, ...
The moves 10-14, 14-11 and 11-13 open a zone from bar 5 between 11 (the
highest of their lows) and 13 (the lowest of their highs); 13-10.5 leaves
it downwards and 10.5-12.5 returns, so the zone goes on, and takes
12.5-11.5 too; 11.5-15.5 leaves it upwards and 15.5-13.5 does not come back
below 13: the zone has ended at bar 35, the end of its last own move
(12.5-11.5), its exit up. The rest (13.5-16.5, then the last bar) opens no
zone."""

import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tools"))
import make_docs_segment_rule as segment_rule  # noqa: E402

FOLDER = ROOT / "docs" / "zones"
NAME = "what-a-zone-is"
# The first close, the stroke vertices from a bottom, and the last bar's price.
VERTICES = [12, 10, 14, 11, 13, 10.5, 12.5, 11.5, 15.5, 13.5, 16.5, 15.5]
WIDTH, HEIGHT = segment_rule.WIDTH, segment_rule.HEIGHT
SAMPLE = "data/vipdoc/sh/lday/sh600000.day"
BOTH_WIDTH, BOTH_HEIGHT = 1200, 700


def chart_text():
    return segment_rule.chart_text(VERTICES)


def draw_command(swingkit, output):
    """The tool's command that draws the small chart into `output`, run from the root."""
    return [str(swingkit), "chart", f"docs/zones/{NAME}.csv", "-o", str(output),
            "--width", str(WIDTH), "--height", str(HEIGHT)]


def main():
    given = sys.argv[1] if len(sys.argv) > 1 else ROOT / "dist/linux/swingkit"
    swingkit = pathlib.Path(given).resolve()
    FOLDER.mkdir(exist_ok=True)
    (FOLDER / f"{NAME}.csv").write_text(chart_text(), encoding="utf-8")
    svg = FOLDER / f"{NAME}.svg"
    subprocess.run(draw_command(swingkit, svg), cwd=ROOT, check=True)
    segment_rule.write_png(svg, FOLDER / f"{NAME}.png")
    print(f"wrote docs/zones/{NAME}.csv, .svg and .png")
    import tempfile

    import headless_chromium
    with tempfile.TemporaryDirectory(prefix="swingkit-docs-zones-") as work:
        picture = pathlib.Path(work) / "both-levels.svg"
        subprocess.run([str(swingkit), "chart", SAMPLE, "-o", str(picture), "--width", str(BOTH_WIDTH),
                        "--height", str(BOTH_HEIGHT)], cwd=ROOT, check=True)
        png = FOLDER / "both-levels.png"
        headless_chromium.screenshot(picture, png, BOTH_WIDTH, BOTH_HEIGHT)
        # Fewer colours, small enough for the packages: more than the segment
        # rule's pictures need, for the zones' translucent fills.
        from PIL import Image
        with Image.open(png) as shot:
            small = shot.convert("RGB").quantize(colors=160)
        small.save(png, optimize=True)
    print("wrote docs/zones/both-levels.png")


if __name__ == "__main__":
    main()

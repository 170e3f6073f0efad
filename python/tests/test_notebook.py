"""swingkit.chart(chart): the tool's picture and page of a chart from Python,
byte for byte what `swingkit chart` writes, saved whole, and shown in a
notebook as the page inside a frame of its own, which works there: opened in
headless chromium in a page of two notebook outputs, each draws its chart
and answers its keys, without reaching anything outside."""

import html
import json
import re
import subprocess
import sys
import warnings
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import swingkit

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools"))
import headless_chromium  # noqa: E402


def read(file):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", swingkit.ChartFileWarning)
        return swingkit.read_chart(REPO / "data" / file)


PICTURES = [
    # (case, file, its price scale, chart's arguments, the tool's options)
    ("daily, the last 300 bars", "vipdoc/sh/lday/sh600000.day", None, {"last": 300}, ["--last", "300"]),
    ("minute bars from bar 100, light, log, small", "vipdoc/sh/fzline/sh600000.lc5", None,
     {"first": 100, "last": 200, "theme": "light", "log": True, "width": 640, "height": 360},
     ["--first", "100", "--last", "200", "--theme", "light", "--log", "--width", "640", "--height", "360"]),
    ("an export with its name, every bar", "export/utf8/sh600000.txt", None, {"last": None}, ["--last", "1200"]),
    ("a fund read and drawn in hundredths", "vipdoc/sh/lday/sh510300.day", 100, {"price_scale": 100},
     ["--price-scale-for", "sh510300=100", "--last", "250"]),
]


@pytest.mark.parametrize("case, file, scale, arguments, options", PICTURES, ids=[c[0] for c in PICTURES])
def test_the_picture_and_page_are_the_tools(tool, tmp_path, case, file, scale, arguments, options):
    chart = swingkit.read_chart(REPO / "data" / file, price_scale=scale)
    picture = swingkit.chart(chart, **arguments)
    for suffix, text in ((".svg", picture.svg), (".html", picture.html)):
        out = tmp_path / f"tool{suffix}"
        subprocess.run([str(tool), "chart", str(REPO / "data" / file), "-o", str(out), *options], check=True)
        assert text == out.read_text(encoding="utf-8"), (case, suffix)


def test_a_users_frame_is_drawn_from_its_own_columns():
    """A float64 chart of its own names, without attrs or volume: drawn as the
    same bars read from a file (float32 prices, no volume) are."""
    chart = read("csv/sh600000.csv")
    own = chart[["open", "high", "low", "close"]].astype(np.float64).rename(columns=str.title)
    own.attrs = {}
    bare = chart.assign(volume=0.0).drop(columns="amount")
    bare.attrs = {"symbol": ""}
    assert swingkit.chart(own).svg == swingkit.chart(bare).svg


def test_save_writes_the_picture_or_the_page_whole(tmp_path):
    picture = swingkit.chart(read("vipdoc/sh/lday/sh600000.day"), last=100)
    for name, text in (("a.svg", picture.svg), ("B.SVG", picture.svg), ("c.html", picture.html),
                       ("d.HTM", picture.html)):
        picture.save(tmp_path / name)
        assert (tmp_path / name).read_text(encoding="utf-8") == text, name
    (tmp_path / "old.svg").write_text("yesterday's")
    picture.save(bytes(tmp_path / "old.svg"))
    assert (tmp_path / "old.svg").read_text(encoding="utf-8") == picture.svg
    with pytest.raises(ValueError, match=r"x\.png: the name must end in \.svg or \.html"):
        picture.save(tmp_path / "x.png")
    with pytest.raises(FileNotFoundError):
        picture.save(tmp_path / "no-such-folder" / "x.svg")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["B.SVG", "a.svg", "c.html", "d.HTM", "old.svg"]


@pytest.mark.parametrize("arguments, message", [
    ({"width": 319}, "width must be a whole number from 320 to 20000, not 319"),
    ({"height": 700.5}, "height must be a whole number from 240 to 20000, not 700.5"),
    ({"last": 0}, "last must be a whole number of bars from 1, or None, not 0"),
    ({"first": -1}, "first must be a bar from 0, or None, not -1"),
    ({"first": 1200}, "first is 1200, past the chart's last bar, 1199"),
    ({"theme": "blue"}, "theme must be one of dark, light, not 'blue'"),
    ({"log": "yes"}, "log must be True or False, not 'yes'"),
    ({"price_scale": 0}, "price_scale must be 1 to 1000000, not 0"),
])
def test_bad_options_are_refused(arguments, message):
    with pytest.raises(ValueError) as raised:
        swingkit.chart(read("vipdoc/sh/lday/sh600000.day"), **arguments)
    assert message in str(raised.value)


def test_an_empty_chart_has_nothing_to_draw():
    with pytest.raises(ValueError, match="the chart has no bars to draw"):
        swingkit.chart(read("vipdoc/sh/lday/sh600000.day").iloc[:0])


def frame_of(markup):
    """The page inside a notebook output: the frame's srcdoc, unescaped."""
    found = re.fullmatch(r'<iframe srcdoc="([^"]*)" width="(\d+)" height="(\d+)" sandbox="allow-scripts" '
                         r'title="swingkit chart" style="border: 0; max-width: 100%"></iframe>', markup)
    assert found, markup[:300]
    return html.unescape(found.group(1)), int(found.group(2)), int(found.group(3))


def test_the_notebook_shows_the_page_in_a_frame_of_its_own():
    """Its script and ids apart from the notebook's, allowed to run scripts
    and nothing else, and nothing in it loaded from anywhere."""
    picture = swingkit.chart(read("vipdoc/sh/lday/sh600000.day"), last=300, width=900, height=500)
    page, width, height = frame_of(picture._repr_html_())
    assert page == picture.html and (width, height) == (900, 532)
    assert not re.search(r"\s(src|href)=", page)
    assert set(re.findall(r"https?://[^\"' ]+", page)) == {"http://www.w3.org/2000/svg"}


# Injected into each chart's page for the browser test (the pages
# themselves carry no test code): what the page shows, and its window after
# a key, sent to the notebook page, which writes what it gets into
# #probe-result.
FRAME_PROBE = """<script>
(function () {
  var svg = document.getElementById('chart-picture');
  var opening = svg.getAttribute('data-window');
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft', bubbles: true }));
  parent.postMessage({ name: NAME, opening: opening, panned: svg.getAttribute('data-window'),
    title: document.title, candles: document.querySelectorAll('#up-bodies, #down-bodies').length,
    sameOrigin: (function () { try { return !!parent.document; } catch (e) { return false; } })() }, '*');
})();
</script>"""

NOTEBOOK = """<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<div id="chart-picture">the notebook's own element of that id</div>
<div class="output">{0}</div>
<div class="output">{1}</div>
<script>
var got = [];
window.addEventListener('message', function (e) {{
  got.push(e.data);
  if (got.length === 2) {{
    var out = document.createElement('pre');
    out.id = 'probe-result';
    out.textContent = JSON.stringify({{ frames: got, own: document.getElementById('chart-picture').textContent }});
    document.body.appendChild(out);
  }}
}});
</script>
</body></html>
"""


def test_two_charts_in_a_notebook_work_in_chromium(tmp_path):
    charts = [("daily", swingkit.chart(read("vipdoc/sh/lday/sh600000.day"), last=120)),
              ("minutes", swingkit.chart(read("vipdoc/sh/fzline/sh600000.lc5"), last=150, theme="light"))]
    probed = []
    for name, picture in charts:
        page = picture.html.replace("</body>", FRAME_PROBE.replace("NAME", json.dumps(name)) + "\n</body>")
        probed.append(swingkit.ChartPicture(picture.svg, page, 1200, 700)._repr_html_())
    notebook = tmp_path / "notebook.html"
    notebook.write_text(NOTEBOOK.format(*probed), encoding="utf-8")
    try:
        dom = headless_chromium.run(f"file://{notebook}", "--dump-dom", "--virtual-time-budget=10000")
    except headless_chromium.ChromiumMissing as missing:
        pytest.fail(str(missing))
    found = headless_chromium.RESULT.findall(dom)
    assert found, dom[-2000:]
    result = json.loads(html.unescape(found[-1]))
    assert result["own"] == "the notebook's own element of that id"
    frames = {frame["name"]: frame for frame in result["frames"]}
    for (name, picture), bars in zip(charts, (1200, 960)):
        frame = frames[name]
        count = 120 if name == "daily" else 150
        assert frame["opening"] == f"{bars - count},{count}", frame
        assert frame["panned"] == f"{bars - count - 1},{count}", frame  # the page's script runs
        assert frame["candles"] == 2 and frame["title"].startswith("sh600000"), frame
        assert frame["sameOrigin"] is False  # the frame cannot reach into the notebook


def test_a_notebook_output_shows_the_chart(tmp_path):
    """A screenshot of the notebook page: the frame draws the chart's candles
    in the theme's colours (red up, green down)."""
    picture = swingkit.chart(read("vipdoc/sh/lday/sh600000.day"), last=250)
    notebook = tmp_path / "notebook.html"
    notebook.write_text(f"<!DOCTYPE html><html><body style='margin:0'>{picture._repr_html_()}</body></html>",
                        encoding="utf-8")
    png = tmp_path / "notebook.png"
    try:
        headless_chromium.screenshot(notebook, png, 1250, 760, flags=["--virtual-time-budget=5000"])
    except headless_chromium.ChromiumMissing as missing:
        pytest.fail(str(missing))
    from PIL import Image

    pixels = np.asarray(Image.open(png).convert("RGB")).reshape(-1, 3).astype(int)
    for colour in ((0xFF, 0x3C, 0x3C), (0x00, 0xC8, 0x50)):  # the dark theme's up and down
        near = np.count_nonzero(np.abs(pixels - colour).sum(axis=1) <= 60)
        assert near > 2000, (colour, near)

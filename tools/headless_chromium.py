"""Debian's chromium, headless, for the chart page's tests and benchmark.

Each run gets a fresh profile folder and no network services; --no-sandbox
is added only when running as root, where chromium refuses to start without it.
"""
import html
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile

FLAGS = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--hide-scrollbars",
]


class ChromiumMissing(RuntimeError):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise ChromiumMissing(
        "chromium is not installed: tools/install-deps.sh installs Debian's package chromium")


def run(url, *args, timeout=120):
    """Runs chromium on `url` with `args`; returns its stdout."""
    with tempfile.TemporaryDirectory(prefix="swingkit-chromium-") as profile:
        command = [find_chromium(), *FLAGS, f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        command += [*args, url]
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise RuntimeError(f"chromium failed ({done.returncode}) on {url}:\n{done.stderr[-2000:]}")
        return done.stdout


def screenshot(path, png, width, height, flags=()):
    """Saves the window of `width` x `height` pixels showing `path` as `png`;
    `flags` go to chromium."""
    run(f"file://{os.path.abspath(path)}", f"--screenshot={os.path.abspath(png)}",
        f"--window-size={width},{height}", *flags)
    if not os.path.exists(png):
        raise RuntimeError(f"chromium wrote no screenshot {png}")


PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "chart_page_probe.js")
# What an injected script writes its results into, as JSON.
RESULT = re.compile(r'<pre id="probe-result">([^<]*)</pre>')


def inject(page, markup):
    """Writes a copy of `page` beside it, `markup` at the end of its body, and
    returns the copy's path."""
    text = open(page, encoding="utf-8").read()
    if text.count("</body>") != 1:
        raise RuntimeError(f"{page}: no single </body> to inject a script before")
    copy = f"{page}.probe.html"
    with open(copy, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", f"{markup}\n</body>"))
    return copy


def run_injected(page, script, timeout=120, flags=()):
    """Opens a copy of `page` with `script` run at the end of its body and
    returns the JSON the script writes into <pre id="probe-result">; `flags`
    go to chromium."""
    copy = inject(page, f"<script>\n{script}</script>")
    dom = run(f"file://{os.path.abspath(copy)}", "--dump-dom", *flags, timeout=timeout)
    found = RESULT.findall(dom)
    if not found:
        raise RuntimeError(f"the page wrote no probe results (its script failed?):\n{dom[-2000:]}")
    return json.loads(html.unescape(found[-1]))


def probe(page, steps, timeout=120):
    """Runs chart_page_probe.js on a chart page with `steps` (see the probe)
    and returns its records."""
    with open(PROBE, encoding="utf-8") as f:
        script = f"window.PROBE_STEPS = {json.dumps(steps)};\n{f.read()}"
    return run_injected(page, script, timeout)


REPORT_PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "report_page_probe.js")


# The probe reads the chart pages in the report's frame, which chromium allows
# a file:// page only with this flag (the page itself needs no such thing).
REPORT_FLAGS = ("--allow-file-access-from-files",)


def report_probe_script(steps):
    """report_page_probe.js with `steps` (see the probe)."""
    with open(REPORT_PROBE, encoding="utf-8") as f:
        # < escaped, so that a step naming "<!--<script>" leaves the script whole.
        steps_json = json.dumps(steps).replace("<", "\\u003c")
        return f"window.PROBE_STEPS = {steps_json};\n{f.read()}"


def probe_report(page, steps, timeout=120, window=None):
    """Runs report_page_probe.js on a report page with `steps` (see the probe)
    and returns its records; `window` is the window's (width, height) when
    given."""
    flags = REPORT_FLAGS + ((f"--window-size={window[0]},{window[1]}",) if window else ())
    return run_injected(page, report_probe_script(steps), timeout, flags=flags)


def probe_empty(folder):
    """How long after navigation began a script at the end of an empty page
    (written into `folder`) runs, in ms: the floor of a page's opening time."""
    page = pathlib.Path(folder) / "empty.html"
    page.write_text("<!DOCTYPE html>\n<html><body>\n</body></html>\n")
    script = ("var out = document.createElement('pre'); out.id = 'probe-result';"
              "out.textContent = JSON.stringify({loadMs: performance.now()}); document.body.appendChild(out);")
    return run_injected(page, script)["loadMs"]

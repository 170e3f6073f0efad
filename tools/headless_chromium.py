"""Debian's chromium, headless, for the chart page's tests and benchmark.

Each run gets a fresh profile folder and no network services; --no-sandbox
is added only when running as root, where chromium refuses to start without it.
"""
import html
import json
import os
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


def screenshot(path, png, width, height):
    run(f"file://{os.path.abspath(path)}", f"--screenshot={png}", f"--window-size={width},{height}")
    if not os.path.exists(png):
        raise RuntimeError(f"chromium wrote no screenshot {png}")


def self_test(page):
    """Opens a chart page with #selftest and returns the results it writes."""
    dom = run(f"file://{os.path.abspath(page)}#selftest", "--dump-dom")
    found = re.search(r'<pre id="selftest">(.*?)</pre>', dom, re.S)
    if not found:
        raise RuntimeError(f"the page wrote no self-test results:\n{dom[-2000:]}")
    return json.loads(html.unescape(found.group(1)))

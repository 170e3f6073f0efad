#!/usr/bin/env python3
"""A scan with --charts and --report stopped at random moments: after each
stop the charts folder is all old or all new, and the report page is the old
one with the old run's pages or the new one with its own, never another
run's; no temporary file or folder is left, but for a stop nothing can catch
(SIGKILL, and on Windows the end of the process), whose hidden leftovers the
next run removes.

On Linux the stops are SIGINT, SIGTERM and SIGKILL; a Windows tool under
Wine is killed (Wine passes it no signal it could catch).

Usage: check_stops.py TOOL DATA WORK [EMULATOR...]
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
                  for d, _, names in os.walk(folder) for f in names)


def litter(out):
    """Temporary files, and the files of hidden temporary folders."""
    return [f for f in files_under(out)
            if f.endswith(".tmp") or re.search(r"(^|/)\.[^/]*\.[0-9]+-[0-9]+-[0-9a-z]+\.tmp/", f)]


def direct(emulator):
    """The program that runs Windows programs and its environment, without a
    `cmake -E env` in front, which a kill would stop in place of the program."""
    environment = dict(os.environ)
    if emulator[1:3] == ["-E", "env"]:
        words = emulator[3:]
        while words and "=" in words[0] and not words[0].startswith("-"):
            name, _, value = words.pop(0).partition("=")
            environment[name] = value
        emulator = words
    return emulator, environment


def outputs_of(out):
    """The charts folder's files with their bytes, and the report page (its
    run's number left out) with the pages it names."""
    charts = {f: open(os.path.join(out, "charts", f), "rb").read()
              for f in files_under(os.path.join(out, "charts"))}
    page = open(os.path.join(out, "r.html"), "rb").read()
    runs = set(re.findall(rb"r_files/([0-9]+)/", page))
    check(len(runs) == 1, f"the report names the pages of runs {sorted(runs)}")
    folder = os.path.join(out, "r_files", runs.pop().decode()) if runs else ""
    pages = {f: open(os.path.join(folder, f), "rb").read() for f in files_under(folder)}
    return charts, re.sub(rb"r_files/[0-9]+/", b"r_files/#/", page), pages


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    tool, data, work = (os.path.abspath(a) for a in sys.argv[1:4])
    emulator, environment = direct(sys.argv[4:])
    windows = bool(emulator)
    shutil.rmtree(work, ignore_errors=True)
    source = os.path.join(work, "source")
    for copy in range(40):
        shutil.copytree(os.path.join(data, "vipdoc"), os.path.join(source, f"copy{copy:02d}"))

    def command(out, theme):
        return emulator + [tool, "scan", source, "--jobs", "4", "--charts", f"{out}/charts",
                           "--report", f"{out}/r.html", "--theme", theme]

    def run(out, theme):
        subprocess.run(command(out, theme), capture_output=True, env=environment, check=True,
                       timeout=600)

    references = {}
    for theme in ("dark", "light"):
        out = os.path.join(work, theme)
        os.makedirs(out)
        run(out, theme)
        references[theme] = outputs_of(out)
    out = os.path.join(work, "stopped")
    os.makedirs(out)
    start = time.monotonic()
    run(out, "dark")
    duration = time.monotonic() - start
    now = "dark"
    randomness = random.Random(20260102)
    if windows:
        stops = [signal.SIGKILL] * 16
    else:
        stops = [signal.SIGINT, signal.SIGTERM] * 12 + [signal.SIGKILL] * 6
        randomness.shuffle(stops)
    for number, sig in enumerate(stops):
        other = "light" if now == "dark" else "dark"
        process = subprocess.Popen(command(out, other), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, env=environment)
        time.sleep(randomness.uniform(0, duration * 1.1))
        process.send_signal(sig)
        process.wait(timeout=60)
        what = f"stop {number} ({sig.name}, exit status {process.returncode})"
        got = outputs_of(out)
        for part, name in ((0, "charts folder"), (1, "report page"), (2, "report's pages")):
            check(got[part] in (references[now][part], references[other][part]),
                  f"{what}: the {name} is neither all old nor all new")
        check(got[1:] in (references[now][1:], references[other][1:]),
              f"{what}: the report page names another run's pages")
        if got[0] == references[other][0]:
            now = other
        left = litter(out)
        if sig == signal.SIGKILL:
            # Nothing catches it: the next run into the same outputs removes
            # what it left.
            run(out, now)
            left = litter(out)
        check(not left, f"{what}: left {left[:5]}")
        runs = os.listdir(os.path.join(out, "r_files"))
        check(len(runs) == 1, f"{what}: r_files holds {runs}")
    if failures:
        sys.exit(f"{len(failures)} checks failed")
    print(f"{len(stops)} scans stopped at random moments: each set all old or all new, no litter")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""`swingkit scan` as a user runs it, and what it promises:
 - the same CSV for --jobs 1 and --jobs 8, equal to the committed expected
   one (so every build prints the same; the Windows tool's begins with a
   byte order mark);
 - with --charts OUT, the same CSV and a picture of every chart file at
   OUT/<path>.svg, the one `swingkit chart --last 250` draws for it; with
   --report R.html too and --last and --theme, the pictures that `swingkit
   chart` draws with the same --last and --theme, and the pages of the
   report (R_files/N/<path>.html, N the run's number, the only one there)
   with the script and style they share;
 - the charts folder and the report's pages are replaced whole: a picture of
   a chart no longer there goes, and the page never names another run's pages;
 - a picture that cannot be written keeps its chart's row, in the table and
   the report, and is named as failed;
 - with a bad file among the good ones, the bad one is named on stderr with
   its reason, the rest are scanned, the last line counts both and the exit
   status is not 0;
 - an output written over an earlier one replaces it and leaves no
   temporary file; a scan's own earlier table inside the folder is skipped
   with a note, not failed; an output onto one of the charts is refused and
   the chart stays as it was;
 - daily files without a known price scale are skipped, or failed with
   --strict; --price-scale and --price-scale-for give the scales of unknown
   codes and leave the known ones alone; bad arguments exit with 2;
 - a chart file whose path is longer than Windows' MAX_PATH is scanned;
 - on Linux, control characters in the names of files are escaped in the notes.
Usage: check_scan.py TOOL FOLDER EXPECTED WORK [EMULATOR...]
"""
import os
import re
import shutil
import subprocess
import sys

from check_commands import BOM, Failure, read

CHARTS = (".day", ".lc1", ".lc5")
SHARED = ["chart_page.css", "chart_page.js"]  # what the report's pages share


class Scan:
    def __init__(self, tool, emulator, expected):
        self.command = emulator + [tool]
        self.windows = bool(emulator)
        self.mark = BOM if self.windows else b""
        self.expected = read(expected)

    def run(self, *args):
        done = subprocess.run(self.command + list(args), capture_output=True, timeout=300,
                              env=dict(os.environ, SWINGKIT_LANG="en"))
        # Windows ends the lines of its text with CR LF.
        return done.returncode, done.stderr.replace(b"\r\n", b"\n").decode("utf-8", "replace")

    def scan(self, folder, output, jobs, *options):
        return self.run("scan", folder, "-o", output, "--jobs", str(jobs), *options)

    def table(self, output):
        """The table the scan wrote, without the mark the tool writes before it."""
        data = read(output)
        if not data.startswith(self.mark):
            raise Failure(f"{output} does not begin with {self.mark!r}")
        return data[len(self.mark):]

    def expect(self, folder, output, jobs, *options):
        """A scan that must succeed and write exactly the expected CSV."""
        status, err = self.scan(folder, output, jobs, *options)
        if status != 0:
            raise Failure(f"scan --jobs {jobs} {' '.join(options)} of {folder} failed "
                          f"({status}):\n{err}")
        if self.table(output) != self.expected:
            raise Failure(f"the scan of {folder} with --jobs {jobs} {' '.join(options)} "
                          f"({output}) differs from the expected table")
        return err


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
                  for d, _, names in os.walk(folder) for f in names)


def chart_files(folder):
    return [f for f in files_under(folder) if f.endswith(CHARTS)]


def run_number(report):
    """The number of the run whose pages the report names, and the pages."""
    page = read(report).decode("utf-8")
    name = os.path.splitext(os.path.basename(report))[0] + "_files"
    runs = set(re.findall(re.escape(name) + r"/([0-9]+)/", page))
    if len(runs) != 1:
        raise Failure(f"{report} names the pages of runs {sorted(runs)}, not of one")
    return runs.pop()


def check_outputs(scan, folder, work):
    # The same CSV whatever the number of jobs, and with pictures and pages;
    # the second scan replaces the first one's output.
    scan.expect(folder, f"{work}/jobs1.csv", 1)
    scan.expect(folder, f"{work}/jobs8.csv", 8)
    scan.expect(folder, f"{work}/jobs8.csv", 8)
    scan.expect(folder, f"{work}/charts.csv", 4, "--charts", f"{work}/charts")
    scan.expect(folder, f"{work}/report.csv", 4, "--charts", f"{work}/light", "--report",
                f"{work}/out/report.html", "--last", "120", "--theme", "light")
    run = run_number(f"{work}/out/report.html")
    charts = chart_files(folder)
    for chart in charts:
        for picture in (f"charts/{chart}.svg", f"light/{chart}.svg",
                        f"out/report_files/{run}/{chart}.html"):
            if not os.path.exists(f"{work}/{picture}"):
                raise Failure(f"scan wrote no {picture}")
    if os.listdir(f"{work}/out/report_files") != [run]:
        raise Failure(f"report_files holds {os.listdir(f'{work}/out/report_files')}, not run {run}")
    # Each as `swingkit chart` draws it: picture, chart options. The report's
    # pages share a script and a style beside them (tools/check_report_browser.py
    # checks what they draw).
    first = charts[0]
    for shared in SHARED:
        if not os.path.exists(f"{work}/out/report_files/{run}/{shared}"):
            raise Failure(f"the scan's report has no out/report_files/{run}/{shared} for its pages")
    page = read(f"{work}/out/report_files/{run}/{first}.html").decode()
    if not re.search(r'<script src="(\.\./)*chart_page\.js"></script>', page):
        raise Failure(f"the scan's out/report_files/{run}/{first}.html does not load the shared script")
    for picture, options in ((f"charts/{first}.svg", ["--last", "250"]),
                             (f"light/{first}.svg", ["--last", "120", "--theme", "light"])):
        drawn = f"{work}/chart{os.path.splitext(picture)[1]}"
        scan.run("chart", f"{folder}/{first}", "-o", drawn, *options)
        if read(drawn) != read(f"{work}/{picture}"):
            raise Failure(f"the scan's {picture} differs from what `swingkit chart "
                          f"{' '.join(options)}` draws")
    # Again, into the same outputs from a folder with a chart less: the
    # charts folder holds this run's pictures only, and the report this run's
    # pages, in a folder of another number.
    shutil.copytree(folder, f"{work}/fewer")
    os.remove(f"{work}/fewer/{first}")
    scan.scan(f"{work}/fewer", f"{work}/fewer.csv", 4, "--charts", f"{work}/light", "--report",
              f"{work}/out/report.html")
    again = run_number(f"{work}/out/report.html")
    if again == run or os.listdir(f"{work}/out/report_files") != [again]:
        raise Failure(f"the second report's pages: run {again} after {run}, report_files holds "
                      f"{os.listdir(f'{work}/out/report_files')}")
    for folder_of, suffix, more in ((f"{work}/light", ".svg", []),
                                    (f"{work}/out/report_files/{again}", ".html", SHARED)):
        if files_under(folder_of) != sorted([c + suffix for c in charts[1:]] + more):
            raise Failure(f"{folder_of} holds {files_under(folder_of)}, not the second run's")


def check_picture_failure(scan, folder, work):
    """A picture that cannot be written: its chart's row stays, the picture is
    named as failed. (The first chart's picture is a file where the second's
    needs a folder.)"""
    fixture = f"{work}/clash"
    chart = os.path.join(folder, "sh", "lday", "sh600000.day")
    os.makedirs(f"{fixture}/sh600000.day.svg")
    shutil.copy(chart, f"{fixture}/sh600000.day")
    shutil.copy(chart, f"{fixture}/sh600000.day.svg/sh600001.day")
    status, err = scan.scan(fixture, f"{work}/clash.csv", 1, "--charts", f"{work}/clash-charts",
                            "--report", f"{work}/clash.html")
    rows = scan.table(f"{work}/clash.csv").decode().splitlines()
    if status != 1 or not re.search(r"clash-charts[/\\]sh600000\.day\.svg: cannot make the folder", err) \
            or "; 1 pictures not written" not in err:
        raise Failure(f"a picture that could not be written was not named as failed ({status}):\n{err}")
    if [r.split(",")[0] for r in rows[1:]] != ["sh600000.day", "sh600000.day.svg/sh600001.day"]:
        raise Failure(f"a chart whose picture failed lost its row: {rows}")
    run = run_number(f"{work}/clash.html")
    if not os.path.exists(f"{work}/clash_files/{run}/sh600000.day.svg/sh600001.day.html"):
        raise Failure("the report has no page of the chart whose picture failed")


def check_bad_file(scan, folder, work):
    shutil.copytree(folder, f"{work}/with-bad")
    good = os.path.join(f"{work}/with-bad", chart_files(folder)[0])
    bad = os.path.join(os.path.dirname(good), "sh999998.day")
    with open(bad, "w") as file:
        file.write("this is not a day file, but text of 45 bytes\n")
    status, err = scan.scan(f"{work}/with-bad", f"{work}/with-bad.csv", 4)
    if status == 0:
        raise Failure("scan reported success with a bad file among the good ones")
    if "sh999998.day" not in err:
        raise Failure(f"scan did not name the bad file on stderr:\n{err}")
    if "1 failed" not in err.strip().splitlines()[-1]:
        raise Failure(f"the last line on stderr does not count the failure: {err}")
    if scan.table(f"{work}/with-bad.csv") != scan.expected:
        raise Failure(f"with a bad file the good ones were not all scanned alike: {work}/with-bad.csv")


def check_own_table(scan, folder, work):
    # A scan's own table inside the folder: the next scan skips it with a
    # note, replaces it, and fails nothing.
    own = f"{work}/own"
    shutil.copytree(folder, own)
    scan.scan(own, f"{own}/scan.csv", 4)
    status, err = scan.scan(own, f"{work}/own-again.csv", 4)
    if status != 0 or not re.search(r"note: [^\n]*scan\.csv:1: the header names none of the price "
                                    r"columns[^\n]*; skipped", err) or "1 skipped, 0 failed" not in err:
        raise Failure(f"the scan's own earlier table was not skipped with a note ({status}):\n{err}")
    status, err = scan.scan(own, f"{own}/scan.csv", 4)
    if status != 0 or "0 skipped, 0 failed" not in err:
        raise Failure(f"a scan replacing its own earlier table counted it ({status}):\n{err}")
    if scan.table(f"{own}/scan.csv") != scan.expected:
        raise Failure("the scan over its own earlier table differs from the expected one")
    # An output onto one of the charts is refused, by identity: the chart stays.
    chart = chart_files(folder)[0]
    status, err = scan.scan(own, f"{own}/sh/../{chart}", 4)
    if status == 0 or not re.search(r"is the chart file [^\n]*of the scan", err):
        raise Failure(f"a scan onto its chart {chart} was not refused ({status}):\n{err}")
    if read(f"{own}/{chart}") != read(f"{folder}/{chart}"):
        raise Failure(f"a refused scan changed its chart {chart}")


def check_markets(scan, folder, work):
    # Daily files without a known price scale (another market's folder, a
    # code the table lacks) are skipped, not failed; --strict fails them; the
    # scale given for unknown codes leaves the known ones alone; a code's own
    # scale reads it.
    markets = f"{work}/markets"
    shutil.copytree(folder, markets)
    chart = chart_files(folder)[0]
    os.makedirs(f"{markets}/ds/lday")
    shutil.copy(f"{folder}/{chart}", f"{markets}/ds/lday/47#IFL8.day")
    shutil.copy(f"{folder}/{chart}", os.path.join(os.path.dirname(f"{markets}/{chart}"), "sh204001.day"))
    for options, status, counted in (([], 0, "2 skipped, 0 failed"),
                                     (["--strict"], 1, "0 skipped, 2 failed"),
                                     (["--price-scale-for", "SH204001=1000"], 0, "1 skipped, 0 failed"),
                                     (["--price-scale", "1000"], 0, "0 skipped, 0 failed")):
        got, err = scan.scan(markets, f"{work}/markets.csv", 4, *options)
        if got != status or not err.endswith(counted + "\n"):
            raise Failure(f"scan {options} of unknown codes: status {got}, want {status} and "
                          f"{counted}:\n{err}")
    rows = [r for r in scan.table(f"{work}/markets.csv").decode().splitlines(keepends=True)
            if "sh204001" not in r and "47#IFL8" not in r]
    if "".join(rows).encode() != scan.expected:
        raise Failure(f"with scales given for unknown codes the known ones differ:\n{''.join(rows)}")
    _, err = scan.scan(markets, f"{work}/markets.csv", 4)
    if not re.search(r"47#IFL8\.day: no price scale is known for the symbol '47#IFL8'[^\n]*; skipped", err):
        raise Failure(f"the file of an unknown market was not named with its reason:\n{err}")
    # Arguments the scan does not take: exit status 2.
    status, _ = scan.run("scan", folder, "--jobs", "0")
    if status != 2:
        raise Failure(f"scan --jobs 0 ended with status {status}, not 2")


def check_long_path(scan, folder, work):
    # A chart deeper than MAX_PATH (260 characters) is found and read.
    deep = f"{work}/deep"
    path = deep + "".join(f"/folder-{i}-with-a-name-long-enough-to-pass-the-limit" for i in range(1, 7))
    os.makedirs(path)
    chart = chart_files(folder)[0]
    shutil.copy(f"{folder}/{chart}", path)
    status, err = scan.scan(deep, f"{work}/deep.csv", 2)
    table = scan.table(f"{work}/deep.csv").decode()
    if status != 0 or f"with-a-name-long-enough-to-pass-the-limit/{os.path.basename(chart)}," not in table:
        raise Failure(f"the chart at a path of more than 260 characters was not scanned ({status}):\n"
                      f"{err}\n{table}")


def check_control_names(scan, folder, work):
    # Names that would rewrite the terminal: shown escaped in every note.
    names = f"{work}/names"
    os.makedirs(names)
    for name in ("bad\r\x1b[2K.lc5", "erase\x1b[1A\x1b[8m.lc5", "title\x1b]0;x\x07.lc5"):
        with open(os.path.join(names, name), "w") as file:
            file.write("not a chart\n")
    status, err = scan.scan(names, f"{work}/names.csv", 1)
    if status != 1 or re.search("[\x00-\x09\x0b-\x1f\x7f]", err):
        raise Failure(f"control characters in names reached stderr ({status}): {err!r}")
    for shown in (r"bad\r\x1b[2K.lc5", r"erase\x1b[1A\x1b[8m.lc5", r"title\x1b]0;x\x07.lc5"):
        if shown not in err:
            raise Failure(f"{shown} is not named escaped on stderr: {err!r}")


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    tool, folder, expected, work = (os.path.abspath(a) for a in sys.argv[1:5])
    scan = Scan(tool, sys.argv[5:], expected)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        check_outputs(scan, folder, work)
        check_picture_failure(scan, folder, work)
        check_bad_file(scan, folder, work)
        check_own_table(scan, folder, work)
        check_markets(scan, folder, work)
        # No temporary file is left anywhere.
        left = [f for f in files_under(work) if f.endswith(".tmp") or "/." in "/" + f]
        if left:
            raise Failure(f"temporary files were left behind: {left}")
        check_long_path(scan, folder, work)
        if not scan.windows:
            check_control_names(scan, folder, work)
    except Failure as failure:
        sys.exit(f"check_scan.py: {failure}")
    print("scan: --jobs 1 and 8 agree with the expected table, --charts and --report draw every "
          "chart and replace their sets whole, a picture that fails keeps its row, a bad file is "
          "named and skipped; outputs replace whole, refuse a chart and skip the scan's own "
          "table; long paths are scanned")


if __name__ == "__main__":
    main()

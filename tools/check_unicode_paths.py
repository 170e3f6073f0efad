"""The command-line tool on folders and files with names beyond ASCII.

Under Windows (Wine with the zh_CN locale, code page 936) every name goes
through the tool's UTF-8 paths, never the ANSI code page; on Linux any bytes
name a file. The samples are copied into a terminal folder with a Chinese
name, beside CSV files named in Chinese, Polish (łódź.csv beside lódz.csv,
which a code page folds into one name) and, on Linux, in code-page-936 bytes.
Then:
  - vertices and events read each by its own name (its bar count and
    symbol in the JSON), and print the committed output of its bars;
  - scan of the folder by its absolute path reads every file, names each in
    its CSV, and draws each into --charts under a Chinese folder and into
    the pages of a --report named in Chinese;
  - chart draws an SVG and a page with the Chinese name in their titles;
  - a missing file is named in the error.
Every output must decode as strict UTF-8 (names that are not UTF-8 as
U+FFFD) and parse as XML or JSON. A Windows tool then reads the same files
by their names under code page 1252 too.

Usage:
  check_unicode_paths.py TOOL DATA EXPECTED WORK [CODE_PAGE_EXE EMULATOR...]
with DATA the samples folder, EXPECTED tests/expected/cli, WORK a scratch
folder; for a Windows tool, CODE_PAGE_EXE (which prints GetACP()) and the
command that runs Windows programs.
"""

import csv
import io
import json
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

TERMINAL = "通达信"
EXPORTS = f"{TERMINAL}/导出"
OUT = "输出"


class Failure(Exception):
    pass


def make_locale(folder):
    """The zh_CN.UTF-8 locale compiled into folder; the environment that
    makes Wine a Chinese Windows (code page 936)."""
    os.makedirs(folder, exist_ok=True)
    if not os.path.isdir(os.path.join(folder, "zh_CN.UTF-8")):
        subprocess.run(["localedef", "-i", "zh_CN", "-f", "UTF-8",
                        os.path.join(folder, "zh_CN.UTF-8")], check=True)
    return dict(os.environ, LOCPATH=folder, LANG="zh_CN.UTF-8", LC_ALL="zh_CN.UTF-8",
                WINEDEBUG="-all")


def check_code_page(emulator, exe, environment, want="936"):
    got = subprocess.run(emulator + [exe], capture_output=True, text=True, env=environment,
                         timeout=120).stdout.strip()
    if got != want:
        raise Failure(f"Wine runs with code page {got!r}, not {want}: the locale did not take")


def strict(data, what):
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Failure(f"{what} is not UTF-8: {error}") from None


class Tool:
    def __init__(self, tool, emulator, environment, work):
        self.command = emulator + [tool]
        self.environment = environment
        self.work = work

    def run(self, *args, status=0):
        done = subprocess.run(self.command + list(args), cwd=self.work, capture_output=True,
                              env=self.environment, timeout=300)
        err = strict(done.stderr, f"stderr of {' '.join(args)}")
        if (done.returncode == 0) != (status == 0):
            raise Failure(f"swingkit {' '.join(args)}: exit status {done.returncode}:\n{err}")
        return err

    def read(self, name):
        with open(os.path.join(self.work, name), "rb") as file:
            return file.read()


def lay_out(data, work, windows):
    """The folder the tool runs in; (name, symbol, bars) of the CSV files."""
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(os.path.join(data, "vipdoc"), os.path.join(work, TERMINAL, "vipdoc"))
    os.makedirs(os.path.join(work, EXPORTS))
    os.makedirs(os.path.join(work, OUT))
    files = [("贵州茅台.csv", "csv/sh600000.csv", 1200), ("łódź.csv", "csv/sh600000.csv", 1200),
             ("lódz.csv", "sample_chart.csv", 320)]
    if not windows:
        # GBK bytes of 贵州: a name, on Linux, but not UTF-8.
        files.append((os.fsdecode(b"\xb9\xf3\xd6\xdd.csv"), "sample_chart.csv", 320))
    for name, source, _ in files:
        shutil.copyfile(os.path.join(data, source), os.path.join(work, EXPORTS, name))
    return [(f"{EXPORTS}/{name}", shown(name)[: -len(".csv")], bars) for name, _, bars in files]


def shown(name):
    """A name as the outputs show it: UTF-8, with U+FFFD for other bytes."""
    return os.fsencode(name).decode("utf-8", "replace")


def check_vertices(tool, files, expected):
    for command, name, want in (("vertices", "贵州茅台.csv", "sh600000_csv.csv"),
                                ("events", "lódz.csv", "events/sample_chart.csv")):
        output = f"{OUT}/{command}-{name}"
        tool.run(command, f"{EXPORTS}/{name}", "-o", output)
        with open(os.path.join(expected, want), "rb") as file:
            if tool.read(output) != file.read():
                raise Failure(f"{command} of {EXPORTS}/{name} differ from {want}")
    for command in ("vertices", "events"):
        for number, (name, symbol, bars) in enumerate(files):
            output = f"{OUT}/{command}-{number}.json"
            tool.run(command, name, "--format", "json", "-o", output)
            got = json.loads(strict(tool.read(output), output))
            want = {"file": shown(name), "symbol": symbol, "bars": bars}
            if {key: got[key] for key in want} != want:
                raise Failure(f"{command} {name}: {output} says "
                              f"{ {key: got[key] for key in want} }, not {want}")


def check_scan(tool, files, expected, windows):
    folder = os.path.join(tool.work, TERMINAL)
    if windows:
        folder = "Z:" + folder.replace("/", "\\")
    err = tool.run("scan", folder, "-o", f"{OUT}/扫描.csv", "--charts", f"{OUT}/图表",
                   "--report", f"{OUT}/报告.html")
    last = err.strip().splitlines()[-1]
    if folder not in last or not last.endswith(" 0 failed"):
        raise Failure(f"scan of {folder}: its last line on stderr is {last!r}")
    rows = list(csv.reader(io.StringIO(strict(tool.read(f"{OUT}/扫描.csv"), "the scan's CSV"))))
    with open(os.path.join(expected, "scan_vipdoc.csv"), encoding="utf-8") as file:
        vipdoc = list(csv.reader(file))
    # In the order of the names' bytes, as the files are named.
    names = ([f"vipdoc/{row[0]}" for row in vipdoc[1:]] +
             [name[len(TERMINAL) + 1:] for name, _, _ in files])
    want_files = [shown(name) for name in sorted(names, key=os.fsencode)]
    if [row[0] for row in rows[1:]] != want_files:
        raise Failure(f"the scan names {[row[0] for row in rows[1:]]}, not {want_files}")
    # `latest` compares a row with the other rows of the scan, which here has more files.
    latest = rows[0].index("latest")
    vipdoc = [row[:latest] + row[latest + 1:] for row in vipdoc]
    for row in rows[1:]:
        row = row[:latest] + row[latest + 1:]
        if row[0].startswith("vipdoc/") and [row[0][7:]] + row[1:] not in vipdoc:
            raise Failure(f"the scan's row {row} is not the one of the plain folder")
    for name, symbol, bars in files:
        row = next(r for r in rows if r[0] == shown(name)[len(TERMINAL) + 1:])
        cells = [row[rows[0].index(column)] for column in ("symbol", "period", "bars")]
        if cells != [symbol, "day", str(bars)]:
            raise Failure(f"the scan's row of {shown(name)} is {row}")
    # Each picture under the name of its file, as the file system holds it.
    on_disk = {shown(name)[len(TERMINAL) + 1:]: name[len(TERMINAL) + 1:] for name, _, _ in files}
    strict(tool.read(f"{OUT}/报告.html"), "the report")
    for row in rows[1:]:
        picture = os.path.join(OUT, "图表", on_disk.get(row[0], row[0]) + ".svg")
        ElementTree.fromstring(tool.read(picture))
        page = os.path.join(OUT, "报告_files", on_disk.get(row[0], row[0]) + ".html")
        strict(tool.read(page), page)


def check_chart(tool):
    for picture in (f"{OUT}/贵州茅台.svg", f"{OUT}/贵州茅台.html"):
        tool.run("chart", f"{EXPORTS}/贵州茅台.csv", "-o", picture)
        text = strict(tool.read(picture), picture)
        if picture.endswith(".svg"):
            title = ElementTree.fromstring(tool.read(picture)).find(
                ".//{http://www.w3.org/2000/svg}g[@id='title']")
            if title is None or "贵州茅台" not in "".join(title.itertext()):
                raise Failure(f"{picture}: the title does not name 贵州茅台")
        elif "<title>贵州茅台" not in text:
            raise Failure(f"{picture}: the page's title does not name 贵州茅台")


def check_errors(tool):
    err = tool.run("vertices", f"{TERMINAL}/不存在.day", status=1)
    if f"{TERMINAL}/不存在.day: cannot open" not in err:
        raise Failure(f"a missing file is not named on stderr: {err!r}")


def main():
    if len(sys.argv) < 5 or len(sys.argv) == 6:
        sys.exit(__doc__)
    tool, data, expected, work = (os.path.abspath(a) for a in sys.argv[1:5])
    windows = len(sys.argv) > 6
    environment = dict(os.environ)
    emulator = []
    run = os.path.join(work, "run")
    try:
        if windows:
            code_page, emulator = sys.argv[5], sys.argv[6:]
            environment = make_locale(os.path.join(work, "locale"))
            check_code_page(emulator, code_page, environment)
        files = lay_out(data, run, windows)
        tool = Tool(tool, emulator, environment, run)
        check_vertices(tool, files, expected)
        check_scan(tool, files, expected, windows)
        check_chart(tool)
        check_errors(tool)
        if windows:
            # The names are no ANSI names under a Western Windows either.
            western = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", WINEDEBUG="-all")
            western.pop("LOCPATH", None)
            check_code_page(emulator, code_page, western, "1252")
            check_vertices(Tool(tool.command[-1], emulator, western, run), files, expected)
    except Failure as failure:
        sys.exit(f"check_unicode_paths.py: {failure}")
    print(f"{len(files)} files named beyond ASCII: vertices, scan, chart and errors in UTF-8")


if __name__ == "__main__":
    main()

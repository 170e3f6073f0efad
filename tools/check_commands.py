#!/usr/bin/env python3
"""The command-line tool as a user runs it, one case a test (cli.GROUP.NAME):

  vertices, events, zones, period, chart  the command on a sample file, run from the
      source folder so that the file is named as in the README, writes
      exactly the committed expected output: every build prints what the
      Linux one prints (the Windows tool's CSVs to a file with a UTF-8 byte
      order mark before it);
  version  --version prints the project's version;
  error    bad input and bad arguments fail with a message that names the
      fault (a regular expression over stderr), and the same run in Chinese
      prints only Chinese lines: a message that no form of
      cli/message_forms.cpp translates fails here;
  chinese  a few of those messages, as they read in Chinese;
  bom      which CSVs begin with a byte order mark (the Windows tool's to a
      file, none to a pipe, none from the Linux tool, --bom and --no-bom
      either way), and that they read back as tables;
  no_test_hooks  the shipped tool holds none of the tests' hooks (the tests
      have a variant of their own): it names no such variable, and with it
      set writes at once.

Usage:
  check_commands.py --list [--windows]        the cases' names, one a line
  check_commands.py CASE TOOL ROOT WORK [EMULATOR...]
with ROOT the source folder, WORK a scratch folder, and for a Windows tool
the command that runs Windows programs.
"""
import csv
import io
import os
import re
import subprocess
import sys

BOM = b"\xef\xbb\xbf"

# The committed outputs: name, file under data/, format, and the name of the
# expected output when another file's (the same bars in another format).
VERTICES = [
    ("sh600000_day", "vipdoc/sh/lday/sh600000.day", "csv"),
    ("sh600000_lc5", "vipdoc/sh/fzline/sh600000.lc5", "csv"),
    ("sz000001_lc1", "vipdoc/sz/minline/sz000001.lc1", "csv"),
    ("sh600000_csv", "csv/sh600000.csv", "csv"),
    ("sample_chart", "sample_chart.csv", "csv"),
    ("sh000001_day", "vipdoc/sh/lday/sh000001.day", "json"),
    # The text exports and the Chinese-header CSV hold the same bars as the
    # files named last, so they print the same (GBK through each system's
    # own converter).
    ("export_gbk", "export/gbk/sh600000.txt", "csv", "sh600000_csv"),
    ("export_5min_gbk", "export/gbk/sh600000_5min.txt", "csv", "sh600000_lc5"),
    ("export_5min_utf8", "export/utf8/sh600000_5min.txt", "csv", "sh600000_lc5"),
    ("csv_chinese_header", "csv/sh600000_zh.csv", "csv", "sh600000_csv"),
]
# The changes bar by bar, expected in events/.
EVENTS = [
    ("sample_chart", "sample_chart.csv", "csv"),
    ("sh600000_day", "vipdoc/sh/lday/sh600000.day", "csv"),
    ("sz000001_lc1", "vipdoc/sz/minline/sz000001.lc1", "json"),
]
# The zones of both levels, expected in zones/.
ZONES = [
    ("sample_chart", "sample_chart.csv", "csv"),
    ("sh600000_day", "vipdoc/sh/lday/sh600000.day", "csv"),
    ("sz000001_lc1", "vipdoc/sz/minline/sz000001.lc1", "json"),
]
# Bars built into a period: name, command, input under data/, period,
# expected in periods/ (the formulas on bars built by a plain builder,
# cli_test shows).
PERIODS = [
    ("sh600000_week", "vertices", "vipdoc/sh/lday/sh600000.day", "week", "csv"),
    ("sh600000_60min", "vertices", "vipdoc/sh/fzline/sh600000.lc5", "60min", "csv"),
    ("scan_vipdoc_week", "scan", "vipdoc", "week", "csv"),
]
# Pictures: the same bytes in every build; the sample chart's is the
# README's picture in docs/ (tools/make_docs_chart.sh writes both).
CHARTS = [
    ("sample_chart", "sample_chart.csv", "docs/sample_chart.svg", []),
    ("sz000001_lc1", "vipdoc/sz/minline/sz000001.lc1", "tests/expected/cli/sz000001_lc1.svg",
     ["--last", "120", "--theme", "light"]),
]

# Bad input and bad arguments: name, arguments, what stderr must match, and
# whether the case runs only natively (the same code in every build, checked
# where it costs no emulator start). In the arguments, {work} is the scratch
# folder, {input} a copy of the sample to refuse writing onto, {big} the
# folder of files past 2 and 4 GiB.
ERRORS = [
    ("missing_file", ["vertices", "{work}/missing.day"], r"missing.day: cannot open"),
    ("unknown_type", ["vertices", "README.md"], r"README.md: unknown file type"),
    ("bad_level", ["vertices", "data/sample_chart.csv", "--level", "lines"],
     r"--level: must be one of strokes, segments, all .got 'lines'."),
    ("no_folder", ["scan", "{work}/no-such-folder"], r"no-such-folder"),
    ("output_onto_input", ["vertices", "{input}", "-o", "{work}/./input.csv"],
     r"input.csv: is the input file"),
    ("output_folder_missing", ["vertices", "{input}", "-o", "{work}/no-such-folder/out.csv"],
     r"out.csv: cannot open it for writing: [A-Za-z]"),
    ("jobs_zero", ["scan", "data/vipdoc", "--jobs", "0"],
     r"--jobs: Value 0 not in range 1 to 512[^0-9]"),
    ("price_scale_zero", ["vertices", "{input}", "--price-scale", "0"],
     r"--price-scale: Value 0 not in range 1 to 1000000[^0-9]"),
    ("period_unknown", ["events", "{input}", "--period", "7min"],
     r"--period: must be one of day, week, month, quarter, year, 1min, 5min, 15min, 30min, "
     r"60min .got '7min'."),
    ("period_from_daily", ["vertices", "data/vipdoc/sh/lday/sh600000.day", "--period", "5min"],
     r"sh600000.day: cannot build 5min bars from day bars: they have no time of day"),
    ("names_missing", ["vertices", "{input}", "--names", "{work}/no-names.csv"],
     r"no-names.csv: cannot open the file"),
    ("period_off_the_grid",
     ["events", "data/vipdoc/sh/fzline/sh600000.lc5", "--period", "1min"],
     r"sh600000.lc5: cannot build 1min bars from 5min bars: its minutes are not a multiple "
     r"of theirs"),
    ("dashed_name", ["vertices", "-x.csv"],
     r"-x.csv: no such option; a file whose name starts with - is given after -- .-- -x.csv. "
     r"or as ./-x.csv"),
    ("lang_unknown", ["--lang", "fr", "scan", "data/vipdoc"],
     r"--lang: must be one of zh, en .got 'fr'."),
    # Control characters in a name are shown escaped: a name cannot erase or
    # rewrite the terminal's lines, set its title or hide what follows.
    ("controls_in_name", ["vertices", "{work}/a\rb\x1b[2K\x1b[1A\x1b[8m\x1b]0;t\x07\u009b\x7f.day"],
     re.escape(r"a\rb\x1b[2K\x1b[1A\x1b[8m\x1b]0;t\x07\u009b\x7f.day: cannot open")),
    # The outputs of one scan: two files, and none inside the charts folder,
    # which the scan replaces whole.
    ("report_is_output", ["scan", "data/vipdoc", "-o", "{work}/same.html", "--report",
                          "{work}/same.html"],
     r"same.html: names the same file as [^\n]*same.html; the table and the report page"),
    ("report_is_output_spelled", ["scan", "data/vipdoc", "-o", "{work}/missing/../same.html",
                                  "--report", "{work}/same.html"],
     r"same.html: names the same file as"),
    ("output_in_charts", ["scan", "data/vipdoc", "--charts", "{work}/charts-out", "-o",
                          "{work}/charts-out/scan.csv"],
     r"scan.csv: lies inside the --charts folder [^\n]*charts-out"),
    ("report_in_charts", ["scan", "data/vipdoc", "--charts", "{work}/charts-out", "--report",
                          "{work}/charts-out/deeper/report.html"],
     r"report.html: lies inside the --charts folder"),
    ("charts_are_pages", ["scan", "data/vipdoc", "--charts", "{work}/r_files", "--report",
                          "{work}/r.html"],
     r"r_files: is the folder of the report's chart pages"),
    ("charts_hold_other_files", ["scan", "data/vipdoc", "--charts", "{work}/notes"],
     r"notes: holds [^\n]*keep.txt, which no --charts wrote"),
    ("chart_unknown_type", ["chart", "data/sample_chart.csv", "-o", "{work}/chart.png"],
     r"chart.png: unknown picture type", "native"),
    ("chart_last_zero", ["chart", "data/sample_chart.csv", "--last", "0"],
     r"--last: Value 0 not in range 1 to 2147483647", "native"),
    ("scan_output_full", ["scan", "data/vipdoc", "-o", "/dev/full"],
     r"/dev/full: cannot write it: No space left on device", "native"),
    ("chart_first_past_end", ["chart", "data/sample_chart.csv", "--first", "320"],
     r"--first 320 is past the chart's last bar, 319", "native"),
    ("chart_missing_file", ["chart", "{work}/missing.day", "-o", "{work}/missing.svg"],
     r"missing.day: cannot open", "native"),
    ("chart_period_from_daily", ["chart", "{input}", "--period", "15min"],
     r"input.csv: cannot build 15min bars from day bars", "native"),
    ("chart_not_a_chart", ["chart", "README.md"], r"README.md: unknown file type", "native"),
    ("scan_charts_into_file", ["scan", "data/vipdoc", "--charts", "README.md"], r"--charts",
     "native"),
    ("scan_report_not_a_page", ["scan", "data/vipdoc", "--report", "{work}/report.csv"],
     r"--report: must be a page's name", "native"),
    ("theme_unknown", ["chart", "data/sample_chart.csv", "--theme", "blue"],
     r"--theme: must be one of dark, light .got 'blue'.", "native"),
    # Files past 2 and 4 GiB, sparse, which a 32-bit file size misreads:
    # each is larger than any valid file of its format, in every build.
    ("big_2_gib", ["vertices", "{big}/sh600000.day"],
     r"too large for a daily file .2147483648 bytes"),
    ("big_3_gib", ["vertices", "{big}/sh600000.lc5"],
     r"too large for a minute file .3221225472 bytes"),
    ("big_4_gib", ["vertices", "{big}/sz000001.day"],
     r"too large for a daily file .4295005696 bytes"),
]
BIG_FILES = [("sh600000.day", 2147483648), ("sh600000.lc5", 3221225472),
             ("sz000001.day", 4295005696)]

# Messages as they read in Chinese: name, arguments, what stderr must hold.
CHINESE = [
    ("missing_file", ["vertices", "{work}/missing.day"], "missing.day：无法打开文件："),
    ("jobs_zero", ["scan", "data/vipdoc", "--jobs", "0"],
     "--jobs：取值 0 不在 1 到 512 之间\n加上 --help 可查看用法。"),
    ("period_from_daily", ["vertices", "data/vipdoc/sh/lday/sh600000.day", "--period", "5min"],
     "sh600000.day：无法由 day K 线构建 5min K 线：它们没有时刻"),
    ("scan", ["scan", "data/vipdoc"], "swingkit：已扫描 data/vipdoc 下的 9 个图表文件：读取 9 个，"
     "跳过 0 个，失败 0 个"),
    ("help", ["scan", "--help"], "用法：swingkit scan [选项] DIR"),
]

# Which CSVs begin with a byte order mark: name, arguments, where the output
# goes (-o to a file, stdout to a pipe or redirected to a file), and whether
# the Windows and the Linux tool write one.
BOMS = [
    ("vertices_to_file", ["vertices", "data/sample_chart.csv"], "-o", True, False),
    ("vertices_to_pipe", ["vertices", "data/sample_chart.csv"], "pipe", False, False),
    ("vertices_to_redirect", ["vertices", "data/sample_chart.csv"], "redirect", True, False),
    ("events_to_file", ["events", "data/sample_chart.csv"], "-o", True, False),
    ("scan_to_file", ["scan", "data/vipdoc"], "-o", True, False),
    ("scan_to_pipe", ["scan", "data/vipdoc"], "pipe", False, False),
    ("bom_to_file", ["vertices", "data/sample_chart.csv", "--bom"], "-o", True, True),
    ("bom_to_pipe", ["scan", "data/vipdoc", "--bom"], "pipe", True, True),
    ("no_bom_to_file", ["scan", "data/vipdoc", "--no-bom"], "-o", False, False),
    ("no_bom_to_redirect", ["events", "data/sample_chart.csv", "--no-bom"], "redirect", False,
     False),
    ("json_never", ["vertices", "data/sample_chart.csv", "--format", "json", "--bom"], "-o",
     False, False),
]


class Failure(Exception):
    pass


def cases(windows):
    names = [f"vertices.{c[0]}" for c in VERTICES] + [f"events.{c[0]}" for c in EVENTS]
    names += [f"zones.{c[0]}" for c in ZONES]
    names += [f"period.{c[0]}" for c in PERIODS] + [f"chart.{c[0]}" for c in CHARTS]
    names += ["version"]
    names += [f"error.{c[0]}" for c in ERRORS if not (windows and c[3:] == ("native",))]
    names += [f"chinese.{c[0]}" for c in CHINESE] + ["chinese.help_texts"]
    names += [f"bom.{c[0]}" for c in BOMS]
    names += ["no_test_hooks"]
    return names


class Tool:
    """The tool as a user runs it, from the source folder, in English unless asked."""

    def __init__(self, tool, root, work, emulator):
        self.command = emulator + [tool]
        self.root = root
        self.work = work
        self.windows = bool(emulator)

    def run(self, args, language="en", stdout=subprocess.PIPE):
        environment = dict(os.environ, SWINGKIT_LANG=language)
        done = subprocess.run(self.command + args, cwd=self.root, stdout=stdout,
                              stderr=subprocess.PIPE, env=environment, timeout=300)
        done.stderr = done.stderr.replace(b"\r\n", b"\n")  # Windows ends the lines of its text so
        return done

    def succeed(self, args, **options):
        done = self.run(args, **options)
        if done.returncode != 0:
            raise Failure(f"swingkit {' '.join(args)}: exit status {done.returncode}:\n"
                          f"{done.stderr.decode(errors='replace')}")
        return done

    def csv_mark(self):
        """What the tool writes before a CSV it writes to a file by default."""
        return BOM if self.windows else b""


def read(path):
    with open(path, "rb") as file:
        return file.read()


def expect_same(output, expected):
    got, want = read(output), read(expected)
    if got == want:
        return
    for number, (a, b) in enumerate(zip(got.splitlines(), want.splitlines()), 1):
        if a != b:
            raise Failure(f"{output} differs from {expected} at line {number}:\n"
                          f"  want: {b.decode(errors='replace')}\n  got:  {a.decode(errors='replace')}")
    raise Failure(f"{output} differs from {expected}: {len(got.splitlines())} lines, want "
                  f"{len(want.splitlines())} (or line ends differ)")


def check_output(tool, args, output, expected, mark=b""):
    """The command writes to `output` exactly `mark` and the file `expected`."""
    if os.path.exists(output):
        os.remove(output)
    tool.succeed(args + ["-o", output])
    if mark and not read(output).startswith(mark):
        raise Failure(f"{output} does not begin with {mark!r}")
    marked = output + ".without-mark"
    with open(marked, "wb") as file:
        file.write(read(output)[len(mark):])
    expect_same(marked, expected)


def chinese_lines(text):
    """Lines of stderr that hold no Chinese: messages without a translation."""
    return [line for line in text.splitlines()
            if line.strip() and not re.search("[\u4e00-\u9fff]", line)]


def arguments(args, tool):
    big = os.path.join(tool.work, "big")
    return [a.format(work=tool.work, input=os.path.join(tool.work, "input.csv"), big=big)
            for a in args]


def put(path, data=b"", size=None):
    """Writes `path` whole (the cases run at once and share the fixtures),
    unless it already holds that."""
    if os.path.exists(path) and (read(path) == data if size is None
                                 else os.path.getsize(path) == size):
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = f"{path}.{os.getpid()}"
    with open(temporary, "wb") as file:
        file.write(data)
        if size is not None:
            file.truncate(size)  # sparse
    os.replace(temporary, path)


def prepare(tool):
    """The scratch folder's fixtures: a copy of the sample to refuse writing
    onto, a folder holding a file of its own, and the sparse big files."""
    put(os.path.join(tool.work, "input.csv"), read(os.path.join(tool.root, "data", "sample_chart.csv")))
    put(os.path.join(tool.work, "notes", "keep.txt"), b"not a picture\n")
    for name, size in BIG_FILES:
        put(os.path.join(tool.work, "big", name), size=size)


def run_case(tool, case):
    group, _, name = case.partition(".")
    expected = os.path.join(tool.root, "tests", "expected", "cli")
    mark = tool.csv_mark()
    if group in ("vertices", "events", "zones"):
        table = {"vertices": VERTICES, "events": EVENTS, "zones": ZONES}[group]
        entry = next(c for c in table if c[0] == name)
        folder = "" if group == "vertices" else f"{group}/"
        os.makedirs(os.path.join(tool.work, folder), exist_ok=True)
        fmt = entry[2]
        check_output(tool, [group, f"data/{entry[1]}", "--format", fmt],
                     os.path.join(tool.work, f"{folder}{name}.{fmt}"),
                     os.path.join(expected, f"{folder}{entry[3] if len(entry) > 3 else name}.{fmt}"),
                     mark if fmt == "csv" else b"")
    elif group == "period":
        _, command, source, period, extension = next(c for c in PERIODS if c[0] == name)
        os.makedirs(os.path.join(tool.work, "periods"), exist_ok=True)
        check_output(tool, [command, f"data/{source}", "--period", period],
                     os.path.join(tool.work, "periods", f"{name}.{extension}"),
                     os.path.join(expected, "periods", f"{name}.{extension}"), mark)
    elif group == "chart":
        _, source, picture, options = next(c for c in CHARTS if c[0] == name)
        check_output(tool, ["chart", f"data/{source}"] + options,
                     os.path.join(tool.work, f"{name}.svg"), os.path.join(tool.root, picture))
    elif group == "version":
        with open(os.path.join(tool.root, "CMakeLists.txt")) as file:
            version = re.search(r"^project\(swingkit VERSION ([0-9.]+)", file.read(), re.M)[1]
        printed = tool.succeed(["--version"]).stdout.decode().strip()
        if printed != f"swingkit {version}":
            raise Failure(f"--version prints {printed!r}, not 'swingkit {version}'")
    elif group == "error":
        entry = next(c for c in ERRORS if c[0] == name)
        args = arguments(entry[1], tool)
        for language in ("en", "zh"):
            done = tool.run(args, language=language)
            err = done.stderr.decode("utf-8")
            if done.returncode == 0:
                raise Failure(f"swingkit {args} ({language}): succeeded, but should have failed")
            if language == "en" and not re.search(entry[2], err):
                raise Failure(f"swingkit {args}: stderr does not match {entry[2]!r}:\n{err}")
            if re.search("[\x00-\x09\x0b-\x1f\x7f\u0080-\u009f]", err):
                raise Failure(f"swingkit {args} ({language}): stderr holds control characters: "
                              f"{err!r}")
            if language == "zh" and chinese_lines(err):
                raise Failure(f"swingkit {args}: lines without a Chinese form:\n"
                              + "\n".join(chinese_lines(err)))
    elif case == "chinese.help_texts":
        check_chinese_help(tool)
    elif group == "chinese":
        _, args, want = next(c for c in CHINESE if c[0] == name)
        done = tool.run(arguments(args, tool), language="zh")
        text = (done.stdout + done.stderr).decode("utf-8")
        if want not in text:
            raise Failure(f"swingkit {' '.join(args)} in Chinese does not say {want!r}:\n{text}")
    elif group == "bom":
        check_bom(tool, next(c for c in BOMS if c[0] == name))
    elif group == "no_test_hooks":
        if b"SWINGKIT_TEST_HOLD_OUTPUT" in read(tool.command[-1]) or \
                b"holding the output" in read(tool.command[-1]):
            raise Failure(f"{tool.command[-1]} holds the tests' hook")
        output = os.path.join(tool.work, "unheld.csv")
        os.environ["SWINGKIT_TEST_HOLD_OUTPUT"] = "1"
        done = tool.run(["vertices", "data/sample_chart.csv", "-o", output])
        if done.returncode != 0 or done.stderr:
            raise Failure(f"with the tests' variable set the tool wrote {done.stderr!r} "
                          f"({done.returncode})")
    else:
        raise Failure(f"no case {case}")


def check_chinese_help(tool):
    """The help of the tool and of each command in Chinese: every description
    in Chinese with its punctuation full-width, every heading too."""
    for command in ([], ["vertices"], ["events"], ["zones"], ["scan"], ["chart"]):
        text = tool.succeed(command + ["--help"], language="zh").stdout.decode("utf-8")
        lines = text.replace("\r\n", "\n").splitlines()
        descriptions = [lines[0]]
        for line in lines[2:]:
            if not line.strip():
                continue
            if not line.startswith(" "):
                if not line.endswith("："):
                    raise Failure(f"{' '.join(command)} --help: the heading {line!r}")
                continue
            parts = re.split(r"\s{2,}", line.strip(), 1)
            if line.startswith(" " * 30) or len(parts) == 2:
                descriptions.append(parts[-1])
        for d in descriptions:
            if not re.search("[\u4e00-\u9fff]", d) or re.search(r"[,;()\"]", d):
                raise Failure(f"{' '.join(command)} --help in Chinese: {d!r}")


def check_bom(tool, entry):
    name, args, where, on_windows, on_linux = entry
    want = on_windows if tool.windows else on_linux
    output = os.path.join(tool.work, f"bom-{name}.out")
    if where == "-o":
        tool.succeed(args + ["-o", output])
        data = read(output)
    elif where == "redirect":
        with open(output, "wb") as file:
            tool.succeed(args, stdout=file)
        data = read(output)
    else:
        data = tool.succeed(args).stdout
    if data.startswith(BOM) != want:
        raise Failure(f"swingkit {' '.join(args)} to {where}: "
                      f"{'no' if want else 'a'} byte order mark: {data[:20]!r}")
    # Read back as the tables they are, by Python's csv and by pandas: the
    # columns' names as they were.
    if "--format" not in args:
        header = next(csv.reader(io.StringIO(data.decode("utf-8-sig"))))
        import pandas
        columns = list(pandas.read_csv(io.BytesIO(data), dtype=str).columns)
        if header != columns or header[0] not in ("level", "known_bar", "file"):
            raise Failure(f"swingkit {' '.join(args)}: the header reads back as {header} and "
                          f"{columns}")


def main():
    if sys.argv[1:2] == ["--list"]:
        print("\n".join(cases("--windows" in sys.argv)))
        return
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    case, tool, root, work = sys.argv[1], *(os.path.abspath(a) for a in sys.argv[2:5])
    tool = Tool(tool, root, work, sys.argv[5:])
    try:
        prepare(tool)
        run_case(tool, case)
    except Failure as failure:
        sys.exit(f"check_commands.py {case}: {failure}")
    print(f"{case}: as it should be")


if __name__ == "__main__":
    main()

"""The command-line tool when things go wrong around it (Linux):
 - a run stopped by SIGINT, SIGTERM or SIGKILL while it writes over an
   existing output leaves that output as it was and no temporary file;
 - two scans writing one file at once leave one of their tables whole;
 - a folder the scan cannot list is named with its reason and fails the scan;
 - too little memory for a file, or for the threads asked for, is reported
   and the run goes on, with no exception leaving the program;
 - a file name that is not UTF-8 gives valid UTF-8 JSON, SVG and HTML.
Usage: check_cli_stress.py SWINGKIT DATA_DIR WORK_DIR
"""
import datetime
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SWINGKIT, DATA, WORK = sys.argv[1:4]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, names in os.walk(folder) for f in names)


def fresh(name):
    path = os.path.join(WORK, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def run(args, limit=None, user=None):
    def before():
        if limit is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        if user is not None:
            os.setgid(user)
            os.setuid(user)
    return subprocess.run([SWINGKIT] + args, capture_output=True, text=True, errors="replace",
                          preexec_fn=before)


# Interrupted writes: each command held with its temporary file complete (the
# tool's test hold), then stopped. "named" holds a named temporary file, which
# SIGINT and SIGTERM remove; an unnamed one cannot outlive even SIGKILL.
commands = [
    ("scan", ["scan", os.path.join(DATA, "vipdoc"), "-o", "{out}/scan.csv"], "scan.csv"),
    ("page", ["chart", os.path.join(DATA, "sample_chart.csv"), "-o", "{out}/page.html"], "page.html"),
    ("json", ["vertices", os.path.join(DATA, "sample_chart.csv"), "--format", "json", "-o", "{out}/v.json"],
     "v.json"),
    ("charts", ["scan", os.path.join(DATA, "vipdoc"), "--jobs", "1", "--charts", "{out}/charts",
                "-o", "{out}/scan.csv"], "charts/bj/lday/bj830799.day.svg"),
]
holds = [("1", signal.SIGINT), ("1", signal.SIGTERM), ("1", signal.SIGKILL),
         ("named", signal.SIGINT), ("named", signal.SIGTERM)]
for name, args, target in commands:
    for hold, sig in holds:
        what = f"{name}, held {hold}, {sig.name}"
        out = fresh("interrupted")
        os.makedirs(os.path.dirname(os.path.join(out, target)), exist_ok=True)
        with open(os.path.join(out, target), "w") as f:
            f.write("yesterday\n")
        before = files_under(out)
        process = subprocess.Popen([SWINGKIT] + [a.format(out=out) for a in args], stderr=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, text=True,
                                   env=dict(os.environ, SWINGKIT_TEST_HOLD_OUTPUT=hold))
        line = process.stderr.readline()
        check("holding the output for" in line, f"{what}: never held its output: {line!r}")
        process.send_signal(sig)
        process.wait(timeout=30)
        process.stderr.close()
        check(process.returncode == -sig, f"{what}: exit status {process.returncode}, not the signal")
        with open(os.path.join(out, target)) as f:
            check(f.read() == "yesterday\n", f"{what}: the earlier {target} was changed")
        check(files_under(out) == before, f"{what}: left {sorted(set(files_under(out)) - set(before))}")

# Two scans of different folders into one file: one whole table, never a mix.
out = fresh("concurrent")
tables = []
for folder in ("vipdoc", "vipdoc/sh"):
    result = run(["scan", os.path.join(DATA, folder), "--jobs", "1"])
    tables.append(result.stdout)
for round in range(10):
    scans = [subprocess.Popen([SWINGKIT, "scan", os.path.join(DATA, folder), "--jobs", "1",
                               "-o", os.path.join(out, "same.csv")], stderr=subprocess.DEVNULL)
             for folder in ("vipdoc", "vipdoc/sh")]
    check(all(s.wait(timeout=60) == 0 for s in scans), f"concurrent round {round}: a scan failed")
    with open(os.path.join(out, "same.csv")) as f:
        check(f.read() in tables, f"concurrent round {round}: the table is neither scan's")
    check(files_under(out) == ["same.csv"], f"concurrent round {round}: left {files_under(out)}")

# Folders the scan cannot list, as a user the permissions apply to.
user = 65534 if os.geteuid() == 0 else None
out = fresh("unlistable")
os.chmod(WORK, 0o755)
os.chmod(out, 0o755)
shutil.copytree(os.path.join(DATA, "vipdoc"), os.path.join(out, "vipdoc"))
for d, _, _ in os.walk(out):
    os.chmod(d, 0o755)
os.chmod(os.path.join(out, "vipdoc", "sz"), 0)
result = run(["scan", os.path.join(out, "vipdoc")], user=user)
check(result.returncode == 1, f"unlistable subfolder: exit status {result.returncode}")
check("vipdoc/sz: cannot list the folder: Permission denied" in result.stderr,
      "unlistable subfolder not named with its reason:\n" + result.stderr)
check(result.stderr.rstrip().endswith("1 failed"), "unlistable subfolder not counted:\n" + result.stderr)
check("sh600000.day" in result.stdout, "the listable folders were not scanned")
os.chmod(os.path.join(out, "vipdoc"), 0)
result = run(["scan", os.path.join(out, "vipdoc")], user=user)
check(result.returncode == 1 and "vipdoc: cannot list the folder: Permission denied" in result.stderr,
      f"unlistable DIR ({result.returncode}):\n" + result.stderr)
os.chmod(os.path.join(out, "vipdoc"), 0o755)
os.chmod(os.path.join(out, "vipdoc", "sz"), 0o755)

# Too little memory for one file: named, and the next file is read. The
# file is three million minute bars (72 MB of text, 96 MB as a chart), which
# the text reader, holding no more than the chart, cannot read within 100 MiB.
out = fresh("memory")
minutes = [f" {m // 60:02d}{m % 60:02d},1,1,1,1,0\n" for m in range(24 * 60)]
with open(os.path.join(out, "big.csv"), "w") as f:
    f.write("date,open,high,low,close,volume\n")
    for day in range(2100):
        date = (datetime.date(1800, 1, 1) + datetime.timedelta(days=day)).strftime("%Y%m%d")
        f.write("".join(date + m for m in minutes))
shutil.copy(os.path.join(DATA, "vipdoc", "sh", "lday", "sh600000.day"), out)
limit = 100 << 20
result = run(["scan", out, "--jobs", "2"], limit=limit)
check(result.returncode == 1 and "swingkit: not enough memory for " + os.path.join(out, "big.csv") in result.stderr
      and "1 read, 0 skipped, 1 failed" in result.stderr and "sh600000.day," in result.stdout,
      f"scan short of memory ({result.returncode}):\n" + result.stderr)
result = run(["vertices", os.path.join(out, "big.csv")], limit=limit)
check(result.returncode == 1 and "not enough memory for " in result.stderr and "terminate" not in result.stderr,
      f"vertices short of memory ({result.returncode}):\n" + result.stderr)

# More jobs than the system gives threads for: fewer threads, every file read.
out = fresh("threads")
with open(os.path.join(DATA, "vipdoc", "sh", "lday", "sh600000.day"), "rb") as f:
    day = f.read(3200)
for code in range(600001, 600251):
    with open(os.path.join(out, f"sh{code}.day"), "wb") as f:
        f.write(day)
result = run(["scan", out, "--jobs", "200"], limit=300 << 20)
check(result.returncode == 0 and "jobs: the system refused another thread" in result.stderr
      and "250 read, 0 skipped, 0 failed" in result.stderr,
      f"scan refused threads ({result.returncode}):\n" + result.stderr[-2000:])

# A name that is not UTF-8 (GBK bytes, a stray \\xff): every output is UTF-8.
out = fresh("names")
name = os.path.join(out.encode(), b"\xd6\xd0\xff<&.csv")
shutil.copy(os.path.join(DATA, "sample_chart.csv"), name)
outputs = {}
for kind, args in (("json", ["vertices", name, "--format", "json"]), ("svg", ["chart", name]),
                   ("html", ["chart", name, "-o", os.path.join(out, "page.html")])):
    result = subprocess.run([SWINGKIT.encode()] + args, capture_output=True)
    check(result.returncode == 0, f"{kind} of a GBK name failed:\n{result.stderr!r}")
    if kind == "html":
        with open(os.path.join(out, "page.html"), "rb") as f:
            result.stdout = f.read()
    try:
        outputs[kind] = result.stdout.decode("utf-8")
    except UnicodeDecodeError as e:
        check(False, f"{kind} of a GBK name is not UTF-8: {e}")
if "json" in outputs:
    check(json.loads(outputs["json"])["symbol"] == "\ufffd\ufffd\ufffd<&", "the JSON symbol: " + outputs["json"][:80])
if "svg" in outputs:
    check("\ufffd\ufffd\ufffd&lt;&amp;" in outputs["svg"] and ElementTree.fromstring(outputs["svg"]) is not None,
          "the SVG title")
if "html" in outputs:
    check("\ufffd\ufffd\ufffd" in outputs["html"], "the page's symbol")

if failures:
    sys.exit(f"{len(failures)} checks failed")
print("interrupted and concurrent outputs, unlistable folders, memory and thread limits, names: as they should be")

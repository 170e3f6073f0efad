"""The errors of read_chart and scan are pandas' own: a missing file raises
FileNotFoundError, a folder IsADirectoryError, one that cannot be read
PermissionError (each with the reader's message and errno), bad content
ChartFileError (a ValueError); scan's folder likewise."""

import errno
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
from pathlib import Path

import pytest

import swingkit

REPO = Path(__file__).resolve().parents[2]
SAMPLE = REPO / "data/csv/sh600000.csv"


def missing(folder):
    return folder / "sh600001.csv"


def a_folder(folder):
    (folder / "sh600001.csv").mkdir()
    return folder / "sh600001.csv"


def under_a_missing_folder(folder):
    return folder / "gone" / "sh600001.day"


def under_a_file(folder):
    shutil.copy(SAMPLE, folder / "sh600000.csv")
    return folder / "sh600000.csv" / "x.csv"


def bad_content(folder):
    (folder / "sh600001.csv").write_text("date,open,high,low,close,volume\n2024-01-02,1,2,1,x,5\n")
    return folder / "sh600001.csv"


READ_ERRORS = [
    # (case, the path made in a folder, exception, errno or None, what the message holds)
    ("a missing file", missing, FileNotFoundError, errno.ENOENT,
     "sh600001.csv: cannot open the file: No such file or directory"),
    ("a folder", a_folder, IsADirectoryError, errno.EISDIR, "sh600001.csv: is a folder, not a chart file"),
    ("a missing folder on the way", under_a_missing_folder, FileNotFoundError, errno.ENOENT,
     "sh600001.day: cannot open the file: No such file or directory"),
    ("a file on the way", under_a_file, NotADirectoryError, errno.ENOTDIR, "x.csv: cannot open the file: Not a directory"),
    ("bad content", bad_content, swingkit.ChartFileError, None, "sh600001.csv:2: "),
]


@pytest.mark.parametrize("case, make, error, code, message", READ_ERRORS, ids=[c[0] for c in READ_ERRORS])
def test_read_chart_raises_pandas_own_errors(tmp_path, case, make, error, code, message):
    path = make(tmp_path)
    with pytest.raises(error) as raised:
        swingkit.read_chart(path)
    assert type(raised.value) is error
    if code is None:
        assert isinstance(raised.value, ValueError) and str(raised.value).startswith(f"{path}:")
        assert message in str(raised.value)
    else:
        assert not isinstance(raised.value, ValueError)
        assert raised.value.errno == code
        assert raised.value.strerror.startswith(str(path)) and message in raised.value.strerror
        assert str(raised.value) == f"[Errno {code}] {raised.value.strerror}"  # as open() shows it


def test_scan_raises_pandas_own_errors_for_its_folder(tmp_path):
    with pytest.raises(FileNotFoundError) as raised:
        swingkit.scan(tmp_path / "no-such-folder")
    assert raised.value.errno == errno.ENOENT
    assert raised.value.strerror == f"no such folder: {tmp_path / 'no-such-folder'}"
    shutil.copy(SAMPLE, tmp_path / "sh600000.csv")
    with pytest.raises(NotADirectoryError) as raised:
        swingkit.scan(tmp_path / "sh600000.csv")
    assert raised.value.strerror == f"not a folder: {tmp_path / 'sh600000.csv'}"


# Run as a user who may not read what root made unreadable.
UNREADABLE = textwrap.dedent("""
    import sys, swingkit
    call = {"read_chart": swingkit.read_chart, "scan": swingkit.scan}[sys.argv[1]]
    try:
        call(sys.argv[2])
        print("no error")
    except Exception as error:
        print(type(error).__name__, error.errno, error.strerror, sep="|")
""")


def run_unprivileged(*arguments):
    """UNREADABLE's line, run as nobody when the tests run as root (who may
    read anything)."""
    demote = None
    if os.geteuid() == 0:
        def demote():
            os.setgid(65534)
            os.setuid(65534)
    done = subprocess.run([sys.executable, "-c", UNREADABLE, *map(str, arguments)], capture_output=True,
                          text=True, timeout=60, preexec_fn=demote)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip().split("|")


@pytest.mark.skipif(not hasattr(os, "geteuid"), reason="file modes of POSIX")
def test_what_cannot_be_read_raises_permission_error():
    folder = Path(tempfile.mkdtemp(prefix="swingkit-unreadable-"))
    try:
        folder.chmod(0o755)
        shutil.copy(SAMPLE, folder / "sh600000.csv")
        (folder / "sh600000.csv").chmod(0)
        (folder / "closed").mkdir(mode=0)
        assert run_unprivileged("read_chart", folder / "sh600000.csv") == [
            "PermissionError", str(errno.EACCES), f"{folder}/sh600000.csv: cannot open the file: Permission denied"]
        assert run_unprivileged("scan", folder / "closed") == [
            "PermissionError", str(errno.EACCES), f"{folder}/closed: cannot list the folder: Permission denied"]
    finally:
        (folder / "closed").chmod(0o755)
        shutil.rmtree(folder)

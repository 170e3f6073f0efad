"""The package installs as a user installs it: a wheel built in a fresh
virtual environment from a copy of the folders the build reads, installed
there and imported from a folder outside the sources."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
# The interpreter the running environment was made from (Debian's python3).
BASE_PYTHON = os.path.realpath(sys.executable)

CHECK = """
import importlib.metadata, pathlib, sys, numpy, swingkit
location = pathlib.Path(swingkit.__file__).resolve()
assert location.is_relative_to(pathlib.Path(sys.prefix).resolve()), location
# The extension's version, built in by CMake, is the package's.
assert swingkit.__version__ == importlib.metadata.version("swingkit"), swingkit.__version__
print(swingkit.stroke_vertices([10, 11, 12, 13, 12, 11, 10, 9, 10, 11],
                               [9, 10, 11, 12, 11, 10, 9, 8, 9, 10], [9.5] * 10).tolist())
"""


def run(command, **kwargs):
    result = subprocess.run([str(part) for part in command], capture_output=True, text=True,
                            timeout=600, **kwargs)
    assert result.returncode == 0, f"{command}\n{result.stdout}\n{result.stderr}"
    return result.stdout


def test_wheel_builds_installs_and_imports_in_a_fresh_environment(tmp_path):
    source = tmp_path / "source"
    for folder in ("cmake", "include", "simd", "lines", "strokes", "segments", "events", "zones",
                   "reader", "scan", "pictures"):
        shutil.copytree(REPO / folder, source / folder)
    shutil.copy(REPO / "CMakeLists.txt", source)
    shutil.copytree(REPO / "python", source / "python",
                    ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__", "tests", "bench"))
    venv = tmp_path / "venv"
    run([BASE_PYTHON, "-m", "venv", "--system-site-packages", venv])
    python = venv / "bin" / "python"
    run([python, "-m", "pip", "wheel", "--no-build-isolation", "--no-deps", "-w", tmp_path / "wheels",
         source / "python"])
    (wheel,) = (tmp_path / "wheels").glob("swingkit-*.whl")
    run([python, "-m", "pip", "install", "--no-index", "--no-deps", wheel])
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    shutil.rmtree(source)  # the installed package needs nothing of the sources
    printed = run([python, "-c", CHECK], cwd=elsewhere)
    assert printed == "[9.5, 0.0, 0.0, 13.0, 0.0, 0.0, 0.0, 8.0, 0.0, 0.0]\n"

"""The release packages installed as a user installs them, and used.

The zip is unpacked into a fresh folder with a Chinese name and run under a
fresh Wine prefix as a Chinese Windows (code page 936): its swingkit.exe
prints its version and, on the samples copied beside it under a Chinese
folder name, the committed vertices, scan and chart; each DLL is loaded
from its folder by the stand-in host of its bitness, which checks its
formula table, contract and hand-worked cases; and the version resource of
every DLL and of the exe reads, through GetFileVersionInfoW, the project's
version and the right bitness. The tarball is unpacked the same way and
its bin/swingkit and every module in lib/ checked natively, and a C++
program (tests/consumer) is built against it with CMake (find_package, the
target swingkit::core) and must print tests/consumer/expected.txt.

Usage:
  check_release_install.py PACKAGES WORK
with PACKAGES the folder that holds the two packages (packages.py write
OUTDIR, or WORKDIR/first/dist of packages.py check) and WORK a scratch
folder, emptied first. The x86, x64 and linux builds must be there (their
stand-in hosts and version checks).
"""

import glob
import os
import shutil
import subprocess
import sys
import tarfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_unicode_paths import Failure, check_code_page, make_locale  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
CASES = os.path.join(ROOT, "tests", "cases", "formula_cases.txt")
EXPECTED = os.path.join(ROOT, "tests", "expected", "cli")
INSTALL = "交易工具"  # where the package is unpacked
SAMPLES = "行情数据"  # beside it, the folder run in, with the samples in data/

# The tool's commands on the samples, with the file each must print (to -o).
RUNS = [
    (["vertices", "data/vipdoc/sh/lday/sh600000.day"], f"{EXPECTED}/sh600000_day.csv"),
    (["vertices", "data/vipdoc/sh/lday/sh000001.day", "--format", "json"],
     f"{EXPECTED}/sh000001_day.json"),
    (["scan", "data/vipdoc"], f"{EXPECTED}/scan_vipdoc.csv"),
    (["chart", "data/sample_chart.csv"], os.path.join(ROOT, "docs", "sample_chart.svg")),
]


def run(command, environment, cwd=None, what=None):
    done = subprocess.run(command, cwd=cwd, env=environment, capture_output=True, timeout=600)
    if done.returncode != 0:
        printed = done.stdout + done.stderr
        raise Failure(f"{what or ' '.join(command)}: exit status {done.returncode}:\n"
                      f"{printed.decode(errors='replace')}")
    return done.stdout.decode("utf-8", "replace")  # the hosts print names in the ANSI code page


def one(pattern):
    found = glob.glob(pattern)
    if len(found) != 1:
        raise Failure(f"{pattern}: {len(found)} files, not one")
    return found[0]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def use_tool(launch, tool, version, samples, environment, where):
    """The installed tool's version and its outputs on the samples."""
    printed = run(launch + [tool, "--version"], environment, what=f"{where}: --version").strip()
    if printed != f"swingkit {version}":
        raise Failure(f"{where}: --version prints {printed!r}")
    for number, (args, expected) in enumerate(RUNS):
        output = f"out-{number}{os.path.splitext(expected)[1]}"
        run(launch + [tool] + args + ["-o", output], environment, cwd=samples,
            what=f"{where}: swingkit {' '.join(args)}")
        # The Windows tool's CSVs to a file begin with a byte order mark.
        mark = b"\xef\xbb\xbf" if launch and output.endswith(".csv") else b""
        with open(os.path.join(samples, output), "rb") as got, open(expected, "rb") as want:
            if got.read() != mark + want.read():
                raise Failure(f"{where}: swingkit {' '.join(args)} differs from {expected}")


def check_zip(package, version, work):
    environment = make_locale(os.path.join(work, "locale"))
    environment.update(WINEPREFIX=os.path.join(work, "wineprefix"), WINEARCH="win64")
    start_wineserver(environment)
    try:
        return use_zip(package, version, work, environment)
    finally:
        subprocess.run(["wineserver", "-k"], env=environment, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_wineserver(environment):
    """The prefix's wineserver, started first with its streams on /dev/null:
    one that a captured program starts itself holds the capture's pipe open
    until it exits, seconds later, and every run would wait for it."""
    os.makedirs(environment["WINEPREFIX"], exist_ok=True)
    subprocess.run(["wineserver", "-k"], env=environment, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p60"], env=environment, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def use_zip(package, version, work, environment):
    # Not captured: the services wineboot starts keep its standard streams.
    booted = subprocess.run(["wine", "wineboot", "--init"], env=environment, timeout=600,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    if booted.returncode != 0:
        raise Failure(f"wineboot --init in {environment['WINEPREFIX']}: exit status "
                      f"{booted.returncode}")
    check_code_page(["wine"], os.path.join(BUILD, "x64", "tests", "code_page.exe"), environment)
    install = os.path.join(work, INSTALL)
    with zipfile.ZipFile(package) as archive:
        archive.extractall(install)
    top = one(os.path.join(install, "swingkit-*-windows"))
    samples = os.path.join(install, SAMPLES)
    shutil.copytree(os.path.join(ROOT, "data"), os.path.join(samples, "data"))
    where = os.path.basename(package)
    exe = windows_path(os.path.join(top, "swingkit.exe"))
    use_tool(["wine"], exe, version, samples, environment, where)
    checked = [("swingkit.exe", "x64")]
    for folder, build in (("dll-32bit", "x86"), ("dll-64bit", "x64")):
        for dll in sorted(glob.glob(os.path.join(top, folder, "*.dll"))):
            host = os.path.join(BUILD, build, "host", "swingkit_host.exe")
            run(["wine", host, "check", windows_path(dll), windows_path(CASES)], environment,
                what=f"{where}: swingkit_host check {folder}/{os.path.basename(dll)}")
            checked.append((f"{folder}/{os.path.basename(dll)}", build))
    if len(checked) < 3:
        raise Failure(f"{where}: no DLL in dll-32bit/ or dll-64bit/")
    for name, build in checked:
        bits = "32-bit" if build == "x86" else "64-bit"
        check = os.path.join(BUILD, build, "tests", "version_info_check.exe")
        run(["wine", check, windows_path(os.path.join(top, name)), version, bits], environment,
            what=f"{where}: the version resource of {name}")
    return [name for name, _ in checked]


def check_tarball(package, version, work):
    install = os.path.join(work, INSTALL)
    with tarfile.open(package) as archive:
        if hasattr(tarfile, "data_filter"):
            archive.extractall(install, filter="data")
        else:
            archive.extractall(install)
    top = one(os.path.join(install, "swingkit-*-linux-x86_64"))
    samples = os.path.join(install, SAMPLES)
    shutil.copytree(os.path.join(ROOT, "data"), os.path.join(samples, "data"))
    where = os.path.basename(package)
    use_tool([], os.path.join(top, "bin", "swingkit"), version, samples, dict(os.environ), where)
    host = os.path.join(BUILD, "linux", "host", "swingkit_host")
    checked = ["bin/swingkit"]
    for module in sorted(glob.glob(os.path.join(top, "lib", "*.so"))):
        name = f"lib/{os.path.basename(module)}"
        run([host, "check", module, CASES], dict(os.environ), what=f"{where}: swingkit_host check {name}")
        checked.append(name)
    if len(checked) < 2:
        raise Failure(f"{where}: no module in lib/")
    checked.append(build_consumer(top, version, os.path.join(work, "consumer"), where))
    return checked


def build_consumer(top, version, tree, where):
    """tests/consumer built against the unpacked tarball at `top`, asking for
    the package's own version, and run."""
    source = os.path.join(ROOT, "tests", "consumer")
    environment = dict(os.environ)
    run(["cmake", "-S", source, "-B", tree, f"-DCMAKE_PREFIX_PATH={top}",
         f"-DSWINGKIT_WANTED={version}"], environment,
        what=f"{where}: cmake -S tests/consumer (find_package(swingkit) in the tarball)")
    run(["cmake", "--build", tree], environment, what=f"{where}: building tests/consumer")
    printed = run([os.path.join(tree, "consumer")], environment, what=f"{where}: tests/consumer")
    with open(os.path.join(source, "expected.txt"), encoding="utf-8") as file:
        if printed != file.read():
            raise Failure(f"{where}: tests/consumer, built against the tarball, does not print "
                          f"tests/consumer/expected.txt:\n{printed}")
    return "lib/libswingkit_core.a and include/ through find_package(swingkit)"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    packages, work = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)
    try:
        package = one(os.path.join(packages, "swingkit-*-windows.zip"))
        version = os.path.basename(package)[len("swingkit-"):-len("-windows.zip")]
        windows = check_zip(package, version, os.path.join(work, "windows"))
        tarball = one(os.path.join(packages, f"swingkit-{version}-linux-x86_64.tar.gz"))
        linux = check_tarball(tarball, version, os.path.join(work, "linux"))
    except Failure as failure:
        sys.exit(f"check_release_install.py: {failure}")
    print(f"installed under {INSTALL}/ with a fresh Wine prefix at code page 936: "
          f"{', '.join(windows)} checked; from the tarball: {', '.join(linux)} checked")


if __name__ == "__main__":
    main()

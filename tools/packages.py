"""The release packages, from the linux, x86 and x64 builds under build/:

  dist/swingkit-VERSION-windows.zip       both bitnesses' DLLs (swingkit.dll and
                                          swingkit-plus.dll) in dll-32bit/ and
                                          dll-64bit/, swingkit.exe, the guides,
                                          the formulas to paste, the guides'
                                          pictures, the licence, the changelog
                                          and SHA256SUMS.txt
  dist/swingkit-VERSION-linux-x86_64.tar.gz
                                          bin/swingkit, lib/libswingkit.so,
                                          lib/libswingkit-plus.so, the formula
                                          core for C++ programs (lib/
                                          libswingkit_core.a, the public header
                                          and the CMake package in
                                          lib/cmake/swingkit) and the same texts

Each build's files are what `cmake --install --strip` puts into a fresh
folder. The packages are reproducible: every entry has the time of the
commit (or SOURCE_DATE_EPOCH), a fixed owner and mode, and the entries come
in sorted order, so two runs over the same builds give the same bytes. Every
name inside is ASCII; the zip's text files have CRLF line ends, and the
guides a UTF-8 byte order mark so that Notepad shows the Chinese on any code
page.

Usage:
  packages.py write OUTDIR    writes both packages into OUTDIR
  packages.py check WORKDIR   writes them twice into WORKDIR (from two
                              stagings with different file times), requires
                              the same bytes, and checks their contents
"""

import gzip
import hashlib
import io
import os
import re
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_version_resource  # noqa: E402  (beside this file)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILDS = ("linux", "x86", "x64")
BOM = "\ufeff".encode("utf-8")


def fail(message):
    sys.exit(f"packages.py: {message}")


def project_version():
    """The version of the three builds, which must agree."""
    versions = {}
    for build in BUILDS:
        cache = os.path.join(ROOT, "build", build, "CMakeCache.txt")
        try:
            with open(cache, encoding="utf-8") as file:
                found = re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.+)$", file.read(),
                                  re.MULTILINE)
        except FileNotFoundError:
            fail(f"{cache}: no such file; build the {build} preset first")
        versions[build] = found.group(1) if found else None
    if len(set(versions.values())) != 1 or None in versions.values():
        fail(f"the builds disagree on the version: {versions}; build all three again")
    return versions["linux"]


def entry_time():
    """Seconds since 1970 for every entry: SOURCE_DATE_EPOCH, else the commit's time."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], check=True,
                             capture_output=True, text=True).stdout
        return int(out.strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        return 315532800  # 1980-01-01, the earliest time a zip holds


def stage(folder):
    """Each build's installed files, stripped, under folder/<build>."""
    # strip writes the time it runs into a PE header unless SOURCE_DATE_EPOCH
    # gives one; 0 is what the linker wrote, so a stripped DLL keeps its bytes.
    environment = dict(os.environ, SOURCE_DATE_EPOCH="0")
    for build in BUILDS:
        prefix = os.path.join(folder, build)
        subprocess.run(["cmake", "--install", os.path.join(ROOT, "build", build),
                        "--prefix", prefix, "--strip"], check=True, stdout=subprocess.DEVNULL,
                       env=environment)


def files_under(folder):
    """Relative paths of the files under folder, sorted, with / between names."""
    found = []
    for parent, _, names in os.walk(folder):
        for name in names:
            relative = os.path.relpath(os.path.join(parent, name), folder)
            found.append(relative.replace(os.sep, "/"))
    return sorted(found)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def text(path, windows):
    """A committed text file as the package holds it: CRLF for Windows, with a
    byte order mark when it is not ASCII; LF elsewhere."""
    data = read(os.path.join(ROOT, path)).replace(b"\r\n", b"\n")
    if windows:
        data = data.replace(b"\n", b"\r\n")
        if not data.isascii():
            data = BOM + data
    return data


# The folders of docs/ whose pictures the trader's guides name, carried
# under the same names: the segment rule's and the zones'.
PICTURE_FOLDERS = ("segment-rule", "zones")


def texts(version, windows):
    """(name in the package, bytes) of the guides, formulas, licence and changelog,
    and the pictures that the guides name (the PNGs of PICTURE_FOLDERS, as they are)."""
    changelog = read(os.path.join(ROOT, "CHANGELOG.md")).decode("utf-8")
    if not re.search(rf"^## {re.escape(version)}\b", changelog, re.MULTILINE):
        fail(f"CHANGELOG.md has no entry for {version} (a line '## {version}')")
    entries = [
        ("README-zh.txt", text("docs/guide.zh.txt", windows)),
        ("README-en.txt", text("docs/guide.en.txt", windows)),
        ("LICENSE.txt" if windows else "LICENSE", text("LICENSE", windows)),
        ("CHANGELOG.md", text("CHANGELOG.md", windows)),
    ]
    for name in sorted(os.listdir(os.path.join(ROOT, "docs", "formulas"))):
        entries.append((f"formulas/{name}", text(f"docs/formulas/{name}", windows)))
    for folder in PICTURE_FOLDERS:
        for name in sorted(os.listdir(os.path.join(ROOT, "docs", folder))):
            if name.endswith(".png"):
                entries.append((f"{folder}/{name}", read(os.path.join(ROOT, "docs", folder, name))))
    return entries


def with_sums(entries, windows):
    """The entries and SHA256SUMS.txt over them, all sorted by name."""
    entries = sorted(entries)
    sums = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data, *_ in entries)
    if windows:
        sums = sums.replace("\n", "\r\n")
    return sorted(entries + [("SHA256SUMS.txt", sums.encode("ascii"))])


def check_names(entries):
    for name, *_ in entries:
        if not name.isascii():
            fail(f"{name!r}: a name inside a package must be ASCII")


def windows_entries(staged, version):
    entries = []
    for build, folder in (("x86", "dll-32bit"), ("x64", "dll-64bit")):
        for path in files_under(os.path.join(staged, build, "bin")):
            if path.endswith(".dll"):
                data = read(os.path.join(staged, build, "bin", path))
                entries.append((f"{folder}/{path}", data))
    entries.append(("swingkit.exe", read(os.path.join(staged, "x64", "bin", "swingkit.exe"))))
    entries += texts(version, windows=True)
    return with_sums(entries, windows=True)


def linux_entries(staged, version):
    entries = []
    linux = os.path.join(staged, "linux")
    for path in files_under(linux):
        mode = 0o755 if os.stat(os.path.join(linux, path)).st_mode & 0o111 else 0o644
        entries.append((path, read(os.path.join(linux, path)), mode))
    entries += [(name, data, 0o644) for name, data in texts(version, windows=False)]
    return [(name, data, *(rest or [0o644])) for name, data, *rest in with_sums(entries, False)]


def zip_mode(name):
    """The Unix mode of a zip entry: the program may run, the rest is read-write for its owner."""
    return 0o755 if name.endswith(".exe") else 0o644


def write_zip(path, top, entries, when):
    date_time = time.gmtime(when)[:6]
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(f"{top}/{name}", date_time=date_time)
            # Made on Unix, whatever the building system, with the file's mode
            # in the high half of the external attributes: unzip on Linux and
            # macOS gives the mode (without one, 0600), Windows reads the low
            # half (no attributes: a plain file).
            info.create_system = 3
            info.external_attr = (stat.S_IFREG | zip_mode(name)) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)


def write_tarball(path, top, entries, when):
    folders = set()
    for name, *_ in entries:
        parts = f"{top}/{name}".split("/")[:-1]
        folders.update("/".join(parts[: k + 1]) for k in range(len(parts)))
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        def add(info, data=None):
            info.mtime, info.uid, info.gid, info.uname, info.gname = when, 0, 0, "", ""
            archive.addfile(info, io.BytesIO(data) if data is not None else None)

        for folder in sorted(folders):
            info = tarfile.TarInfo(folder)
            info.type, info.mode = tarfile.DIRTYPE, 0o755
            add(info)
        for name, data, mode in entries:
            info = tarfile.TarInfo(f"{top}/{name}")
            info.size, info.mode = len(data), mode
            add(info, data)
    with open(path, "wb") as file:
        # No file name and a fixed time in the gzip header.
        with gzip.GzipFile(filename="", mode="wb", fileobj=file, mtime=when,
                           compresslevel=9) as gz:
            gz.write(buffer.getvalue())


def write(outdir, staged):
    version = project_version()
    when = entry_time()
    os.makedirs(outdir, exist_ok=True)
    windows = windows_entries(staged, version)
    linux = linux_entries(staged, version)
    check_names(windows)
    check_names(linux)
    zip_path = os.path.join(outdir, f"swingkit-{version}-windows.zip")
    tar_path = os.path.join(outdir, f"swingkit-{version}-linux-x86_64.tar.gz")
    write_zip(zip_path, f"swingkit-{version}-windows", windows, when)
    write_tarball(tar_path, f"swingkit-{version}-linux-x86_64", linux, when)
    return version, zip_path, tar_path


def check_sums(name, listing, contents, line_end):
    lines = listing.decode("ascii").split(line_end)
    if lines[-1] != "":
        fail(f"{name}: SHA256SUMS.txt does not end in {line_end!r}")
    listed = {}
    for line in lines[:-1]:
        digest, path = line.split("  ", 1)
        listed[path] = digest
    want = {path: hashlib.sha256(data).hexdigest() for path, data in contents.items()}
    if listed != want:
        differ = sorted(set(listed) ^ set(want) | {p for p in want if listed.get(p) != want[p]})
        fail(f"{name}: SHA256SUMS.txt does not match the files: {differ}")


def check_named_files(path, contents):
    """Every file of the package that its guides name (formulas\\NAME.txt,
    segment-rule\\NAME.png, zones\\NAME.png) is in it."""
    folders = "|".join(("formulas",) + PICTURE_FOLDERS)
    for guide in ("README-zh.txt", "README-en.txt"):
        named = re.findall(rf"\b((?:{folders})[\\/][\w.-]+\.(?:txt|png))",
                           contents[guide].decode("utf-8-sig"))
        for name in sorted(set(named)):
            if name.replace("\\", "/") not in contents:
                fail(f"{path}: {guide} names {name}, which the package does not hold")


def check_zip(path, version):
    top = f"swingkit-{version}-windows/"
    with zipfile.ZipFile(path) as archive:
        contents = {}
        for info in archive.infolist():
            if not info.filename.isascii() or not info.filename.startswith(top):
                fail(f"{path}: entry {info.filename!r} is not an ASCII name under {top}")
            name = info.filename[len(top):]
            mode = info.external_attr >> 16
            want = stat.S_IFREG | zip_mode(name)
            if info.create_system != 3 or mode != want:
                got = f"{stat.S_IMODE(mode):04o}" if info.create_system == 3 else "0600"
                fail(f"{path}: {info.filename} unpacks on Linux and macOS as mode {got}, "
                     f"not {stat.S_IMODE(want):04o}")
            contents[name] = archive.read(info)
    for required in ("dll-32bit/swingkit.dll", "dll-64bit/swingkit.dll", "dll-32bit/swingkit-plus.dll",
                     "dll-64bit/swingkit-plus.dll", "swingkit.exe",
                     "README-zh.txt", "README-en.txt", "LICENSE.txt", "CHANGELOG.md",
                     "SHA256SUMS.txt", "formulas/indicator.txt"):
        if required not in contents:
            fail(f"{path}: no {required}")
    for name, data in contents.items():
        pe = None
        if name.endswith((".dll", ".exe")):
            pe = check_version_resource.PeFile(data)
            bitness = check_version_resource.MACHINES.get(pe.machine)
            want = "32-bit" if name.startswith("dll-32bit/") else "64-bit"
            _, _, strings = check_version_resource.version_info(pe.version_block())
            if bitness != want or want not in strings.get("FileDescription", ""):
                fail(f"{path}: {name} is a {bitness} file described as "
                     f"{strings.get('FileDescription')!r}, in a package folder for {want}")
            if strings.get("FileVersion") != version:
                fail(f"{path}: {name} has version {strings.get('FileVersion')}, not {version}")
            # Long section names (/4, ...) are DWARF's .debug_* sections.
            if any(section.startswith((b".debug", b"/")) for section in pe.section_names):
                fail(f"{path}: {name} is not stripped")
        elif not name.endswith(".png") and "\n" in data.decode("utf-8-sig").replace("\r\n", ""):
            fail(f"{path}: {name} has a line end other than CRLF")
    for guide in ("README-zh.txt", "README-en.txt"):
        if not contents[guide].startswith(BOM):
            fail(f"{path}: {guide} has no byte order mark")
    check_named_files(path, contents)
    listing = contents.pop("SHA256SUMS.txt")
    check_sums(path, listing, contents, "\r\n")
    return sorted(contents) + ["SHA256SUMS.txt"]


def check_tarball(path, version, work):
    top = f"swingkit-{version}-linux-x86_64"
    contents = {}
    with tarfile.open(path) as archive:
        for info in archive.getmembers():
            if not info.name.isascii() or not f"{info.name}/".startswith(f"{top}/"):
                fail(f"{path}: entry {info.name!r} is not an ASCII name under {top}/")
            if info.uid or info.gid or info.uname or info.gname:
                fail(f"{path}: {info.name} has an owner")
            if info.isfile():
                contents[info.name[len(top) + 1:]] = archive.extractfile(info).read()
        if hasattr(tarfile, "data_filter"):
            archive.extractall(work, filter="data")
        else:
            archive.extractall(work)
    for required in ("bin/swingkit", "lib/libswingkit.so", "lib/libswingkit-plus.so",
                     "include/swingkit/swingkit.h", "lib/libswingkit_core.a",
                     "lib/cmake/swingkit/swingkit-config.cmake",
                     "README-zh.txt", "README-en.txt", "LICENSE", "CHANGELOG.md", "SHA256SUMS.txt"):
        if required not in contents:
            fail(f"{path}: no {required}")
    for name, data in contents.items():
        if name.endswith((".txt", ".md")) or name == "LICENSE":
            if b"\r" in data or data.startswith(BOM):
                fail(f"{path}: {name} has CR line ends or a byte order mark")
    check_named_files(path, contents)
    tool = os.path.join(work, top, "bin", "swingkit")
    printed = subprocess.run([tool, "--version"], capture_output=True, text=True).stdout.strip()
    if printed != f"swingkit {version}":
        fail(f"{path}: bin/swingkit --version prints {printed!r}")
    listing = contents.pop("SHA256SUMS.txt")
    check_sums(path, listing, contents, "\n")
    return sorted(contents) + ["SHA256SUMS.txt"]


def check(work):
    shutil.rmtree(work, ignore_errors=True)
    written = []
    for run in ("first", "second"):
        staged = os.path.join(work, run, "stage")
        stage(staged)
        # The second staging's files get other times: they must not show.
        for parent, _, names in os.walk(staged):
            for name in names:
                os.utime(os.path.join(parent, name), (time.time() + 3600 * len(written),) * 2)
        written.append(write(os.path.join(work, run, "dist"), staged))
    (version, zip_a, tar_a), (_, zip_b, tar_b) = written
    for a, b in ((zip_a, zip_b), (tar_a, tar_b)):
        if read(a) != read(b):
            fail(f"{a} and {b}: two runs over the same builds gave different bytes")
    zipped = check_zip(zip_a, version)
    tarred = check_tarball(tar_a, version, os.path.join(work, "unpacked"))
    for path, names in ((zip_a, zipped), (tar_a, tarred)):
        print(f"{os.path.basename(path)}: {os.path.getsize(path)} bytes, the same from both runs")
        for name in names:
            print(f"  {name}")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("write", "check"):
        sys.exit(__doc__)
    if sys.argv[1] == "check":
        check(os.path.abspath(sys.argv[2]))
        return
    with tempfile.TemporaryDirectory() as staged:
        stage(staged)
        _, zip_path, tar_path = write(os.path.abspath(sys.argv[2]), staged)
    for path in (zip_path, tar_path):
        print(f"{path}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()

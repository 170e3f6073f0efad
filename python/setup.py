"""Builds the swingkit extension from the formula core of this repository.

The core (lines/, strokes/, segments/, core/) and the chart reader (reader/)
are compiled from the sources beside this folder into a static library, with
the repository root as the include path for their own headers; the extension
uses the core's public API in include/swingkit/ and the reader's header. Both
use the module's floating-point flags, so the extension gives the bits of the
terminal's DLL.
"""

import glob
import os
import platform
import struct

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup
from setuptools.command.build_clib import build_clib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The formula core and the chart reader, and the core's public API: every
# source of these folders.
CORE_FOLDERS = ("core", "lines", "strokes", "segments", "reader")
API_FOLDER = "include/swingkit"


def core_files(pattern):
    return sorted(
        path for folder in CORE_FOLDERS + (API_FOLDER,) for path in glob.glob(os.path.join(ROOT, folder, pattern))
    )


def is_32bit_x86():
    machine = platform.machine().lower()
    x86 = ("i386", "i486", "i586", "i686", "x86", "x86_64", "amd64")
    return struct.calcsize("P") == 4 and machine in x86


def fp_flags(compiler_type):
    """Every float operation rounded to 32 bits on its own: no fused
    multiply-add, and SSE rather than x87 on 32-bit x86. These come after any
    CFLAGS of the environment, and -fno-fast-math undoes a -ffast-math there."""
    if compiler_type == "msvc":
        return ["/fp:precise"]
    flags = ["-fno-fast-math", "-ffp-contract=off"]
    if is_32bit_x86():
        flags += ["-msse2", "-mfpmath=sse"]
    return flags


class BuildCore(build_clib):
    # The core's sources lie outside this folder. setup() takes only paths
    # inside it (they go into the package's file list), so the compiler gets
    # them here, by absolute path. Every source is compiled again when any
    # header changed.
    def build_libraries(self, libraries):
        std = "/std:c++17" if self.compiler.compiler_type == "msvc" else "-std=c++17"
        for _, info in libraries:
            info["sources"] = core_files("*.cpp")
            info["obj_deps"] = {"": core_files("*.h")}
            info["cflags"] = [std] + fp_flags(self.compiler.compiler_type)
            if self.compiler.compiler_type == "msvc":
                # The reader's sources hold UTF-8 text (Chinese column names).
                info["cflags"] += ["/utf-8"]
            else:
                # The optimisation of the module's release build; it changes
                # no bit, only the speed.
                info["cflags"] += ["-O3", "-fvisibility=hidden"]
        super().build_libraries(libraries)


class BuildExtension(build_ext):
    # The extension is linked again whenever a file of the core changed, not
    # only its own source.
    def build_extensions(self):
        for ext in self.extensions:
            ext.extra_compile_args += fp_flags(self.compiler.compiler_type)
            ext.depends += core_files("*.cpp") + core_files("*.h")
        super().build_extensions()


core = (
    "swingkit_core",
    {
        "sources": [],  # filled in by BuildCore
        "include_dirs": [ROOT, os.path.join(ROOT, "include")],
    },
)

extension = Pybind11Extension(
    "swingkit._core",
    ["src/core_module.cpp"],
    # The core's public API, and the chart reader's headers (reader/).
    include_dirs=[os.path.join(ROOT, "include"), ROOT],
    cxx_std=17,
)

setup(
    libraries=[core],
    ext_modules=[extension],
    cmdclass={"build_clib": BuildCore, "build_ext": BuildExtension},
)

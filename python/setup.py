"""Builds the swingkit extension from the formula core of this repository.

The extension is a target of the repository's CMake project (python/
CMakeLists.txt), configured here with SWINGKIT_PYTHON_EXTENSION_ONLY: it is
compiled over the same core and reader libraries, with the same
floating-point flags and include roots, as the terminal's module, so it gives
the module's bits. The package's version is the project's.
"""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake_lists:
        found = re.search(r"^project\(swingkit VERSION ([0-9.]+)", cmake_lists.read(), re.MULTILINE)
    if not found:
        raise RuntimeError(f"{ROOT}/CMakeLists.txt: no project(swingkit VERSION ...)")
    return found.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    # The build tree stays in build_temp, so a second install builds only what
    # changed.
    def build_extension(self, ext):
        output = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        configure = [
            "cmake",
            "-S", ROOT,
            "-B", self.build_temp,
            "-DCMAKE_BUILD_TYPE=Debug" if self.debug else "-DCMAKE_BUILD_TYPE=Release",
            "-DSWINGKIT_PYTHON_EXTENSION_ONLY=ON",
            "-DBUILD_TESTING=OFF",
            f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={output}",
            f"-DPYTHON_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11

            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11's own config
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", self.build_temp, "--target", "_core",
                        "--parallel", str(os.cpu_count() or 1)], check=True)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("swingkit._core")],
    cmdclass={"build_ext": CMakeBuild},
)

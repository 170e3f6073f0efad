"""Builds the swingkit extension from the formula core of this repository.

The extension is a target of the repository's CMake project (python/
CMakeLists.txt), configured here with SWINGKIT_PYTHON_EXTENSION_ONLY: it is
compiled over the same core and reader libraries, with the same
floating-point flags and include roots, as the terminal's module, so it gives
the module's bits. The package's version is the project's.

In the repository the project is the folder above this one, and what the
build writes goes to its build/ folder (build/python-setup), never into
python/. The sdist (python3 -m build --sdist python) carries the project's
part of it in cpp/: the top-level CMakeLists.txt and every folder that the
extension's build adds or includes there, whole, and the licence.
"""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
IN_SDIST = os.path.isfile(os.path.join(HERE, "cpp", "CMakeLists.txt"))
ROOT = os.path.join(HERE, "cpp") if IN_SDIST else os.path.dirname(HERE)
CMAKE_LISTS = os.path.join(ROOT, "CMakeLists.txt")


def project_text():
    try:
        with open(CMAKE_LISTS, encoding="utf-8") as cmake_lists:
            return cmake_lists.read()
    except OSError as error:
        raise RuntimeError(f"{CMAKE_LISTS}: {error.strerror}; the package builds from the "
                           "swingkit repository (python/) or from its sdist") from None


def project_version():
    found = re.search(r"^project\(swingkit VERSION ([0-9.]+)", project_text(), re.MULTILINE)
    if not found:
        raise RuntimeError(f"{CMAKE_LISTS}: no project(swingkit VERSION ...)")
    return found.group(1)


def extension_folders():
    """The folders the extension-only build reads: those that the top-level
    CMakeLists.txt adds or includes files from before the extension's
    return(), except python/ itself."""
    text = project_text()
    block = re.search(r"^if\(SWINGKIT_PYTHON_EXTENSION_ONLY\).*?^\s*return\(\)", text,
                      re.MULTILINE | re.DOTALL)
    if not block:
        raise RuntimeError(f"{CMAKE_LISTS}: no if(SWINGKIT_PYTHON_EXTENSION_ONLY) ... return()")
    head = text[: block.end()]
    folders = re.findall(r"^\s*add_subdirectory\(([\w-]+)\)", head, re.MULTILINE)
    folders += re.findall(r"^\s*include\(([\w-]+)/", head, re.MULTILINE)
    return sorted(set(folders) - {"python"})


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
            f"-DSWINGKIT_PYTHON_SOURCE_DIR={HERE}",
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


class SdistWithProject(sdist):
    """The sdist with the project's folders that the extension builds from, in cpp/."""

    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        if IN_SDIST:
            return  # an sdist of an sdist: cpp/ came with its files
        target = os.path.join(base_dir, "cpp")
        ignore = shutil.ignore_patterns("__pycache__", "*.pyc")
        for folder in extension_folders():
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(target, folder), ignore=ignore)
        shutil.copy2(CMAKE_LISTS, target)
        shutil.copy2(os.path.join(ROOT, "LICENSE"), base_dir)


# In the repository, setuptools' build folders and egg-info go to build/.
options = {}
if not IN_SDIST:
    build_base = os.path.join(ROOT, "build", "python-setup")
    os.makedirs(build_base, exist_ok=True)
    options = {"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}}

setup(
    version=project_version(),
    ext_modules=[CMakeExtension("swingkit._core")],
    cmdclass={"build_ext": CMakeBuild, "sdist": SdistWithProject},
    options=options,
)

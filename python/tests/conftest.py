import os
from pathlib import Path

import pytest

from native_module import NativeModule

REPO = Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def native():
    """The native module named by SWINGKIT_NATIVE_MODULE (which must then
    exist), else the linux build's dist/linux/libswingkit.so if it is built."""
    named = os.environ.get("SWINGKIT_NATIVE_MODULE")
    path = Path(named) if named else REPO / "dist" / "linux" / "libswingkit.so"
    if not path.is_file():
        if named:
            pytest.fail(f"SWINGKIT_NATIVE_MODULE={named} does not exist")
        pytest.skip(f"{path} is not built (cmake --workflow --preset linux)")
    return NativeModule(path)


@pytest.fixture(scope="session")
def native_plus():
    """The module with every formula (libswingkit-plus.so) beside the native
    module that the fixture native takes."""
    named = os.environ.get("SWINGKIT_NATIVE_MODULE")
    folder = Path(named).parent if named else REPO / "dist" / "linux"
    path = folder / "libswingkit-plus.so"
    if not path.is_file():
        if named:
            pytest.fail(f"{path} does not exist beside SWINGKIT_NATIVE_MODULE={named}")
        pytest.skip(f"{path} is not built (cmake --workflow --preset linux)")
    return NativeModule(path)


@pytest.fixture(scope="session")
def tool():
    """The command-line tool of the linux build, dist/linux/swingkit; with
    SWINGKIT_NATIVE_MODULE named, the one beside it, which must then exist."""
    named = os.environ.get("SWINGKIT_NATIVE_MODULE")
    folder = Path(named).parent if named else REPO / "dist" / "linux"
    path = folder / "swingkit"
    if not path.is_file():
        if named:
            pytest.fail(f"{path} does not exist beside SWINGKIT_NATIVE_MODULE={named}")
        pytest.skip(f"{path} is not built (cmake --workflow --preset linux)")
    return path

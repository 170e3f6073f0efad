import os
from pathlib import Path

import pytest

from native_module import NativeModule

REPO = Path(__file__).resolve().parents[2]


def _built(name):
    """A file of the linux build: dist/linux/NAME, or with
    SWINGKIT_NATIVE_MODULE set, the module it names (NAME None) or NAME beside
    it, which must then exist."""
    named = os.environ.get("SWINGKIT_NATIVE_MODULE")
    if named:
        path = Path(named) if name is None else Path(named).parent / name
    else:
        path = REPO / "dist" / "linux" / (name or "libswingkit.so")
    if not path.is_file():
        if named:
            pytest.fail(f"SWINGKIT_NATIVE_MODULE={named} does not exist" if name is None
                        else f"{path} does not exist beside SWINGKIT_NATIVE_MODULE={named}")
        pytest.skip(f"{path} is not built (cmake --workflow --preset linux)")
    return path


@pytest.fixture(scope="session")
def native():
    """The native module named by SWINGKIT_NATIVE_MODULE, else the linux
    build's dist/linux/libswingkit.so if it is built."""
    return NativeModule(_built(None))


@pytest.fixture(scope="session")
def native_plus():
    """The module with every formula (libswingkit-plus.so) beside the native
    module that the fixture native takes."""
    return NativeModule(_built("libswingkit-plus.so"))


@pytest.fixture(scope="session")
def tool():
    """The command-line tool of the linux build, dist/linux/swingkit, or the
    one beside SWINGKIT_NATIVE_MODULE."""
    return _built("swingkit")

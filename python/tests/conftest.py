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

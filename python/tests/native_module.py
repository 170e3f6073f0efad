"""A built module loaded as the terminal loads it, for the tests and the
benchmark."""

import ctypes
import struct
import time

import numpy as np


class NativeModule:
    """The native module (libswingkit.so), loaded as the terminal loads it:
    RegisterTdxFunc hands over the packed table of formula numbers and
    function addresses, and each formula is called through its address."""

    FORMULA = ctypes.CFUNCTYPE(None, ctypes.c_int32, *[ctypes.POINTER(ctypes.c_float)] * 4)

    def __init__(self, path):
        self.library = ctypes.CDLL(str(path))
        register = self.library.RegisterTdxFunc
        register.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
        register.restype = ctypes.c_int32
        table = ctypes.c_void_p(None)
        if register(ctypes.byref(table)) != 1:
            raise RuntimeError(f"{path}: RegisterTdxFunc handed over no table")
        # Packed rows: the 2-byte number, then the address.
        row = struct.Struct("<hQ" if ctypes.sizeof(ctypes.c_void_p) == 8 else "<hI")
        self.formulas = {}
        address = table.value
        while True:
            number, func = row.unpack(ctypes.string_at(address, row.size))
            if number == 0:
                break
            self.formulas[number] = self.FORMULA(func)
            address += row.size

    def __call__(self, number, a, b=None, c=None):
        """Formula `number` on float32 series, into an output that starts as zeros."""
        a = np.ascontiguousarray(a, dtype=np.float32)
        b = a if b is None else np.ascontiguousarray(b, dtype=np.float32)
        c = a if c is None else np.ascontiguousarray(c, dtype=np.float32)
        out = np.zeros_like(a)
        pointer = lambda s: s.ctypes.data_as(ctypes.POINTER(ctypes.c_float))
        self.formulas[number](a.shape[0], pointer(out), pointer(a), pointer(b), pointer(c))
        return out

    def loop(self, number, repeats, a, b, c):
        """Seconds taken by `repeats` calls of formula `number` on float32
        series `a`, `b`, `c` into one output (for the benchmark)."""
        out = np.zeros_like(a)
        pointer = lambda s: s.ctypes.data_as(ctypes.POINTER(ctypes.c_float))
        args = (a.shape[0], pointer(out), pointer(a), pointer(b), pointer(c))
        formula = self.formulas[number]
        start = time.perf_counter()
        for _ in range(repeats):
            formula(*args)
        return time.perf_counter() - start

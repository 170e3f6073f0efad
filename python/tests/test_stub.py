"""The installed type stub: every public name of the package, each call with
the parameters and defaults of the function it types."""

import ast
import inspect
from pathlib import Path

import pytest

import swingkit

STUB = Path(swingkit.__file__).with_name("__init__.pyi")


def stub_definitions():
    """Name -> list of the stub's definitions of it (several for an overload)."""
    definitions = {}
    for node in ast.parse(STUB.read_text()).body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            definitions.setdefault(node.name, []).append(node)
        elif isinstance(node, ast.AnnAssign):
            definitions.setdefault(node.target.id, []).append(node)
    return definitions


def test_the_stub_and_the_marker_are_installed():
    assert STUB.is_file() and STUB.with_name("py.typed").is_file()


def test_the_stub_types_every_public_name_as_it_is():
    definitions = stub_definitions()
    for name in swingkit.__all__:
        assert name in definitions, f"{name} is not in the stub"
        runtime = getattr(swingkit, name)
        for node in definitions[name]:
            if isinstance(node, ast.AnnAssign):
                assert not callable(runtime), name
                continue
            if inspect.isclass(runtime):
                assert isinstance(node, ast.ClassDef), name
                bases = [base.id for base in node.bases]
                assert bases == [base.__name__ for base in runtime.__bases__ if base is not object], name
                continue
            parameters = inspect.signature(runtime).parameters.values()
            assert [a.arg for a in node.args.args] == [p.name for p in parameters], name
            defaults = [p.default for p in parameters if p.default is not inspect.Parameter.empty]
            assert [ast.literal_eval(d) for d in node.args.defaults] == defaults, name


def test_the_stubs_periods_are_the_packages():
    """The stub spells the periods out as a Literal: the same words as PERIODS."""
    (alias,) = [node for node in ast.parse(STUB.read_text()).body
                if isinstance(node, ast.Assign) and node.targets[0].id == "_Period"]
    assert tuple(ast.literal_eval(element) for element in alias.value.slice.elts) == swingkit.PERIODS


USES = """
import numpy as np, swingkit
high = np.zeros(3, dtype=np.float32)
reveal_type(swingkit.stroke_vertices(high, [1.0, 2.0, 3.0], high))
reveal_type(swingkit.vertex_line([1, 2]))
reveal_type(swingkit.segment_line(high))
swingkit.known_stroke_kinds(high, high)
swingkit.known_segment_kinds([1.0], high, high)
swingkit.read_chart(b"x.day", price_scale=100)
swingkit.read_chart("x.day", period="week")
swingkit.scan("vipdoc", jobs=4, price_scale_for={"sh204001": 1000}, strict=True)
swingkit.chart(swingkit.read_chart("x.day"), last=300).save("x.svg")
swingkit.read_chart(600000)
swingkit.scan("vipdoc", period="weekly")
"""


def test_a_type_checker_reads_the_calls_of_arrays_as_float32_arrays(tmp_path):
    """With or without types for pandas: the overloads for arrays come first."""
    try:
        from mypy import api
    except ImportError:
        pytest.fail("mypy is not installed (Debian's python3-mypy; tools/install-deps.sh installs it)")
    (tmp_path / "uses.py").write_text(USES)
    out, _, _ = api.run(["--ignore-missing-imports", "--no-incremental", "--cache-dir", str(tmp_path / "cache"),
                         str(tmp_path / "uses.py")])
    revealed = [line.split('Revealed type is "')[1] for line in out.splitlines() if "Revealed type" in line]
    assert revealed == ["numpy.ndarray[Any, numpy.dtype[numpy.floating[numpy._typing._32Bit]]]\""] * 3, out
    errors = [line.split(": error: ")[1] for line in out.splitlines() if ": error: " in line]
    assert len(errors) == 2, out
    assert 'Argument 1 to "read_chart" has incompatible type "int"' in errors[0], out
    assert 'Argument "period" to "scan" has incompatible type "Literal[\'weekly\']"' in errors[1], out

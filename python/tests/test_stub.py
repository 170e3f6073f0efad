"""The installed type stub: every public name of the package, each call with
the parameters and defaults of the function it types."""

import ast
import inspect
from pathlib import Path

import swingkit

STUB = Path(swingkit.__file__).with_name("__init__.pyi")


def stub_definitions():
    """Name -> list of the stub's definitions of it (several for an overload)."""
    definitions = {}
    for node in ast.parse(STUB.read_text()).body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            definitions.setdefault(node.name, []).append(node)
    return definitions


def test_the_stub_and_the_marker_are_installed():
    assert STUB.is_file() and STUB.with_name("py.typed").is_file()


def test_the_stub_types_every_public_name_as_it_is():
    definitions = stub_definitions()
    for name in swingkit.__all__:
        assert name in definitions, f"{name} is not in the stub"
        runtime = getattr(swingkit, name)
        for node in definitions[name]:
            if inspect.isclass(runtime):
                assert isinstance(node, ast.ClassDef), name
                bases = [base.id for base in node.bases]
                assert bases == [base.__name__ for base in runtime.__bases__], name
                continue
            parameters = inspect.signature(runtime).parameters.values()
            assert [a.arg for a in node.args.args] == [p.name for p in parameters], name
            defaults = [p.default for p in parameters if p.default is not inspect.Parameter.empty]
            assert [ast.literal_eval(d) for d in node.args.defaults] == defaults, name

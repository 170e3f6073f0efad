#!/usr/bin/env python3
"""The examples of the project's Markdown documents: their fenced code
blocks, each with the output block that follows it.

A block opens with a line of three or more backticks or tildes, indented by
at most three spaces, followed by its language (```python, ```console, or
nothing), and closes with a line of at least as many of the same character.
An output block is one tagged `output`; it belongs to the block just before
it, with only prose between them. The Python tests run the `python`
examples, tools/check_docs.py the `console` ones, and the tools that draw
the documents' pictures take their code from here too.

    /usr/bin/python3 tools/doc_examples.py [FILE.md ...]

prints how many blocks of each language every document holds (README.md and
docs/*.md without arguments).
"""

import re
import sys
from collections import Counter
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

ROOT = Path(__file__).resolve().parents[1]

_FENCE = re.compile(r"^( {0,3})(`{3,}|~{3,})\s*([^`\s]*)[^`]*$")


@dataclass(frozen=True)
class Block:
    path: Path  # the document
    line: int  # of the opening fence, counted from 1
    language: str  # the first word after the opening fence, "" for none
    text: str  # the lines between the fences, each ending in a newline
    output: Optional[str] = None  # the text of the output block after it, if any

    @property
    def name(self):
        """The block as a message or a test names it: FILE:LINE."""
        return where(self.path, self.line)


def where(path, line):
    """FILE:LINE, FILE relative to the repository when it is inside it."""
    try:
        path = Path(path).resolve().relative_to(ROOT)
    except ValueError:
        pass
    return f"{path}:{line}"


def documents(root=ROOT):
    """The documents whose examples run: README.md and docs/*.md."""
    root = Path(root)
    return [root / "README.md"] + sorted((root / "docs").glob("*.md"))


def blocks(path):
    """Every fenced block of the Markdown file `path` in order, output blocks
    attached to the block before them. Raises ValueError naming the file and
    the line for a fence that is never closed or an output block that follows
    no block."""
    path = Path(path)
    lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
    found = []
    k = 0
    while k < len(lines):
        opening = _FENCE.match(lines[k].rstrip("\r\n"))
        if opening is None:
            k += 1
            continue
        indent, fence, language = len(opening.group(1)), opening.group(2), opening.group(3)
        closing = re.compile("^ {0,3}" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$")
        start = k
        body = []
        k += 1
        while k < len(lines) and not closing.match(lines[k].rstrip("\r\n")):
            body.append(_outdent(lines[k], indent))
            k += 1
        if k == len(lines):
            raise ValueError(f"{path}:{start + 1}: the block opened here is never closed")
        k += 1
        text = "".join(line if line.endswith("\n") else line + "\n" for line in body)
        if language == "output":
            if not found or found[-1].output is not None:
                raise ValueError(f"{path}:{start + 1}: an output block that follows no example")
            last = found[-1]
            found[-1] = Block(last.path, last.line, last.language, last.text, text)
            continue
        found.append(Block(path, start + 1, language, text))
    return found


def _outdent(line, indent):
    """`line` without up to `indent` leading spaces, as a fenced block's
    contents lose the indent of its fence."""
    k = 0
    while k < indent and k < len(line) and line[k] == " ":
        k += 1
    return line[k:]


def examples(language, paths=None):
    """The blocks of `language` in the documents `paths` (README.md and
    docs/*.md by default), in order."""
    return [b for path in (paths if paths is not None else documents())
            for b in blocks(path) if b.language == language]


def find(language, containing, paths=None):
    """The one example of `language` in the documents that holds the text
    `containing`; ValueError when there is none or more than one."""
    matches = [b for b in examples(language, paths) if containing in b.text]
    if len(matches) != 1:
        where = ", ".join(b.name for b in matches) or "none"
        raise ValueError(f"expected one {language} example holding {containing!r} "
                         f"in README.md and docs/*.md, found {len(matches)} ({where})")
    return matches[0]


def main(arguments):
    paths = [Path(a) for a in arguments] or documents()
    for path in paths:
        counts = Counter(b.language or "(none)" for b in blocks(path))
        with_output = sum(b.output is not None for b in blocks(path))
        listed = ", ".join(f"{language} {n}" for language, n in sorted(counts.items()))
        print(f"{path}: {listed or 'no blocks'}; {with_output} with output")


if __name__ == "__main__":
    main(sys.argv[1:])

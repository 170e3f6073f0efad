#!/usr/bin/env python3
"""Checks README.md and docs/*.md against what they describe.

    check_docs.py commands TOOL WORK

runs every command of the documents' `console` blocks: each line
`$ dist/linux/swingkit ARGS` runs TOOL with ARGS (split as a shell splits
them, run without one) in a folder of WORK of its own per block, which sees
the repository's `data/`; it must succeed and print exactly the lines under
it in the block, where there are any.

    check_docs.py text

requires that every relative link and image of the documents leads to a
file of the repository, every `#anchor` to a heading of the file it names,
and every terminal formula text in a block to be one of the files of
docs/formulas/, which the packages carry.

Every fault is named by its file and line; the exit status is 1 when there
is any.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

from doc_examples import ROOT, blocks, documents, examples, where

TOOL_AS_DOCUMENTED = "dist/linux/swingkit"


def console_commands(block):
    """The (line, arguments, expected output lines) of each `$ ` line of a
    console block; expected is None where the block shows no output."""
    commands = []
    for offset, line in enumerate(block.text.splitlines()):
        if line.startswith("$ "):
            commands.append([block.line + 1 + offset, line[2:], []])
        elif commands:
            commands[-1][2].append(line)
        elif line.strip():
            raise ValueError(f"{where(block.path, block.line + 1 + offset)}: output before the first command")
    return [(line, command, expected or None) for line, command, expected in commands]


def check_commands(tool, work):
    tool = str(Path(tool).resolve())
    faults = []
    ran = 0
    for block in examples("console"):
        folder = Path(work) / block.name.replace("/", "_").replace(":", "_")
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        os.symlink(ROOT / "data", folder / "data")
        for line, command, expected in console_commands(block):
            at = where(block.path, line)
            words = shlex.split(command)
            if not words or words[0] != TOOL_AS_DOCUMENTED:
                faults.append(f"{at}: the command is not {TOOL_AS_DOCUMENTED}: {command}")
                continue
            result = subprocess.run([tool] + words[1:], cwd=folder, capture_output=True, timeout=300)
            ran += 1
            if result.returncode != 0:
                faults.append(f"{at}: exit status {result.returncode}: {command}\n"
                              + result.stderr.decode("utf-8", "replace"))
            elif expected is not None and result.stdout.decode("utf-8").splitlines() != expected:
                faults.append(f"{at}: {command} printed\n" + result.stdout.decode("utf-8", "replace")
                              + "where the document shows\n" + "\n".join(expected))
    if ran == 0:
        faults.append("no console command found in README.md and docs/*.md")
    return faults, f"{ran} commands ran as the documents show them"


def slug(heading):
    """The anchor a Markdown renderer gives a heading: link syntax and
    punctuation dropped, lower case, spaces as hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def anchors(path):
    """The anchors of the headings of the Markdown file `path`, repeated
    headings numbered as renderers number them."""
    fenced = set()
    for b in blocks(path):
        fenced.update(range(b.line, b.line + b.text.count("\n") + 2))
    seen = {}
    result = set()
    lines = path.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines, 1):
        match = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if match is None or number in fenced:
            continue
        base = slug(match.group(1))
        count = seen.get(base, 0)
        seen[base] = count + 1
        result.add(base if count == 0 else f"{base}-{count}")
    return result


LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def check_text():
    faults = []
    formulas = {p.read_text(encoding="utf-8"): p for p in (ROOT / "docs" / "formulas").glob("*.txt")}
    links = 0
    for path in documents():
        fenced = set()
        for b in blocks(path):
            fenced.update(range(b.line, b.line + b.text.count("\n") + 2))
            if "TDXDLL" in b.text and b.text not in formulas:
                faults.append(f"{b.name}: this formula text is none of docs/formulas/*.txt")
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if number in fenced:
                continue
            for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
                if re.match(r"^[a-z]+:", target):
                    continue  # a web address, not a file of the repository
                links += 1
                name, _, anchor = target.partition("#")
                linked = (path.parent / name).resolve() if name else path
                at = where(path, number)
                if not linked.exists():
                    faults.append(f"{at}: {target} leads to no file")
                elif anchor and (linked.suffix != ".md" or anchor not in anchors(linked)):
                    faults.append(f"{at}: {target}: {linked.name} has no heading #{anchor}")
    return faults, f"{links} links lead to their files and headings"


def main(arguments):
    try:
        if arguments[:1] == ["commands"] and len(arguments) == 3:
            faults, summary = check_commands(arguments[1], arguments[2])
        elif arguments == ["text"]:
            faults, summary = check_text()
        else:
            sys.exit(__doc__)
    except ValueError as error:  # a block the extractor cannot read
        sys.exit(str(error))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print(summary)


if __name__ == "__main__":
    main(sys.argv[1:])

#!/usr/bin/env python3
"""Checks README.md, docs/*.md and the trader's guides against what they
describe.

    check_docs.py commands TOOL WORK

runs every command of the documents' `console` blocks: each line
`$ dist/linux/swingkit ARGS` runs TOOL with ARGS (split as a shell splits
them, run without one) in a folder of WORK of its own per block, which sees
the repository's `data/` and `docs/`; it must succeed and print exactly the lines under
it in the block, where there are any.

    check_docs.py text

requires that every relative link and image of the documents leads to a
file of the repository and every `#anchor` to a heading of the file it
names.

    check_docs.py formulas

reads the formula texts of the documents and of the trader's guides
(docs/guide.*.txt: lines indented by four spaces or more that begin with a
name and := or : or ( and end in ';') and the files of docs/formulas/, which
the packages carry, against plugin/formula_list.h: every TDXDLLn(NUMBER, ...)
is a formula of the list; where a module that the guide's binding step names
lacks one, the text's section names one that holds it and that the binding
step binds; a screen (a text with an XG: line, or a file named screen-*)
calls only formulas that never repaint (SCREENING below), and its file is
named for what it screens; every text of a guide is one of the files, and
both trader's guides show every file, in the same order.

    check_docs.py chinese

requires full-width punctuation in the Chinese text of docs/guide.zh.txt:
no ASCII , . : ; ( ) ! ? " or ' next to a Chinese character, outside its
formula texts, a list item's number and file names and paths.

    check_docs.py pictures TOOL

requires the segment rule's charts and pictures in docs/segment-rule/ to be
what tools/make_docs_segment_rule.py writes with TOOL (the SVGs byte for
byte, the PNGs of their size), and the zones' in docs/zones/ what
tools/make_docs_zones.py writes.

Every fault is named by its file and line; the exit status is 1 when there
is any.
"""

import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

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
        os.symlink(ROOT / "docs", folder / "docs")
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
    links = 0
    for path in documents():
        fenced = set()
        for b in blocks(path):
            fenced.update(range(b.line, b.line + b.text.count("\n") + 2))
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


# ---- The formula texts -------------------------------------------------------

FORMULA_LIST = ROOT / "plugin" / "formula_list.h"
FORMULA_FILES = ROOT / "docs" / "formulas"
TRADER_GUIDES = [ROOT / "docs" / "guide.zh.txt", ROOT / "docs" / "guide.en.txt"]

# The formulas a screening condition may use: those whose value at a bar
# depends on that bar and the ones before only, so that they never repaint.
# Each gives what a screen's file name calls it and the words for its
# values: screen-NAME-WORD.txt, or screen-NAME-turn.txt for a condition on
# any change of the value; and its rank: a condition on formulas of
# different ranks is named for the highest (a close above the stroke zone
# on the bar a stroke bottom became known screens the zone place, the kind
# only says on which bar). A formula that never repaints joins here.
SCREENING = {
    5: ("stroke", {1: "top", 2: "bottom"}, 0),  # the kind of the last stroke vertex known
    6: ("segment", {1: "top", 2: "bottom"}, 0),  # of the last segment vertex known
    12: ("stroke-zone", {1: "above", 2: "inside", 3: "below"}, 1),  # the close against the last
    13: ("segment-zone", {1: "above", 2: "inside", 3: "below"}, 1),  # stroke or segment zone known
}

MODULE = re.compile(r"\bswingkit(?:-plus)?\.dll\b")
CALL = re.compile(r"\bTDXDLL(\d+)\(\s*(\d+)\s*,")
# A section of the guides that says which module to bind into the slot.
BINDING = re.compile(r"绑定|\bbind|\binstall|\bin the terminal", re.IGNORECASE)


def formula_list(path=FORMULA_LIST):
    """{number: (name, set of module files)} of the rows of the formula list."""
    text = path.read_text(encoding="utf-8")
    bits = {}
    for name, value in re.findall(r"constexpr uint8_t (kIn\w+) = ([^;]+);", text):
        bits[name] = sum(int(v) if v.isdigit() else bits[v] for v in re.findall(r"\w+", value))
    modules = {f"{name}.dll": bits[bit] for name, bit in re.findall(r'\{"([\w-]+)", (kIn\w+)\}', text)}
    rows = {}
    for number, name, bit in re.findall(
            r'\{\s*(\d+),\s*"(\w+)",\s*AdapterOf<[^>]*>\{\},[^}]*?(kIn\w+)\s*\}', text):
        rows[int(number)] = (name, {m for m, b in modules.items() if b & bits[bit]})
    if not rows or not modules:
        raise ValueError(f"{where(path, 1)}: no formula rows or modules found")
    return rows


@dataclass
class FormulaText:
    at: str  # FILE:LINE
    text: str
    modules: Optional[set] = None  # the modules its section names
    binding: Optional[set] = None  # the modules its binding step names
    file: Optional[str] = None  # the name of a docs/formulas file


def outline(path):
    """The headings, formula texts and prose of a guide in order, as
    (kind, line, text): a Markdown file's `#` headings, its fenced blocks
    that call TDXDLL, and its other lines outside blocks; a plain-text
    guide's underlined headings, its runs of formula lines (the formula
    texts) and its other lines."""
    lines = path.read_text(encoding="utf-8").splitlines()
    items = []
    if path.suffix == ".md":
        starts = {}
        inside = set()
        for b in blocks(path):
            span = range(b.line, b.line + b.text.count("\n") + 2)
            inside.update(span)
            if "TDXDLL" in b.text:
                starts[b.line] = b.text
        for number, line in enumerate(lines, 1):
            if number in starts:
                items.append(("formula", number, starts[number]))
            elif number in inside:
                continue
            elif re.match(r"^#{1,6}\s", line):
                items.append(("heading", number, line))
            else:
                items.append(("prose", number, line))
        return items
    number = 0
    while number < len(lines):
        line = lines[number]
        if formula_line(line):
            start = number
            while number < len(lines) and formula_line(lines[number]):
                number += 1
            items.append(("formula", start + 1, "".join(t.strip() + "\n" for t in lines[start:number])))
            continue
        underlined = number + 1 < len(lines) and re.fullmatch(r"-{3,}|={3,}", lines[number + 1])
        items.append(("heading" if underlined and line.strip() else "prose", number + 1, line))
        number += 2 if underlined else 1
    return items


def formula_line(line):
    """A line of a formula text in a plain-text guide: indented by four
    spaces or more, a name and then := or : or (, and a ';' at its end."""
    return re.match(r"^ {4,}[A-Z][A-Z0-9_]*(?::=|:|\()", line) is not None and line.rstrip().endswith(";")


def guide_formula_texts(path):
    """The formula texts of a guide, each with the modules its section names
    and those the guide's binding step names (the sections whose heading
    says bind, install or in the terminal)."""
    items = outline(path)
    sections = []  # [modules named, binding?, formula texts as (line, text)]
    for kind, line, text in items:
        if kind == "heading" or not sections:
            sections.append([set(), bool(BINDING.search(text)) if kind == "heading" else False, []])
        if kind == "prose":
            sections[-1][0].update(MODULE.findall(text))
        elif kind == "formula":
            sections[-1][2].append((line, text))
    binding = set().union(*(named for named, is_binding, _ in sections if is_binding))
    return [FormulaText(where(path, line), text, set(named), binding)
            for named, _, texts in sections for line, text in texts]


def screened(text, rows):
    """The file name a screening condition's text should have, or a fault:
    screen-LEVEL-WORD.txt from the formula its XG line tests and the value
    it compares with (screen-LEVEL-turn.txt for a change of the value)."""
    calls = dict(re.findall(r"^(\w+):=TDXDLL\d+\(\s*(\d+)\s*,", text, re.MULTILINE))
    condition = re.search(r"^XG:(.*)$", text, re.MULTILINE)
    if condition is None:
        return None, "a screen without an XG: line"
    ranked = {}  # rank: the names its formulas give
    for variable, number in calls.items():
        number = int(number)
        if number not in SCREENING or not re.search(rf"\b{variable}\b", condition.group(1)):
            continue
        level, words, rank = SCREENING[number]
        names = ranked.setdefault(rank, set())
        values = {int(v) for v in re.findall(rf"(?<![\w(]){variable}=(\d+)", condition.group(1))}
        if values:
            names.update(f"screen-{level}-{words.get(v, v)}.txt" for v in values)
        elif re.search(rf"\b{variable}<>REF\({variable},1\)", condition.group(1)):
            names.add(f"screen-{level}-turn.txt")
    names = ranked[max(ranked)] if ranked else set()
    if len(names) != 1:
        return None, "a screen whose name cannot be told from its condition"
    return names.pop(), None


def check_formula_text(formula, rows):
    """The faults of one formula text: a number the list lacks or a module
    that may be in the slot does not hold, a screen on a formula that
    repaints, a screen's file name that does not say what it screens."""
    faults = []
    calls = [int(number) for _, number in CALL.findall(formula.text)]
    if not calls:
        return [f"{formula.at}: a formula text that calls no formula"]
    unknown = sorted(set(n for n in calls if n not in rows))
    for number in unknown:
        faults.append(f"{formula.at}: formula {number} is not in plugin/formula_list.h")
    if formula.modules is not None and not unknown:
        # Fine when every module the binding step may leave in the slot holds every
        # formula it calls; else its section must name one that does, which the
        # binding step binds.
        holding = set.intersection(*(rows[n][1] for n in calls))
        listed = ", ".join(map(str, sorted(set(calls))))
        if not formula.binding:
            faults.append(f"{formula.at}: the guide has no binding step that names a module")
        elif not formula.binding <= holding:
            if not formula.modules & holding:
                faults.append(f"{formula.at}: calls formulas {listed}, which only "
                              f"{' and '.join(sorted(holding))} holds, and the text does not say so")
            elif not formula.modules & holding & formula.binding:
                faults.append(f"{formula.at}: needs {' or '.join(sorted(formula.modules & holding))}, "
                              "which the guide's binding step never binds")
    has_condition = re.search(r"^XG:", formula.text, re.MULTILINE) is not None
    named_screen = formula.file is not None and formula.file.startswith("screen-")
    if has_condition or named_screen:
        for number in sorted(set(calls) - set(SCREENING)):
            faults.append(f"{formula.at}: a screen on formula {number}, which redraws its last part "
                          f"(含未来数据); screens use only formulas {', '.join(map(str, SCREENING))}")
    if formula.file is not None and has_condition and not named_screen:
        faults.append(f"{formula.at}: a screen whose name does not begin with screen-")
    elif named_screen:
        name, fault = screened(formula.text, rows)
        if fault:
            faults.append(f"{formula.at}: {fault}")
        elif name != formula.file:
            faults.append(f"{formula.at}: its condition screens what {name} would say")
    return faults


def check_formulas():
    rows = formula_list()
    files = {p.name: p.read_text(encoding="utf-8") for p in sorted(FORMULA_FILES.glob("*.txt"))}
    faults = []
    for name, text in files.items():
        faults += check_formula_text(FormulaText(where(FORMULA_FILES / name, 1), text, file=name), rows)
    texts = 0
    shown = {}
    for path in documents() + TRADER_GUIDES:
        found = guide_formula_texts(path)
        texts += len(found)
        for formula in found:
            faults += check_formula_text(formula, rows)
            if formula.text not in files.values():
                faults.append(f"{formula.at}: this formula text is none of docs/formulas/*.txt")
        shown[path] = [formula.text for formula in found]
    # The two trader guides show every file, in the same order.
    zh, en = (shown[p] for p in TRADER_GUIDES)
    for name, text in files.items():
        for path in TRADER_GUIDES:
            if text not in shown[path]:
                faults.append(f"{where(path, 1)}: does not show formulas/{name}")
    if zh != en:
        faults.append(f"{where(TRADER_GUIDES[0], 1)} and {where(TRADER_GUIDES[1], 1)}: "
                      "they show different formula texts, or in another order")
    return faults, f"{texts} formula texts in the guides and {len(files)} in docs/formulas/ call the formulas they can"


# ---- Chinese punctuation -----------------------------------------------------

# What Chinese text is made of: CJK ideographs, full-width forms, CJK
# punctuation and the curly quotes and dashes Chinese text uses.
CHINESE = re.compile(r"[\u2014\u2018-\u201d\u2026\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")
ASCII_PUNCTUATION = ",.:;()!?\"'"
# Left alone: a list item's number ("1. "), and file names and paths
# (T0002\\dlls\\swingkit.dll, 扫描.csv), whose dots and colons are their own.
ALLOWED = re.compile(r"^\s*\d+\.(?=\s)|[\w\\/:.-]*\.(?:dll|exe|txt|csv|png|svg|day|html)\b")


def chinese_punctuation_faults(lines):
    """(line number, character, line) of each ASCII punctuation mark whose
    nearest character on either side (spaces aside) is Chinese text, outside
    the formula texts."""
    faults = []
    for number, line in enumerate(lines, 1):
        if formula_line(line):
            continue
        masked = ALLOWED.sub(lambda m: "x" * len(m.group(0)), line)
        for k, char in enumerate(masked):
            if char not in ASCII_PUNCTUATION:
                continue
            left = masked[:k].rstrip()[-1:]
            right = masked[k + 1:].lstrip()[:1]
            if CHINESE.match(left) or CHINESE.match(right):
                faults.append((number, char, line))
    return faults


def check_chinese():
    path = TRADER_GUIDES[0]
    found = chinese_punctuation_faults(path.read_text(encoding="utf-8").splitlines())
    by_line = {}
    for number, char, line in found:
        by_line.setdefault((number, line), []).append(char)
    faults = [f"{where(path, number)}: ASCII {' '.join(chars)} in Chinese text (use full-width "
              f"punctuation): {line.strip()}" for (number, line), chars in by_line.items()]
    return faults, f"{path.name}: full-width punctuation throughout its Chinese text"


# ---- The segment rule's pictures ---------------------------------------------


def check_pictures(tool):
    import tempfile

    import make_docs_segment_rule as pictures

    faults = []
    with tempfile.TemporaryDirectory(prefix="swingkit-docs-pictures-") as work:
        for name, vertices in pictures.CHARTS.items():
            csv = pictures.FOLDER / f"{name}.csv"
            if not csv.exists() or csv.read_text(encoding="utf-8") != pictures.chart_text(vertices):
                faults.append(f"{where(csv, 1)}: not the chart that tools/make_docs_segment_rule.py writes")
                continue
            drawn = Path(work) / f"{name}.svg"
            done = subprocess.run(pictures.draw_command(Path(tool).resolve(), name, drawn), cwd=ROOT,
                                  capture_output=True, text=True, timeout=120)
            svg = pictures.FOLDER / f"{name}.svg"
            if done.returncode != 0:
                faults.append(f"{where(csv, 1)}: the tool cannot draw it: {done.stderr.strip()}")
            elif not svg.exists() or drawn.read_bytes() != svg.read_bytes():
                faults.append(f"{where(svg, 1)}: not what the tool draws now; "
                              "run tools/make_docs_segment_rule.py")
            png = pictures.FOLDER / f"{name}.png"
            head = png.read_bytes()[:24] if png.exists() else b""
            if head[:8] != b"\x89PNG\r\n\x1a\n" or head[16:24] != struct.pack(">II", pictures.WIDTH,
                                                                                  pictures.HEIGHT):
                faults.append(f"{where(png, 1)}: no PNG of {pictures.WIDTH}x{pictures.HEIGHT}; "
                              "run tools/make_docs_segment_rule.py")
    faults += check_zone_pictures(tool)
    return faults, f"{len(pictures.CHARTS)} segment-rule pictures and the zones' picture are what the tool draws"


def png_size(path):
    """The width and height of the PNG at `path`, or None."""
    head = path.read_bytes()[:24] if path.exists() else b""
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def check_zone_pictures(tool):
    """The zones' small chart, its SVG as the tool draws it and its PNG, and
    the picture of both levels, as tools/make_docs_zones.py writes them."""
    import tempfile

    import make_docs_zones as zones

    faults = []
    csv = zones.FOLDER / f"{zones.NAME}.csv"
    if not csv.exists() or csv.read_text(encoding="utf-8") != zones.chart_text():
        return [f"{where(csv, 1)}: not the chart that tools/make_docs_zones.py writes"]
    with tempfile.TemporaryDirectory(prefix="swingkit-docs-zones-") as work:
        drawn = Path(work) / f"{zones.NAME}.svg"
        done = subprocess.run(zones.draw_command(Path(tool).resolve(), drawn), cwd=ROOT, capture_output=True,
                              text=True, timeout=120)
        svg = zones.FOLDER / f"{zones.NAME}.svg"
        if done.returncode != 0:
            faults.append(f"{where(csv, 1)}: the tool cannot draw it: {done.stderr.strip()}")
        elif not svg.exists() or drawn.read_bytes() != svg.read_bytes():
            faults.append(f"{where(svg, 1)}: not what the tool draws now; run tools/make_docs_zones.py")
    for name, size in ((f"{zones.NAME}.png", (zones.WIDTH, zones.HEIGHT)),
                       ("both-levels.png", (zones.BOTH_WIDTH, zones.BOTH_HEIGHT))):
        png = zones.FOLDER / name
        if png_size(png) != size:
            faults.append(f"{where(png, 1)}: no PNG of {size[0]}x{size[1]}; run tools/make_docs_zones.py")
    return faults


def main(arguments):
    try:
        if arguments[:1] == ["commands"] and len(arguments) == 3:
            faults, summary = check_commands(arguments[1], arguments[2])
        elif arguments == ["text"]:
            faults, summary = check_text()
        elif arguments == ["formulas"]:
            faults, summary = check_formulas()
        elif arguments == ["chinese"]:
            faults, summary = check_chinese()
        elif arguments[:1] == ["pictures"] and len(arguments) == 2:
            faults, summary = check_pictures(arguments[1])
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

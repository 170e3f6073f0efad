#!/usr/bin/env python3
"""The checks of tools/check_docs.py on small texts that hold the faults they
must catch, and on texts like the guides' that must pass: the Chinese
guide's punctuation, and the formula texts against the formula list.

    /usr/bin/python3 tools/check_docs_test.py"""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_docs  # noqa: E402
from check_docs import FormulaText  # noqa: E402

ROWS = check_docs.formula_list()
BOTH = {"swingkit.dll", "swingkit-plus.dll"}
PLUS = {"swingkit-plus.dll"}


class ChinesePunctuation(unittest.TestCase):
    # (line, the ASCII marks the check must find in it). The faulty lines are
    # those of the guide the check was written against.
    CASES = [
        ("swingkit 安装与使用说明(通达信公式插件)", ["(", ")"]),
        ("说明:本说明中的菜单名称按常见版本写出。", [":"]),
        ('公式 5 和 6 不会"未来函数式"地改画', ['"', '"']),
        ("只需要画线时用 swingkit.dll 即可;需要选股时用 swingkit-plus.dll。", [";"]),
        ("按任意键关闭窗口.", ["."]),
        ("有问题吗?", ["?"]),
        # Full-width punctuation, a list item's number, file names and paths,
        # an inline condition and a formula text pass.
        ("swingkit 使用说明（通达信公式插件）", []),
        ("  1. 打开通达信。", []),
        ("把 DLL 复制到 T0002\\dlls\\swingkit-plus.dll，再打开 C:\\new_tdx\\ 看看。", []),
        ("swingkit.exe scan C:\\new_tdx\\vipdoc -o 扫描.csv", []),
        ("把第二行改成 XG:G=2 AND REF(G,1)<>2 即可。", []),
        ("       XG:K=2 AND REF(K,1)<>2;", []),
        ("The DLL (a file) is copied: then bound.", []),
    ]

    def test_cases(self):
        for line, marks in self.CASES:
            with self.subTest(line=line):
                found = check_docs.chinese_punctuation_faults([line])
                self.assertEqual([char for _, char, _ in found], marks)


class FormulaTexts(unittest.TestCase):
    def faults(self, text, modules=None, binding=None, file=None):
        return check_docs.check_formula_text(FormulaText("t:1", text, modules, binding, file), ROWS)

    def test_formula_list_modules(self):
        self.assertEqual(ROWS[1][1], BOTH)
        self.assertEqual(ROWS[4][1], PLUS)
        self.assertEqual(ROWS[6][1], PLUS)

    def test_cases(self):
        bottom = "K:=TDXDLL1(5,H,L,C);\nXG:K=2 AND REF(K,1)<>2;\n"
        indicator = "S:=TDXDLL1(1,H,L,C);\nG:=TDXDLL1(3,S,0,0);\nSEGMENT:G;\n"
        zone = "K:=TDXDLL1(5,H,L,C);\nP:=TDXDLL1(12,H,L,C);\nN:=BARSLAST(P<>1);\nXG:K=2 AND P=1 AND REF(P,N)=2;\n"
        # (text, modules its section names, modules the binding step names,
        # file name, the fault expected, or None)
        cases = [
            (bottom, set(), PLUS, "screen-stroke-bottom.txt", None),
            (indicator, set(), {"swingkit.dll"}, "indicator.txt", None),
            ("X:=TDXDLL1(99,H,L,C);\n", None, None, None, "formula 99 is not in"),
            ("V:=TDXDLL1(4,S,0,0);\nXG:V>0;\n", None, None, None, "a screen on formula 4"),
            ("S:=TDXDLL1(1,H,L,C);\nXG:S>0;\n", None, None, "screen-stroke.txt", "a screen on formula 1"),
            (bottom, None, None, "screen-stroke-top.txt", "screen-stroke-bottom.txt would say"),
            ("G:=TDXDLL1(6,H,L,C);\nXG:G>0 AND G<>REF(G,1);\n", None, None, "screen-segment-bottom.txt",
             "screen-segment-turn.txt would say"),
            (indicator, None, None, "screen-lines.txt", "a screen without an XG: line"),
            (bottom, None, None, "bottoms.txt", "does not begin with screen-"),
            # A zone place with a kind: named for the place, which outranks the kind.
            (zone, None, None, "screen-stroke-zone-above.txt", None),
            (zone, None, None, "screen-stroke-bottom.txt", "screen-stroke-zone-above.txt would say"),
            ("P:=TDXDLL1(13,H,L,C);\nXG:P<>REF(P,1);\n", None, None, "screen-segment-zone-turn.txt", None),
            ("Z:=TDXDLL1(7,S,0,0);\nXG:C>Z AND Z>0;\n", None, None, None, "a screen on formula 7"),
            # The guide binds swingkit.dll, and a screen's section asks for swingkit-plus.dll.
            (bottom, PLUS, {"swingkit.dll"}, None, "which the guide's binding step never binds"),
            # The binding step lets either in, and the section does not say which.
            (bottom, set(), BOTH, None, "and the text does not say so"),
            (bottom, {"swingkit.dll"}, BOTH, None, "and the text does not say so"),
            (bottom, PLUS, BOTH, None, None),
            (indicator, set(), set(), None, "no binding step"),
        ]
        for text, modules, binding, file, expected in cases:
            with self.subTest(text=text, modules=modules, binding=binding, file=file):
                found = self.faults(text, modules, binding, file)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in f for f in found), found)

    def test_guide_sections(self):
        # A plain-text guide whose binding step binds swingkit.dll and whose
        # screen's section then asks for swingkit-plus.dll, as the guide the
        # check was written against did.
        guide = ("Bind the DLL\n------------\n\nChoose swingkit.dll as number 1.\n\n"
                 "Screening\n---------\n\nNeeds swingkit-plus.dll:\n\n"
                 "       K:=TDXDLL1(5,H,L,C);\n       XG:K=2 AND REF(K,1)<>2;\n\n")
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "guide.txt"
            path.write_text(guide, encoding="utf-8")
            texts = check_docs.guide_formula_texts(path)
        self.assertEqual([(t.text, t.modules, t.binding) for t in texts],
                         [("K:=TDXDLL1(5,H,L,C);\nXG:K=2 AND REF(K,1)<>2;\n", PLUS, {"swingkit.dll"})])
        self.assertTrue(texts[0].at.endswith(":11"), texts[0].at)


if __name__ == "__main__":
    unittest.main()

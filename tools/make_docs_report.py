#!/usr/bin/env python3
"""Draws the picture of the scan's report page in docs/tool.md, docs/scan_report.png:
scans the samples in data/ into a report with the Linux tool, opens it in
headless chromium at 1366x768 with the report probe clicking one row, so
that the frame below the table shows that chart with the crosshair on its
last stroke vertex, and saves the window. The page shows, as it opens, the
rows whose last bar is the latest of its period and finished. The page's
Chinese labels need a CJK font (fonts-wqy-microhei, which
tools/install-deps.sh installs).

    /usr/bin/python3 tools/make_docs_report.py [SWINGKIT]

SWINGKIT is dist/linux/swingkit (built by ./build.sh) unless given."""

import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import headless_chromium  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[1]
PICTURE = ROOT / "docs" / "scan_report.png"
# A current row with a security's name, whose chart opens in the frame.
OPENED = "export/utf8/sh600000_5min.txt"
# A laptop's screen.
WIDTH, HEIGHT = 1366, 768


def main():
    given = sys.argv[1] if len(sys.argv) > 1 else ROOT / "dist/linux/swingkit"
    swingkit = pathlib.Path(given).resolve()
    with tempfile.TemporaryDirectory(prefix="swingkit-docs-report-") as work:
        report = pathlib.Path(work) / "report.html"
        # From the root, so that the page names the folder "data", not this machine's path.
        subprocess.run([str(swingkit), "scan", "data", "-o", str(pathlib.Path(work) / "scan.csv"),
                        "--report", str(report)], cwd=ROOT, check=True)
        # The probe's results are for the tests: kept out of the picture.
        page = headless_chromium.inject(
            report, "<style>#probe-result { display: none; }</style>\n"
            f"<script>\n{headless_chromium.report_probe_script([{'open': OPENED}])}</script>")
        headless_chromium.screenshot(page, PICTURE, WIDTH, HEIGHT,
                                     flags=headless_chromium.REPORT_FLAGS)
    print(f"wrote {PICTURE.relative_to(ROOT)}")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Regenerates the picture in docs/tool.md, docs/sample_chart.svg, the tool's
# expected chart of a minute file, and the guides' screenshot of the lines'
# unfinished parts, docs/provisional_lines.png (headless chromium), with the
# Linux tool (by default dist/linux/swingkit, built by ./build.sh). Every
# build's tests compare its own tool's pictures with the SVG files.
set -euo pipefail
cd "$(dirname "$0")/.."
swingkit=${1:-dist/linux/swingkit}
"$swingkit" chart data/sample_chart.csv -o docs/sample_chart.svg
"$swingkit" chart data/vipdoc/sz/minline/sz000001.lc1 --last 120 --theme light \
    -o tests/expected/cli/sz000001_lc1.svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$swingkit" chart data/sample_chart.csv --last 160 --width 960 --height 540 -o "$work/provisional.svg"
/usr/bin/python3 -c '
import sys
sys.path.insert(0, "tools")
import headless_chromium
headless_chromium.screenshot(sys.argv[1], "docs/provisional_lines.png", 960, 540)
' "$work/provisional.svg"

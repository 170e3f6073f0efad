#!/usr/bin/env bash
# Regenerates the picture in docs/tool.md, docs/sample_chart.svg, and the tool's
# expected chart of a minute file, with the Linux tool (by default
# dist/linux/swingkit, built by ./build.sh). Every build's tests compare its
# own tool's pictures with these files.
set -euo pipefail
cd "$(dirname "$0")/.."
swingkit=${1:-dist/linux/swingkit}
"$swingkit" chart data/sample_chart.csv -o docs/sample_chart.svg
"$swingkit" chart data/vipdoc/sz/minline/sz000001.lc1 --last 120 --theme light \
    -o tests/expected/cli/sz000001_lc1.svg

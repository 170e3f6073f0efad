#!/usr/bin/env bash
# The main job: installs what is missing, builds the modules for Linux and for
# 32-bit and 64-bit Windows and the command-line tool for Linux and 64-bit
# Windows into dist/, runs the stand-in host on the sample chart, and ends
# with the tool on the samples the project ships, drawing the sample chart
# into dist/sample_chart.svg and dist/sample_chart.html, and writes the release
# packages dist/swingkit-VERSION-windows.zip and
# dist/swingkit-VERSION-linux-x86_64.tar.gz.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
for preset in linux x86 x64; do
    echo "== building ${preset}"
    cmake --preset "${preset}" >/dev/null
    cmake --build --preset "${preset}"
done

echo
echo "== artifacts"
ls -l dist/linux/libswingkit.so dist/x86/swingkit.dll dist/x64/swingkit.dll \
      dist/linux/libswingkit-plus.so dist/x86/swingkit-plus.dll dist/x64/swingkit-plus.dll \
      dist/linux/swingkit dist/x64/swingkit.exe
echo
echo "== stand-in host on data/sample_chart.csv"
build/linux/host/swingkit_host chart dist/linux/libswingkit.so data/sample_chart.csv
echo
echo "== swingkit vertices data/vipdoc/sh/lday/sh600000.day --level segments"
dist/linux/swingkit vertices data/vipdoc/sh/lday/sh600000.day --level segments
echo
echo "== swingkit scan data/vipdoc"
dist/linux/swingkit scan data/vipdoc
echo
echo "== swingkit chart data/sample_chart.csv: dist/sample_chart.svg, dist/sample_chart.html"
dist/linux/swingkit chart data/sample_chart.csv -o dist/sample_chart.svg
dist/linux/swingkit chart data/sample_chart.csv -o dist/sample_chart.html
ls -l dist/sample_chart.svg dist/sample_chart.html
echo
echo "== packages"
/usr/bin/python3 tools/packages.py write dist

#!/usr/bin/env bash
# Every test: installs what is missing, checks that every C++ source is
# formatted (tools/format.sh --check), then builds and tests natively, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the 32-bit and 64-bit
# DLLs under Wine; then fuzzes each fuzz target for a few seconds (fuzz) and
# calls the module from 16 threads under ThreadSanitizer (tsan); then the
# Python package and the release packages, checked and then installed and
# used as a user would. Each build
# checks its outputs against committed digests, so the order does not matter.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
echo "== format: every C++ source as tools/format.sh writes it"
if ! tools/format.sh --check; then
    echo "test.sh: the files above are not formatted; run tools/format.sh" >&2
    exit 1
fi
for preset in linux sanitize x86 x64 fuzz tsan; do
    echo "== ${preset}: configure, build, test"
    cmake --workflow --preset "${preset}"
done
# The Python package, checked against the module that the linux build put in dist/linux.
echo "== python: install the package in build/python/venv, test it against dist/linux"
python/test.sh
echo "== packages: written twice from the linux, x86 and x64 builds, the same bytes, the contents checked"
/usr/bin/python3 tools/packages.py check build/packages
echo "== install: the packages unpacked under a Chinese folder name, the zip under a fresh Wine prefix at code page 936, used"
/usr/bin/python3 tools/check_release_install.py build/packages/first/dist build/install-check
echo "== all builds passed"

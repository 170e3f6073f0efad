#!/usr/bin/env bash
# Installs the package into a virtual environment under build/python, as a
# user installs it, and runs its tests there, from outside the source tree,
# against the native module of the linux build (dist/linux/libswingkit.so).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${root}/build/python"
venv="${work}/venv"

if [ ! -x "${venv}/bin/python" ]; then
    /usr/bin/python3 -m venv --system-site-packages "${venv}"
fi
"${venv}/bin/python" -m pip install --quiet --no-index --no-build-isolation "${root}/python"
cd "${work}"
SWINGKIT_NATIVE_MODULE="${root}/dist/linux/libswingkit.so" \
    "${venv}/bin/python" -m pytest -p no:cacheprovider "${root}/python/tests" "$@"

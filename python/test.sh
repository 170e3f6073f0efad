#!/usr/bin/env bash
# Installs the package into a virtual environment under build/python, as a
# user installs it, and runs its tests there, from outside the source tree,
# against the native module of the linux build (dist/linux/libswingkit.so).
# Then the sdist (python3 -m build --sdist): it must install in a fresh
# virtual environment with nothing but itself and compute the module's bits
# there (test_bits.py). Neither build may leave anything in python/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${root}/build/python"
venv="${work}/venv"

# What a build left in python/: untracked or ignored entries, bytecode aside.
litter() {
    git -C "${root}" status --porcelain --ignored --untracked-files=all -- python |
        grep -v '__pycache__/' || true
}
check_no_litter() {
    local now
    now=$(litter)
    if [ "${now}" != "${before}" ]; then
        echo "python/test.sh: $1 left files in python/:" >&2
        diff <(echo "${before}") <(echo "${now}") | sed -n 's/^> /  /p' | head -20 >&2
        exit 1
    fi
}
before=$(litter)

if [ ! -x "${venv}/bin/python" ]; then
    /usr/bin/python3 -m venv --system-site-packages "${venv}"
fi
"${venv}/bin/python" -m pip install --quiet --no-index --no-build-isolation "${root}/python"
check_no_litter "pip install ./python"
cd "${work}"
SWINGKIT_NATIVE_MODULE="${root}/dist/linux/libswingkit.so" \
    "${venv}/bin/python" -m pytest -p no:cacheprovider "${root}/python/tests" "$@"

echo "python/test.sh: the sdist, installed in a fresh virtual environment"
rm -rf "${work}/sdist" "${work}/sdist-venv"
if ! /usr/bin/python3 -m build --sdist --no-isolation --outdir "${work}/sdist" "${root}/python" \
    >"${work}/sdist.log" 2>&1; then
    cat "${work}/sdist.log" >&2
    echo "python/test.sh: python3 -m build --sdist python failed (above)" >&2
    exit 1
fi
check_no_litter "python3 -m build --sdist python"
sdist=("${work}/sdist"/swingkit-*.tar.gz)
/usr/bin/python3 -m venv --system-site-packages "${work}/sdist-venv"
"${work}/sdist-venv/bin/python" -m pip install --quiet --no-index --no-build-isolation "${sdist[0]}"
# Imported from the fresh environment, not from a source folder.
(cd "${work}" && "${work}/sdist-venv/bin/python" -c '
import pathlib, sys, swingkit
location = pathlib.Path(swingkit.__file__).resolve()
assert location.is_relative_to(pathlib.Path(sys.prefix).resolve()), location')
SWINGKIT_NATIVE_MODULE="${root}/dist/linux/libswingkit.so" \
    "${work}/sdist-venv/bin/python" -m pytest -p no:cacheprovider -q "${root}/python/tests/test_bits.py"
echo "python/test.sh: $(basename "${sdist[0]}") ($(du -k "${sdist[0]}" | cut -f1) KB) installs and gives the module's bits"

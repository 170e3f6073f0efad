#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, skipping whatever
# is already present. Needs root (apt-get) only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ binutils libgtest-dev libbenchmark-dev libhowardhinnant-date-dev
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
    wine wine64 wine32:i386 libcli11-dev
    python3-dev python3-venv python3-setuptools python3-wheel python3-build pybind11-dev python3-pybind11
    python3-numpy python3-pandas python3-pytest
    clang-14 libclang-rt-14-dev libfuzzer-14-dev llvm-14 clang-format-14
    lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
    chromium fonts-dejavu-core fonts-wqy-microhei python3-pil python3-matplotlib python3-mypy
    locales
)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: everything needed is installed"
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: these packages are missing and installing them needs root:" >&2
    echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install ${missing[*]}" >&2
    exit 1
fi
# 32-bit Wine comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"

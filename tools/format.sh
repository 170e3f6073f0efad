#!/usr/bin/env bash
# Formats the C++ sources of the repository with .clang-format (clang-format 14):
# every committed .cpp and .h file, which leaves out the fuzz corpora, the
# samples and everything a build writes.
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   lists the files it would change, and fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h')
case "${1:-}" in
    "")
        "${format}" -i --style=file "${files[@]}"
        ;;
    --check)
        changed=0
        for file in "${files[@]}"; do
            if ! "${format}" --style=file "${file}" | cmp -s - "${file}"; then
                echo "${file}"
                changed=1
            fi
        done
        exit "${changed}"
        ;;
    *)
        echo "usage: tools/format.sh [--check]" >&2
        exit 2
        ;;
esac

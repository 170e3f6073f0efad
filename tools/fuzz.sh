#!/usr/bin/env bash
# Fuzzing beyond the short runs of ./test.sh, with the fuzz preset's build
# (clang 14, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
#
#   tools/fuzz.sh TARGET SECONDS [JOBS]   fuzz TARGET (formulas, chart_reader,
#                                         known_vertices) for SECONDS, in JOBS processes
#   tools/fuzz.sh merge TARGET            add to fuzz/corpus/TARGET the found
#                                         inputs that reach code the corpus and
#                                         the seeds do not
#   tools/fuzz.sh coverage                line coverage of the formula core from
#                                         the formula corpus and seeds
#
# A run starts from fuzz/corpus/TARGET, the seeds and what earlier runs found
# (build/fuzz/fuzz/found/TARGET, where new inputs go); with several jobs each
# logs to build/fuzz/fuzz/logs/TARGET/. An input that fails a check is left
# in build/fuzz/fuzz/artifacts/TARGET/; once the fault is fixed,
# copy it into fuzz/corpus/TARGET/ under a name that says what it caught.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh >/dev/null
root=$(pwd)
build=${root}/build/fuzz/fuzz
cases=${root}/tests/cases/formula_cases.txt

# Writes both kinds of seeds and names the folder of the given target's
# (the known-vertices target takes the formula target's).
seeds_of() {
    "${build}/swingkit_fuzz_seeds" "${cases}" "${build}/seeds/formulas" "${build}/seeds/chart_reader" \
        "${root}/data" >/dev/null
    if [ "$1" = known_vertices ]; then echo "${build}/seeds/formulas"; else echo "${build}/seeds/$1"; fi
}

build_fuzz() {
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz >/dev/null
}

usage() {
    sed -n '4,12p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

case "${1:-}" in
    merge)
        [ $# -eq 2 ] || usage
        target=$2
        build_fuzz
        seeds=$(seeds_of "${target}")
        # Merged against the seeds and the corpus, counting code edges only
        # (not how often each runs): only inputs that reach code neither of
        # them reaches are added, which keeps the corpus small.
        merged=$(mktemp -d)
        trap 'rm -rf "${merged}"' EXIT
        cp -r "${seeds}/." "${root}/fuzz/corpus/${target}/." "${merged}/"
        ls "${merged}" > "${merged}.before"
        "${build}/swingkit_fuzz_${target}" -merge=1 -use_counters=0 "${merged}" "${build}/found/${target}" 2>&1 | tail -1
        for input in "${merged}"/*; do
            grep -qxF "$(basename "${input}")" "${merged}.before" || cp "${input}" "${root}/fuzz/corpus/${target}/"
        done
        rm -f "${merged}.before"
        echo "fuzz/corpus/${target}: $(ls "${root}/fuzz/corpus/${target}" | wc -l) inputs, $(du -sh "${root}/fuzz/corpus/${target}" | cut -f1)"
        ;;
    coverage)
        [ $# -eq 1 ] || usage
        tree=build/fuzz-coverage
        cmake -S . -B "${tree}" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
            -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
            -DSWINGKIT_ARCH=coverage -DSWINGKIT_BENCHMARKS=OFF >/dev/null
        cmake --build "${tree}" --target swingkit_fuzz_formulas swingkit_fuzz_seeds >/dev/null
        rm -rf "${tree}/profiles" "${tree}/fuzz/seeds"
        LLVM_PROFILE_FILE="${tree}/profiles/seeds.profraw" "${tree}/fuzz/swingkit_fuzz_seeds" \
            "${cases}" "${tree}/fuzz/seeds/formulas" "${tree}/fuzz/seeds/chart_reader" data >/dev/null
        LLVM_PROFILE_FILE="${tree}/profiles/replay.profraw" "${tree}/fuzz/swingkit_fuzz_formulas" \
            fuzz/corpus/formulas "${tree}/fuzz/seeds/formulas"
        llvm-profdata-14 merge -o "${tree}/replay.profdata" "${tree}/profiles/replay.profraw"
        core=()
        # Headers are compiled through the include roots of the build tree.
        for part in simd lines strokes segments; do
            core+=("${part}" "${tree}/include-roots/${part}/${part}")
        done
        llvm-cov-14 report "${tree}/fuzz/swingkit_fuzz_formulas" -instr-profile="${tree}/replay.profdata" "${core[@]}"
        echo
        echo "lines of the formula core that no input reached:"
        llvm-cov-14 show "${tree}/fuzz/swingkit_fuzz_formulas" -instr-profile="${tree}/replay.profdata" \
            -show-line-counts "${core[@]}" |
            awk '/^\// { file = $0; next } /^ +[0-9]+\| +0\|/ { if (file) print file; file = ""; print; found = 1 }
                 END { if (!found) print "  none" }'
        ;;
    *)
        [ $# -ge 2 ] && [ $# -le 3 ] || usage
        target=$1 seconds=$2 jobs=${3:-1}
        build_fuzz
        [ -x "${build}/swingkit_fuzz_${target}" ] || { echo "fuzz.sh: no fuzz target ${target}" >&2; exit 2; }
        seeds=$(seeds_of "${target}")
        mkdir -p "${build}/found/${target}" "${build}/artifacts/${target}" "${build}/logs/${target}"
        # Several jobs each write a log into the folder libFuzzer runs in.
        parallel=()
        [ "${jobs}" -gt 1 ] && parallel=(-jobs="${jobs}" -workers="${jobs}")
        cd "${build}/logs/${target}"
        "${build}/swingkit_fuzz_${target}" -max_total_time="${seconds}" "${parallel[@]}" \
            -print_final_stats=1 -timeout=10 \
            -artifact_prefix="${build}/artifacts/${target}/" \
            "${build}/found/${target}" "${root}/fuzz/corpus/${target}" "${seeds}"
        ;;
esac

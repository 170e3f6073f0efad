#!/usr/bin/env bash
# Fuzzing beyond the short runs of ./test.sh, with the fuzz preset's build
# (clang 14, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer).
#
#   tools/fuzz.sh TARGET SECONDS [JOBS]   fuzz TARGET (formulas, chart_reader,
#                                         known_vertices) for SECONDS, in JOBS processes
#   tools/fuzz.sh all SECONDS [JOBS]      fuzz every target at once for SECONDS,
#                                         JOBS processes each
#   tools/fuzz.sh merge TARGET            add to fuzz/corpus/TARGET the found
#                                         inputs of at most 4 KiB that reach code
#                                         the corpus and the seeds do not
#   tools/fuzz.sh coverage                line coverage of the formula core from
#                                         the formula targets' corpora and seeds
#
# A run starts from fuzz/corpus/TARGET, the seeds and what earlier runs found
# (build/fuzz/fuzz/found/TARGET, where new inputs go), with the target's
# options from its build (options/TARGET: the formula targets make inputs of
# at most 1,024 bytes); each job logs to build/fuzz/fuzz/logs/TARGET/, and
# the run ends with the inputs tried per target, per process and second, and
# the faults found. An input that fails a check is left in
# build/fuzz/fuzz/artifacts/TARGET/ (and the run fails); once the fault is
# fixed, copy it into fuzz/corpus/TARGET/ under a name that says what it caught.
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
    sed -n '5,14p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

targets() {
    for program in "${build}"/swingkit_fuzz_*; do
        name=${program##*/swingkit_fuzz_}
        [ "${name}" = seeds ] || echo "${name}"
    done
}

# Starts fuzzing TARGET for SECONDS in JOBS processes, in the background,
# each logging into logs/TARGET/.
start_target() {
    local target=$1 seconds=$2 jobs=$3 seeds options=() parallel=()
    seeds=$(seeds_of "${target}")
    [ -f "${build}/options/${target}" ] && mapfile -t options < <(grep . "${build}/options/${target}" || true)
    mkdir -p "${build}/found/${target}" "${build}/artifacts/${target}" "${build}/logs/${target}"
    rm -f "${build}/logs/${target}"/*.log
    # With several jobs libFuzzer writes a log per job into the folder it runs in.
    [ "${jobs}" -gt 1 ] && parallel=(-jobs="${jobs}" -workers="${jobs}")
    (
        cd "${build}/logs/${target}"
        exec "${build}/swingkit_fuzz_${target}" -max_total_time="${seconds}" "${parallel[@]}" \
            "${options[@]}" -print_final_stats=1 -timeout=10 \
            -artifact_prefix="${build}/artifacts/${target}/" \
            "${build}/found/${target}" "${root}/fuzz/corpus/${target}" "${seeds}" \
            >"${build}/logs/${target}/run.log" 2>&1
    ) &
}

# The logs of a target's jobs: one per job with several (the run's own log
# repeats them), else the run's.
job_logs() {
    local logs=("${build}/logs/$1"/fuzz-*.log)
    if [ -e "${logs[0]}" ]; then printf '%s\n' "${logs[@]}"; else echo "${build}/logs/$1/run.log"; fi
}

# The faults of a target: its artifacts.
faults_of() {
    find "${build}/artifacts/$1" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' -o -name 'slow-unit-*' \) | sort
}

# The inputs each target tried, per process and second, its new inputs and faults.
report() {
    local seconds=$1 jobs=$2 target tried rate found
    shift 2
    printf '%-16s %12s %18s %10s %7s\n' target inputs "per process/s" "new inputs" faults
    for target in "$@"; do
        tried=$(job_logs "${target}" | xargs cat |
            awk '/^stat::number_of_executed_units/ { sum += $NF } END { print sum + 0 }')
        rate=$((tried / (seconds * jobs)))
        found=$(( $(find "${build}/found/${target}" -type f | wc -l) - $(cat "${build}/logs/${target}.found-before") ))
        printf '%-16s %12s %18s %10s %7s\n' "${target}" "${tried}" "${rate}" "${found}" \
            "$(faults_of "${target}" | comm -13 "${build}/logs/${target}.faults-before" - | wc -l)"
    done
    for target in "$@"; do
        faults_of "${target}" | comm -13 "${build}/logs/${target}.faults-before" - |
            sed "s|^|fault in ${target}: |"
    done
}

# Fuzzes the given targets at once for SECONDS, JOBS processes each, showing
# progress each minute; fails if any found a fault.
fuzz_targets() {
    local seconds=$1 jobs=$2 target started tried failed=0
    shift 2
    for number in "${seconds}" "${jobs}"; do
        case "${number}" in
            '' | *[!0-9]* | 0) echo "fuzz.sh: '${number}' is not a number of seconds or jobs above 0" >&2; exit 2 ;;
        esac
    done
    for target in "$@"; do
        [ -x "${build}/swingkit_fuzz_${target}" ] || { echo "fuzz.sh: no fuzz target ${target}" >&2; exit 2; }
    done
    mkdir -p "${build}/logs"
    for target in "$@"; do
        mkdir -p "${build}/artifacts/${target}"
        faults_of "${target}" >"${build}/logs/${target}.faults-before"
        find "${build}/found/${target}" -type f 2>/dev/null | wc -l >"${build}/logs/${target}.found-before"
        start_target "${target}" "${seconds}" "${jobs}"
    done
    echo "fuzz.sh: fuzzing $* for ${seconds} s, ${jobs} process(es) each; logs in ${build}/logs/"
    started=$(date +%s)
    while [ -n "$(jobs -rp)" ]; do
        sleep 5
        if [ $(( ($(date +%s) - started) % 60 )) -lt 5 ] && [ -n "$(jobs -rp)" ]; then
            for target in "$@"; do
                # The last count of each job's log.
                tried=$(job_logs "${target}" | while read -r log; do
                    grep -soE '^#[0-9]+' "${log}" | tail -1 | tr -d '#'
                done | awk '{ sum += $1 } END { print sum + 0 }')
                echo "  $(( $(date +%s) - started )) s: ${target} ${tried} inputs"
            done
        fi
    done
    wait || true
    report "${seconds}" "${jobs}" "$@"
    for target in "$@"; do
        [ -z "$(faults_of "${target}" | comm -13 "${build}/logs/${target}.faults-before" -)" ] || failed=1
        rm -f "${build}/logs/${target}.faults-before" "${build}/logs/${target}.found-before"
    done
    return "${failed}"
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
        # Only small inputs are kept, so that the corpus stays small.
        large=0
        for input in "${merged}"/*; do
            grep -qxF "$(basename "${input}")" "${merged}.before" && continue
            if [ "$(stat -c %s "${input}")" -le 4096 ]; then
                cp "${input}" "${root}/fuzz/corpus/${target}/"
            else
                large=$((large + 1))
            fi
        done
        rm -f "${merged}.before"
        echo "fuzz/corpus/${target}: $(ls "${root}/fuzz/corpus/${target}" | wc -l) inputs of" \
            "$(cat "${root}/fuzz/corpus/${target}"/* | wc -c) bytes; ${large} new inputs over 4 KiB left out"
        ;;
    coverage)
        [ $# -eq 1 ] || usage
        tree=build/fuzz-coverage
        cmake -S . -B "${tree}" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
            -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
            -DSWINGKIT_ARCH=coverage -DSWINGKIT_BENCHMARKS=OFF >/dev/null
        cmake --build "${tree}" --target swingkit_fuzz_formulas swingkit_fuzz_known_vertices \
            swingkit_fuzz_seeds >/dev/null
        rm -rf "${tree}/profiles" "${tree}/fuzz/seeds"
        LLVM_PROFILE_FILE="${tree}/profiles/seeds.profraw" "${tree}/fuzz/swingkit_fuzz_seeds" \
            "${cases}" "${tree}/fuzz/seeds/formulas" "${tree}/fuzz/seeds/chart_reader" data >/dev/null
        # Both formula targets over their corpora and the seeds: the known
        # vertices (events/) are the second's.
        for target in formulas known_vertices; do
            LLVM_PROFILE_FILE="${tree}/profiles/${target}.profraw" "${tree}/fuzz/swingkit_fuzz_${target}" \
                "fuzz/corpus/${target}" "${tree}/fuzz/seeds/formulas"
        done
        llvm-profdata-14 merge -o "${tree}/replay.profdata" "${tree}/profiles/formulas.profraw" \
            "${tree}/profiles/known_vertices.profraw"
        programs=("${tree}/fuzz/swingkit_fuzz_formulas" -object "${tree}/fuzz/swingkit_fuzz_known_vertices")
        core=()
        # Headers are compiled through the include roots of the build tree.
        for part in simd lines strokes segments events; do
            core+=("${part}" "${tree}/include-roots/${part}/${part}")
        done
        llvm-cov-14 report "${programs[@]}" -instr-profile="${tree}/replay.profdata" "${core[@]}"
        echo
        echo "lines of the formula core that no input reached:"
        llvm-cov-14 show "${programs[@]}" -instr-profile="${tree}/replay.profdata" \
            -show-line-counts "${core[@]}" |
            awk '/^\// { file = $0; next } /^ +[0-9]+\| +0\|/ { if (file) print file; file = ""; print; found = 1 }
                 END { if (!found) print "  none" }'
        ;;
    all)
        [ $# -ge 2 ] && [ $# -le 3 ] || usage
        build_fuzz
        mapfile -t every < <(targets)
        fuzz_targets "$2" "${3:-1}" "${every[@]}"
        ;;
    *)
        [ $# -ge 2 ] && [ $# -le 3 ] || usage
        build_fuzz
        fuzz_targets "$2" "${3:-1}" "$1"
        ;;
esac

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ in a build directory of their own
# (BUILD_DIR, default build-fuzz) and runs each for SECONDS seconds, starting
# from the seeds in fuzz/corpus. New inputs and crash files stay in the build
# directory. Exits non-zero when a target fails.
#   fuzz/run_fuzzers.sh SECONDS
set -euo pipefail

if [[ $# -ne 1 || ! $1 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 SECONDS" >&2
    exit 2
fi
seconds=$1
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-fuzz}
targets=(fuzz_game_events fuzz_progress_reader)

CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUKIMO_FUZZ=ON -DRUKIMO_SANITIZE=ON
cmake --build "$build" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
    work=$build/fuzz-runs/$target
    mkdir -p "$work/corpus" "$work/crashes"
    log=$work/log.txt
    # The first corpus directory takes the new inputs; the seeds stay as they are.
    if "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/crashes/" "$work/corpus" "$repo/fuzz/corpus/$target" >"$log" 2>&1; then
        verdict=passed
    else
        verdict="FAILED (exit $?)"
        status=1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
    inputs=$(find "$work/corpus" -type f | wc -l)
    echo "$target: $verdict; ${execs:-?} executions (${rate:-?}/s), ${coverage:-no coverage line}, $inputs inputs in $work/corpus"
    if [[ $verdict != passed ]]; then
        tail -n 60 "$log"
    fi
done
exit $status

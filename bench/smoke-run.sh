#!/usr/bin/env bash
# The smoke run of one benchmark program (a CTest test of the test build):
# every benchmark once over a small workload (VANTELO_BENCH_SMOKE), in a home,
# XDG folders and temporary folder of its own that are removed afterwards.
# Fails when the program fails or a benchmark reports an error; nothing is
# timed.
set -uo pipefail
program=$1
shift
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home/Documents" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/tmp"
mkdir -m 700 "$root/run"
output=$(env HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
    XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/run" TMPDIR="$root/tmp" \
    QT_QPA_PLATFORM=offscreen VANTELO_BENCH_SMOKE=1 "$program" --benchmark_min_time=0 "$@" 2>&1)
code=$?
printf '%s\n' "$output"
if [ "$code" -ne 0 ]; then
    echo "smoke run: $program ended with $code" >&2
    exit 1
fi
if grep -q "ERROR OCCURRED" <<<"$output"; then
    echo "smoke run: a benchmark of $program reported an error" >&2
    exit 1
fi

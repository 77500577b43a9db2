#!/usr/bin/env bash
# The deep run of the second-writer property (two windows and other processes
# on one profile: SecondWindowSavesTest.TwoWindowsOnOneProfileKeepEachLastChange,
# tests/shell/): STEPS commands drawn (100,000), split over PARTS processes
# (8), each from a first seed of its own with its share of the commands,
# JOBS processes at a time (all of them: a process spends most of its time
# waiting on the locks and the other processes it starts, about a tenth of a
# core, and eight at once draw some 25 commands a second together, 100,000 in
# about 70 minutes). A process goes on past a round that
# breaks an invariant (VANTELO_PROPERTY_GO_ON=1) and names its seed and
# sequence. At the end, a table gives each process's commands drawn, the
# rounds that broke and its commands a second, and the sum; each process's
# output stays in build/deep-second-writer/<run>/. scripts/deep.sh runs it;
# run alone, it takes the test build as it is (build/).
#
#   scripts/deep-second-writer.sh                        100,000 commands in 8 processes
#   STEPS=1000 PARTS=2 JOBS=2 scripts/deep-second-writer.sh   a small split
#   SEED=1234 scripts/deep-second-writer.sh              the first seeds again (SEED + 1000 x process)
set -uo pipefail
cd "$(dirname "$0")/../build"
steps="${STEPS:-100000}"
parts="${PARTS:-8}"
jobs="${JOBS:-$parts}"
seed="${SEED:-$(date +%s)}"
exe=tests/shell/test_shell
test=SecondWindowSavesTest.TwoWindowsOnOneProfileKeepEachLastChange
export QT_QPA_PLATFORM=offscreen VANTELO_DEEP=1 VANTELO_PROPERTY_GO_ON=1
export VANTELO_PROPERTY_STEPS=$(((steps + parts - 1) / parts))
unset VANTELO_PROPERTY_CASES VANTELO_PROPERTY_SEED

"$exe" --gtest_list_tests --gtest_filter="$test" | grep -q '^  ' || { echo "$exe has no $test" >&2; exit 2; }

logs="deep-second-writer/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
echo "second-writer property: $steps commands in $parts process(es) of $VANTELO_PROPERTY_STEPS," \
     "$jobs at a time, first seed $seed; output in build/$logs"

# One line a process: its number and first seed; run JOBS at a time.
started=$(date +%s)
for ((part = 0; part < parts; part++)); do
    echo "$part $((seed + 1000 * part))"
done | xargs -P "$jobs" -L 1 bash -c '
    VANTELO_PROPERTY_SEED="$2" "$0" --gtest_filter="'"$test"'" > "'"$logs"'/part-$1.log" 2>&1
    echo "  part $1 (first seed $2): exit $?"' "$exe"

# Each process's figures: the commands the rounds drew (the property's own
# count), the rounds that broke and the test's time; then the sum.
status=0
printf '\n%-8s %12s %10s %12s %10s  %s\n' part "first seed" commands "time (ms)" "a second" "rounds that broke"
for ((part = 0; part < parts; part++)); do
    log="$logs/part-$part.log"
    awk -v part="$part" '
        /^\[property\] rounds from seed/ {
            match($0, /seed [0-9]+/); first = substr($0, RSTART + 5, RLENGTH - 5)
            match($0, /: [0-9]+ commands drawn/); cmds = substr($0, RSTART + 2, RLENGTH - 17)
            match($0, /[0-9]+ round\(s\) broke/); broke = substr($0, RSTART, RLENGTH - 15)
        }
        /^\[       OK \]|^\[  FAILED  \]/ { if (match($0, /\([0-9]+ ms\)/)) ms = substr($0, RSTART + 1, RLENGTH - 5) }
        END { printf "%-8s %12s %10d %12d %10.0f  %d\n", part, (first == "" ? "-" : first), cmds, ms, (ms > 0 ? cmds * 1000 / ms : 0), broke }
    ' "$log"
done | tee "$logs/table.txt"
awk '{ cmds += $3; ms += $4; broke += $6 }
     END { printf "%-8s %12s %10d %12d %10.0f  %d\n", "all", "", cmds, ms, (ms > 0 ? cmds * 1000 / ms : 0), broke }' \
    "$logs/table.txt"
took=$(($(date +%s) - started))
awk -v took="$took" '{ cmds += $3 } END { printf "all processes together: %d commands in %d s, %.0f a second\n", cmds, took, (took > 0 ? cmds / took : 0) }' \
    "$logs/table.txt"
echo "(commands: drawn, without the shrinking of a failure; a second: a process's, on the average)"
# A process that failed, or ended without passing (a crash), fails the run.
broken=()
for ((part = 0; part < parts; part++)); do
    # "[  PASSED  ] 0 tests." is also printed when the test failed.
    log="$logs/part-$part.log"
    if ! grep -q '^\[  PASSED  \] [1-9]' "$log" || grep -q '^\[  FAILED  \]' "$log"; then
        broken+=("build/$log")
    fi
done
if ((${#broken[@]} > 0)); then
    status=1
    echo
    echo "Broken or ended early, with the logs that hold the seed and sequence:"
    printf '  %s\n' "${broken[@]}"
fi
exit $status

#!/usr/bin/env bash
# The deep run of the editors' random sequences (EveryEditor/EditorProperty,
# tests/editors/fidelity/): every model draws STEPS commands
# (100,000), split over PARTS processes a model (4), each from a first seed
# of its own with its share of the commands, JOBS processes at a time (the
# cores). A process goes on past a round that breaks an invariant
# (VANTELO_PROPERTY_GO_ON=1) and names its seed and shrunk sequence. At the
# end, a table sums each model's sequences and commands drawn and the rounds
# that broke; each process's output stays in build/deep-editors/<run>/.
# scripts/deep.sh runs it after its other tests; run alone, it takes the
# test build as it is (build/).
#
#   scripts/deep-editors.sh                         every model
#   PARTS=8 JOBS=3 scripts/deep-editors.sh K8 K9FX  some models (part of the name), other splits
#   SEED=1234 scripts/deep-editors.sh               the first seeds again (SEED + 1000 x process)
set -uo pipefail
cd "$(dirname "$0")/../build"
steps="${STEPS:-100000}"
parts="${PARTS:-4}"
jobs="${JOBS:-$(nproc)}"
seed="${SEED:-$(date +%s)}"
exe=tests/editors/test_editors
export QT_QPA_PLATFORM=offscreen VANTELO_DEEP=1 VANTELO_PROPERTY_GO_ON=1
export VANTELO_PROPERTY_STEPS=$(((steps + parts - 1) / parts))
unset VANTELO_PROPERTY_CASES VANTELO_PROPERTY_SEED

models=()
while read -r name _; do
    model="${name#RandomSequencesKeepTheInvariants/}"
    keep=$(($# == 0))
    for want in "$@"; do
        [[ "$model" == *"$want"* ]] && keep=1
    done
    ((keep)) && models+=("$model")
done < <("$exe" --gtest_list_tests --gtest_filter='EveryEditor/EditorProperty.*' | grep '^  ')
((${#models[@]} > 0)) || { echo "no model matches: $*" >&2; exit 2; }

logs="deep-editors/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$logs"
echo "editors' random sequences: ${#models[@]} model(s), $steps commands each in $parts process(es)" \
     "of $VANTELO_PROPERTY_STEPS, $jobs at a time, first seed $seed; output in build/$logs"

# One line a process: its log and first seed; run JOBS at a time.
n=0
for model in "${models[@]}"; do
    for ((part = 0; part < parts; part++)); do
        echo "$model $part $((seed + 1000 * n))"
        n=$((n + 1))
    done
done | xargs -P "$jobs" -L 1 bash -c '
    VANTELO_PROPERTY_SEED="$3" "$0" --gtest_filter="EveryEditor/EditorProperty.RandomSequencesKeepTheInvariants/$1" \
        > "'"$logs"'/$1-$2.log" 2>&1
    echo "  $1, part $2 (first seed $3): exit $?"' "$exe"

# The figures of every model, summed over its processes.
status=0
ended_early=()
printf '\n%-12s %9s %10s %12s %10s  %s\n' model processes sequences commands "a second" "sequences that broke"
for model in "${models[@]}"; do
    awk -v model="$model" '
        /^EditorProperty .*commands drawn/ {
            match($0, /: [0-9]+ sequences/); seqs += substr($0, RSTART + 2, RLENGTH - 12)
            match($0, /, [0-9]+ commands drawn/); cmds += substr($0, RSTART + 2, RLENGTH - 17)
            match($0, /a second, [0-9]+ ms/); ms += substr($0, RSTART + 10, RLENGTH - 13)
            procs++
        }
        /^\[property\] rounds from seed/ { match($0, /[0-9]+ round\(s\) broke/); broke += substr($0, RSTART, RLENGTH - 15) }
        /^EditorProperty .*sequence\(s\) as drawn broke/ { match($0, /: [0-9]+ sequence/); broke += substr($0, RSTART + 2, RLENGTH - 11) }
        END { printf "%-12s %9d %10d %12d %10.0f  %d\n", model, procs, seqs, cmds, (ms > 0 ? cmds * 1000 / ms : 0), broke }
    ' "$logs/$model"-*.log
    # A process passed only where gtest says so: one that crashed or was
    # stopped prints no FAILED line either.
    for log in "$logs/$model"-*.log; do
        if ! grep -q '^\[  PASSED  \] [1-9]' "$log" || grep -q '^\[  FAILED  \]' "$log"; then
            status=1
            grep -q '^\[  FAILED  \]' "$log" || ended_early+=("build/$log")
        fi
    done
done
echo "(commands: drawn, without the shrinking of a failure; a second: a process's, on the average)"
if ((status != 0)); then
    echo
    echo "Invariants broken, by kind (the numbers left out), with the logs that hold the seed and sequence:"
    for log in $(grep -l '^\[  FAILED  \]' "$logs"/*.log); do
        grep -h '^([ivx]\+) ' "$log" | sed 's/[0-9]\+/#/g' | sort -u | sed "s|\$|\t${log##*/}|"
    done | sort | awk -F'\t' '{ n[$1]++; logs[$1] = logs[$1] " " $2 } END { for (k in n) printf "  %s\n    in%s\n", k, logs[k] }'
    if ((${#ended_early[@]} > 0)); then
        echo "Ended without a result (a crash or an abort), with their logs:"
        printf '  %s\n' "${ended_early[@]}"
    fi
fi
exit $status

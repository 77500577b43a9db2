#!/usr/bin/env bash
# Names and serial numbers compare through one function (SameNameKey, or
# NameKey for sets and maps): every place in src/ that compares a serial
# number or a profile key with ==, != or compare() is listed in
# name-comparisons.txt with why it compares so, and each place that tells
# whether two texts name the same device or profile names the test that
# feeds it a name in other letters' case. The check fails for a place the
# list does not hold (a new comparison: judge it and list it) and for a
# listed place no longer found (take it off the list), and for a listed test
# that no longer exists.
# The list's lines: the path, a tab, the line trimmed, a tab, the reason.
# Usage: name-comparisons.sh <source tree> <list>
set -euo pipefail
top=${1:?source tree}
list=${2:?list}
cd "$top"

found=$(mktemp)
listed=$(mktemp)
trap 'rm -f "$found" "$listed"' EXIT

# The comparisons: ==, != or compare( on a line that names a serial number
# or a profile key; comment lines, and the serial port and result codes,
# are not.
grep -rnE --include='*.cpp' --include='*.h' '(==|!=|\.compare\()' src \
    | grep -E '[A-Za-z]+Serial\b|[Ss]erial(No|Num|Key)\b|\bserial\b|ProfileKey\(\)|\.Key\b|\bserialKey\b|\b[oO]wnKey\b|\boldKey\b|previousSerial|\bheld\b.*\bserial\b' \
    | grep -vE '^[^:]+:[0-9]+:\s*//' \
    | grep -vE 'Qt::Key_|ReadSerialNumber|SerialPort|SerialLine|serial->|Outcome' \
    | sed -E 's/^([^:]+):[0-9]+:[[:space:]]*/\1\t/; s/[[:space:]]+$//' \
    | sort >"$found"

grep -vE '^\s*(#|$)' "$list" | awk -F'\t' '{print $1 "\t" $2}' | sort >"$listed"

status=0
if new=$(comm -23 "$found" "$listed") && [ -n "$new" ]; then
    echo "Comparisons of a serial number or profile key not in $list (compare through SameNameKey, or list why not):"
    echo "$new"
    status=1
fi
if gone=$(comm -13 "$found" "$listed") && [ -n "$gone" ]; then
    echo "Listed in $list but no longer found (take them off the list):"
    echo "$gone"
    status=1
fi
# Every test a place names is there.
while IFS=$'\t' read -r path text verdict; do
    case "$verdict" in
    *"fed by "*)
        test=${verdict##*fed by }
        test=${test%% *}
        if ! grep -rqF "$test" tests; then
            echo "$path: the test $test named in $list is not there"
            status=1
        fi
        ;;
    esac
done < <(grep -vE '^\s*(#|$)' "$list")
exit $status

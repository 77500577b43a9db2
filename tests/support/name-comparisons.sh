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
# The fields that hold a name or a serial number: a profile's or a list
# entry's Name and SerialNo, what a profile file or the list holds under
# them, the calibration block's serial number field, a profile folder's
# stored number, and the names a rename or a filing goes by. (The editors'
# field and widget names are no profile's: `.Name` counts on a profile, an
# entry or a check only; a bare `Name` is a profile's own member.)
fields='\b([Pp]rofile|[Oo]penProfile|entry|check|filed|stored|next|probe|opened|listed)(->|\.)Name\b|(->|\.)SerialNo\b|\bk(SerialNo|Name)\b|"(SerialNo|Name)"|CalField::SerialNo|StoredSerial\(|\b(old|new|working|listed|profile|shown|typed)Name\b|(==|!=)\s*Name\b|(^|[^.>])\bName\s*(==|!=)|->Key\b'
comparisons() {
    grep -rnE --include='*.cpp' --include='*.h' '(==|!=|\.compare\()' src \
        | grep -vE '^[^:]+:[0-9]+:\s*//'
}
{
    comparisons \
        | grep -E '[A-Za-z]+Serial\b|[Ss]erial(No|Num|Key)\b|\bserial\b|ProfileKey\(\)|\.Key\b|\bserialKey\b|\b[oO]wnKey\b|\boldKey\b|previousSerial|\bheld\b.*\bserial\b' \
        | grep -vE 'Qt::Key_|ReadSerialNumber|SerialPort|SerialLine|serial->|Outcome' || true
    # Values read from the fields that hold a name or a number: a profile's
    # or an entry's Name, what a profile file or the list holds under Name or
    # SerialNo, the calibration block's serial number field, and the names a
    # rename or a filing goes by.
    comparisons \
        | grep -E "$fields" \
        | grep -vE 'TOpenResult::|TFolderResult::|TResultCode::|Outcome' || true
    # Variables given such a value, under any name (`typed == own`): each
    # file's QString declared from one of those fields or from the profile
    # key, then the comparisons in that file that use it.
    # (Only the files that declare such a variable are read line by line.)
    { grep -rlE --include='*.cpp' --include='*.h' '(==|!=|\.compare\()' src \
        | xargs -r grep -lE "\\b(QString|auto)\\s*&?\\s+[A-Za-z_][A-Za-z0-9_]*\\s*=\\s*[^;]*($fields|ProfileKey\\(\\))" || true; } \
        | while read -r file; do
        names=$(grep -oE "\\b(QString|auto)\\s*&?\\s+[A-Za-z_][A-Za-z0-9_]*\\s*=\\s*[^;]*($fields|ProfileKey\\(\\))" "$file" \
            | sed -E 's/^(QString|auto)\s*&?\s+([A-Za-z_][A-Za-z0-9_]*).*/\2/' | sort -u | paste -sd'|' || true)
        [ -n "$names" ] || continue
        grep -nE '(==|!=|\.compare\()' "$file" \
            | grep -vE '^[0-9]+:\s*//' \
            | grep -E "\\b($names)\\s*(==|!=|\\.compare\\()|(==|!=)\\s*($names)\\b" \
            | sed -E "s|^|$file:|" || true
    done
} | sed -E 's/^([^:]+):[0-9]+:[[:space:]]*/\1\t/; s/[[:space:]]+$//' \
    | sort -u >"$found"

{ grep -vE '^\s*(#|$)' "$list" || true; } | awk -F'\t' '{print $1 "\t" $2}' | sort -u >"$listed"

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
done < <(grep -vE '^\s*(#|$)' "$list" || true)
exit $status

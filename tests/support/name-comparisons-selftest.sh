#!/usr/bin/env bash
# The name comparison check finds what it is meant to find: a comparison of
# a profile's number through a variable of any name, of a list entry's name
# and of a number read from a profile file; and not what it is not: a
# comparison through SameNameKey, a comment, an editor field's name. A tree
# of one source file in a temporary folder, checked against an empty list,
# a full list and a list with a place that is gone.
# Usage: name-comparisons-selftest.sh <name-comparisons.sh>
set -euo pipefail
check=${1:?name-comparisons.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/profiles" "$work/tests"
cat >"$work/src/profiles/Filing.cpp" <<'SRC'
void File(const TLoggerProfile& profile, const QString& typed, const TEntry& entry)
{
    const QString own = profile.SerialNo;
    if (typed == own)
        return;
    if (entry.Name != typed)
        return;
    if (ini.ReadString(QStringLiteral("Logger"), kSerialNo, QString()) == typed)
        return;
    if (SameNameKey(typed, own))
        return;
    // if (typed == own) told in a comment
    if (binding.Field.Name == typed)
        return;
}
SRC
expected=$(printf '%s\n' \
    'src/profiles/Filing.cpp	if (entry.Name != typed)' \
    'src/profiles/Filing.cpp	if (ini.ReadString(QStringLiteral("Logger"), kSerialNo, QString()) == typed)' \
    'src/profiles/Filing.cpp	if (typed == own)')

status=0
: >"$work/empty.txt"
if out=$("$check" "$work" "$work/empty.txt"); then
    echo "an empty list passed a tree with three comparisons"
    status=1
fi
listed=$(printf '%s\n' "$out" | grep -F 'src/profiles/Filing.cpp' | sort || true)
if [ "$listed" != "$expected" ]; then
    echo "the places found are not the three comparisons:"
    printf '%s\n' "$listed"
    status=1
fi
printf '%s\tspelling kept: a test of the check\n' "src/profiles/Filing.cpp	if (entry.Name != typed)" \
    "src/profiles/Filing.cpp	if (ini.ReadString(QStringLiteral(\"Logger\"), kSerialNo, QString()) == typed)" \
    "src/profiles/Filing.cpp	if (typed == own)" >"$work/full.txt"
if ! out=$("$check" "$work" "$work/full.txt"); then
    echo "the full list did not pass:"
    printf '%s\n' "$out"
    status=1
fi
cp "$work/full.txt" "$work/gone.txt"
printf '%s\tspelling kept: a test of the check\n' "src/profiles/Filing.cpp	if (typed != own)" >>"$work/gone.txt"
if "$check" "$work" "$work/gone.txt" >/dev/null; then
    echo "a listed place no longer in the tree passed"
    status=1
fi
[ $status -eq 0 ] && echo "name comparison check: finds the three places, passes the full list, refuses a gone one"
exit $status

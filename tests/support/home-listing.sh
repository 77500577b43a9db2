#!/usr/bin/env bash
# Records the real home before a test run and compares it afterwards, so
# that a test that writes into the user's folders fails the run.
#   home-listing.sh record <file>    writes the listing
#   home-listing.sh compare <file>   fails with the differences
# The listing holds the names, types, sizes and modification times of the
# home's top level and of everything below the folders that programs write
# to (Documents, Desktop, .config, .local, .cache, .qttest). The compiler
# cache is left out: builds beside a test run write there.
set -euo pipefail
mode=${1:-}
file=${2:-}
if [ -z "$mode" ] || [ -z "$file" ]; then
    echo "usage: $0 record|compare <file>" >&2
    exit 2
fi

listing() {
    cd "$HOME" || return 0
    {
        # Top level: every name; sizes and times of files only, since any
        # tool may touch a folder of its own there.
        find . -mindepth 1 -maxdepth 1 \( -type d -printf '%p %y\n' \) -o -printf '%p %y %s %T@\n'
        for d in Documents Desktop .config .local .cache .qttest; do
            [ -e "$d" ] || continue
            find "./$d" -path ./.cache/ccache -prune -o -printf '%p %y %s %T@\n'
        done
    } 2>/dev/null | LC_ALL=C sort -u
}

case "$mode" in
record)
    listing >"$file"
    echo "recorded $(wc -l <"$file") entries of $HOME"
    ;;
compare)
    if [ ! -f "$file" ]; then
        echo "no listing at $file: the recording test did not run" >&2
        exit 2
    fi
    if changes=$(diff "$file" <(listing)); then
        echo "$HOME is as it was before the tests"
        exit 0
    fi
    echo "The test run changed $HOME (< before, > after):"
    printf '%s\n' "$changes" | grep -E '^[<>]' | head -n 60
    exit 1
    ;;
*)
    echo "usage: $0 record|compare <file>" >&2
    exit 2
    ;;
esac

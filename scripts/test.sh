#!/usr/bin/env bash
# Installs what is missing, builds the program, the simulated logger, the
# tests and the benchmark programs (line tables only for debug info; each
# target's sources compiled in batches; linked by lld) and runs every test
# (a benchmark program's test is its smoke run: each benchmark once, untimed)
# in the C locale, then the tests labelled "regional" (those that read or
# write regional text: numbers, dates, times, zones) again under German and
# US regional settings, sixteen to a process. Which tests are regional is
# marked in their source files (tests/CMakeLists.txt says how; a test checks
# the rule).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DVANTELO_BUILD_TESTS=ON -DVANTELO_BUILD_BENCH=ON -DVANTELO_LINE_DEBUG_INFO=ON \
    -DVANTELO_UNITY_BUILD=ON -DVANTELO_LLD=ON -DVANTELO_QUICK_TEST_CODE=ON -DVANTELO_QUICK_PROGRAM_CODE=ON
scripts/check-packages.sh build
# The batched build hides a source that forgets a header its neighbour
# includes; the plain build does not. The day's share of sources is compiled
# alone, syntax only, at low priority beside the first test run, which waits
# on sockets and child processes more than it computes.
nice -n 19 python3 scripts/check-standalone.py build > build/check-standalone.log 2>&1 &
standalone=$!
trap 'kill "$standalone" 2>/dev/null || true' EXIT
export QT_QPA_PLATFORM=offscreen
cd build
# Most tests wait on sockets, child processes, servers and the disk as much
# as they compute: at two at a time per core a two-core run left a third of
# its processor time idle; three at a time per core keeps the cores busy.
jobs=$(($(nproc) * 3))
# A test process still running a minute before its time is up prints where
# its threads stand (tests/support/HangReport.h), so a wait that never ends
# on this machine is told where it waits.
export VANTELO_HANG_REPORT_SECONDS=540
for loc in C de_DE.UTF-8 en_US.UTF-8; do
    echo "== Tests in the locale $loc"
    # The sanitized shell test program is not built here (VANTELO_SHELL_ASAN,
    # scripts/build.sh leaves it off): its press sweeps and command holds run
    # here unsanitized with freed blocks filled (test_shell's entries labelled
    # "swept"), and sanitized in scripts/sanitize.sh (label sanitize_only).
    # The tests run in batches, a process of their executable for each sixteen
    # (cmake/LabelRegionalTests.cmake); VANTELO_ALONE=1 runs each test in a
    # process of its own (a swept one with freed blocks filled too). Under
    # German and US settings only the regional tests run again.
    alone="${VANTELO_ALONE:-${VANTELO_REGIONAL_ALONE:-0}}"
    labels=(-LE '^(alone|sanitize_only|regional_batch)$')
    if [ "$alone" = 1 ]; then labels=(-LE '^(batch|swept|sanitize_only|regional_batch)$'); fi
    if [ "$loc" != C ]; then
        labels=(-L '^regional_batch$')
        if [ "$alone" = 1 ]; then labels=(-L '^regional$'); fi
    fi
    env -u LANGUAGE LANG="$loc" LC_ALL="$loc" \
        ctest --output-on-failure --parallel "$jobs" --timeout 600 "${labels[@]}"
    if [ "$loc" = C ]; then
        status=0
        wait "$standalone" || status=$?
        cat check-standalone.log
        [ "$status" -eq 0 ] || exit "$status"
    fi
done

#!/usr/bin/env bash
# Builds the whole program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (GCC, release with debug info) into a build
# folder of its own, then runs the whole suite there. A test that reads freed
# memory, past a buffer, or runs a member of an object that is not (or no
# longer) of its type fails with the sanitizer's report.
#
#   scripts/sanitize.sh                 build into build-sanitize/ and run
#   JOBS=3 scripts/sanitize.sh -R shell  fewer jobs; extra arguments go to ctest
#
# The folder is kept between runs, so a second run builds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SANITIZE_BUILD_DIR:-build-sanitize}"
jobs="${JOBS:-$(nproc)}"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The sanitizers make the code several times slower: the tables of cases
# over every editor take minutes, so a test gets half an hour.
# Compiled in batches, linked by lld and with line tables only, as the test
# build is: the sanitized build is the slower for its instrumentation alone.
# The targets that are built with clang for their own sanitizer run are built
# with GCC here: the whole build carries both sanitizers already, and GCC's
# and clang's run-time libraries are not linked into one program. The shell's
# own sanitized test program (VANTELO_SHELL_ASAN), which the test command
# leaves out, is built here, and its tests (label sanitize_only) run here.
CC=gcc CXX=g++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTELO_BUILD_TESTS=ON -DVANTELO_BUILD_BENCH=OFF -DVANTELO_SHELL_ASAN=ON -DVANTELO_CLANGXX=VANTELO_CLANGXX-NOTFOUND \
    -DVANTELO_TEST_TIMEOUT=1800 -DVANTELO_UNITY_BUILD=ON -DVANTELO_LLD=ON -DVANTELO_LINE_DEBUG_INFO=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some of its objects until the process ends: leaks are not faults here.
# The tests that stop a save at each step preload their own small library
# into the program they start, ahead of the sanitizer's run-time; it only
# wraps file calls, so the run-time's check of the load order is left out.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# The run's whole output is kept in the build folder; its end names how many
# tests passed and failed, and which failed.
log=sanitize-last.log
set +e
ctest --output-on-failure --parallel "$jobs" --timeout 1800 "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
    echo "Sanitized run: $((total - failed)) of $total tests passed, $failed failed (log: $build/$log)"
    sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true
else
    echo "Sanitized run: ctest gave no summary (exit $status, log: $build/$log)"
fi
exit "$status"

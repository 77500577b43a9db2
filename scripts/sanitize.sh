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
# The targets that are built with clang for their own sanitizer run are built
# with GCC here: the whole build carries both sanitizers already, and GCC's
# and clang's run-time libraries are not linked into one program.
CC=gcc CXX=g++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTELO_BUILD_TESTS=ON -DVANTELO_BUILD_BENCH=OFF -DVANTELO_CLANGXX=VANTELO_CLANGXX-NOTFOUND \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
# Qt keeps some of its objects until the process ends: leaks are not faults here.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 1800 "$@"

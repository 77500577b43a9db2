#!/usr/bin/env bash
# The deep run: the property and enumeration tests whose test-command run is
# a sample, with their wider sampling (VANTELO_DEEP=1: tests/support/TestDepth.h;
# the serial number stations' rounds at full size), and the six parts of the
# presses while the device waits under AddressSanitizer (the test command
# runs them too), in the test build (build/, as scripts/test.sh builds it).
# A test that takes a sample adds its name below.
#
#   scripts/deep.sh                     build and run them
#   JOBS=3 scripts/deep.sh -E asan      fewer jobs; extra arguments go to ctest
#
# Not part of the test command; run it before a release and after a change
# to what these tests cover.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DVANTELO_BUILD_TESTS=ON -DVANTELO_BUILD_BENCH=ON -DVANTELO_LINE_DEBUG_INFO=ON \
    -DVANTELO_UNITY_BUILD=ON -DVANTELO_LLD=ON -DVANTELO_QUICK_TEST_CODE=ON
export QT_QPA_PLATFORM=offscreen VANTELO_DEEP=1
cd build
jobs="${JOBS:-$(nproc)}"
# The tests with a deeper form, and the six parts of the presses, by name.
# One name a line, so that a new one is a line of its own.
deepTests=(
    'SerialStations\.'
    'EveryEditor/EditorProperty\.'
    'EveryInputWhileAWaitHoldsTheWindowTest\.RandomInputsDuringTheMoveActNot$'
    'SecondWindowSavesTest\.TwoWindowsOnOneProfileKeepEachLastChange$'
    'shell_every_press_asan_[0-9]+$'
)
deep="^($(IFS='|'; echo "${deepTests[*]}"))"
# The editors' random sequences draw some hundred thousand steps a model.
ctest --output-on-failure --parallel "$jobs" --timeout 7200 -R "$deep" "$@"

#!/usr/bin/env bash
# The deep run: the property and enumeration tests whose test-command run is
# a sample, with their wider sampling (VANTELO_DEEP=1: tests/support/TestDepth.h;
# the serial number stations' rounds at full size), and the six parts of the
# presses while the device waits under AddressSanitizer (the test command
# runs them unsanitized), in the test build (build/, as scripts/test.sh
# builds it, with the sanitized shell test program besides).
# A test that takes a sample adds its name below.
#
#   scripts/deep.sh                     build and run them
#   JOBS=3 scripts/deep.sh -E asan      fewer jobs; extra arguments go to ctest
#   PARTS=8 scripts/deep.sh             the editors' sequences in 8 processes a model
#   WRITER_PARTS=12 scripts/deep.sh     the second-writer property in 12 processes
#
# Not part of the test command; run it before a release and after a change
# to what these tests cover.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DVANTELO_BUILD_TESTS=ON -DVANTELO_BUILD_BENCH=ON -DVANTELO_LINE_DEBUG_INFO=ON \
    -DVANTELO_UNITY_BUILD=ON -DVANTELO_LLD=ON -DVANTELO_QUICK_TEST_CODE=ON -DVANTELO_QUICK_PROGRAM_CODE=ON \
    -DVANTELO_SHELL_ASAN=ON
export QT_QPA_PLATFORM=offscreen VANTELO_DEEP=1
cd build
jobs="${JOBS:-$(nproc)}"
# The tests with a deeper form, and the six parts of the presses, by name.
# One name a line, so that a new one is a line of its own.
deepTests=(
    'SerialStations\.'
    'EveryInputWhileAWaitHoldsTheWindowTest\.RandomInputsDuringTheMoveActNot$'
    'UnloadFlowProperty\.EveryStoredSampleAndPictureReachesTheExportFolder$'
    'EditorTimesOfDay\.EveryTimeTypedOnAClockChangeDayIsStoredAsTyped/'
    'shell_every_press_asan_[0-9]+$'
)
deep="^($(IFS='|'; echo "${deepTests[*]}"))"
status=0
ctest --output-on-failure --parallel "$jobs" --timeout 7200 -R "$deep" "$@" || status=$?
# The editors' random sequences (EveryEditor/EditorProperty\.) draw 100,000
# commands a model, each model's split over several processes with seeds of
# their own (PARTS, STEPS, SEED: scripts/deep-editors.sh).
JOBS="$jobs" ../scripts/deep-editors.sh || status=$?
# The second-writer property (SecondWindowSavesTest.TwoWindowsOnOneProfileKeepEachLastChange)
# draws 100,000 commands, split over WRITER_PARTS processes (8) run at once,
# with seeds of their own (scripts/deep-second-writer.sh), and tells the
# commands drawn.
PARTS="${WRITER_PARTS:-8}" STEPS=100000 ../scripts/deep-second-writer.sh || status=$?
exit $status

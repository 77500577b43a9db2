#!/bin/sh
# Runs the day's part of the presses while the device waits: part
# (day number + offset) mod parts of GoogleTest's sharding, so that the
# parts of two offsets half the parts apart cover every model within
# parts / 2 days.
# Usage: every-press-today.sh <test program> <parts> <offset>
set -eu
day=$(( $(date -u +%s) / 86400 ))
GTEST_TOTAL_SHARDS=$2
GTEST_SHARD_INDEX=$(( (day + $3) % $2 ))
export GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX
echo "Day $day: part $GTEST_SHARD_INDEX of parts 0 to $(($2 - 1)) (ctest -R 'shell_every_press_asan_$GTEST_SHARD_INDEX\$' repeats it)"
exec "$1" --gtest_filter='*EveryPress*'

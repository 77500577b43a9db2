#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info, Ninja). Options
# given are passed to CMake after the defaults (the program's build: full
# debug info, the program's code at -O2, benchmarks built, the sanitized
# shell test program not built), so that a build after the test command's or
# the deep run's, which share build/, is the program's again.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTELO_LINE_DEBUG_INFO=OFF -DVANTELO_QUICK_PROGRAM_CODE=OFF -DVANTELO_BUILD_BENCH=ON -DVANTELO_SHELL_ASAN=OFF "$@" >/dev/null
cmake --build build --parallel "$(nproc)"

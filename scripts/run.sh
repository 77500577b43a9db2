#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Arguments are
# passed to the program (a profile name runs it unattended).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DVANTELO_BUILD_TESTS=OFF -DVANTELO_BUILD_BENCH=OFF
exec build/src/vantelo3 "$@"

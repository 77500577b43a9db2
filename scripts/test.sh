#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole
# suite in the C locale, then every executable whose tests read or write
# regional texts (dates, times, numbers, file names) again under German and
# US regional settings (the device tests drive the editors). The executables
# of links, protocol, updates and the fuzz replays format nothing for people
# and run once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DVANTELO_BUILD_TESTS=ON
scripts/check-packages.sh build
export QT_QPA_PLATFORM=offscreen
cd build
regional='^(core|profiles|config_common|config_models|editors|device|reports|views|export|programming|factory|tools|shell)$'
for loc in C de_DE.UTF-8 en_US.UTF-8; do
    echo "== Tests in the locale $loc"
    labels=()
    if [ "$loc" != C ]; then labels=(-L "$regional"); fi
    env -u LANGUAGE LANG="$loc" LC_ALL="$loc" \
        ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "${labels[@]}"
done

#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and is missing,
# and generates the German and US locales the tests run in.
# libegl-dev and libglu1-mesa-dev are optional OpenGL parts that configure
# finds when present: installed so every machine configures alike. clang
# builds the update source's AddressSanitizer test; lld links the test build;
# python3 runs the checks of the test tree; gdb shows where a test process
# that overruns its time waits.
set -euo pipefail

packages=(
    locales build-essential cmake ninja-build ccache pkg-config clang lld
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite qt6-svg-dev
    qt6-multimedia-dev gstreamer1.0-plugins-good
    libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
    nettle-dev libzip-dev libxlsxwriter-dev libsndfile1-dev
    libsqlite3-dev postgresql libqt6sql6-psql socat lrzsz xvfb xauth
    libegl-dev libglu1-mesa-dev
    poppler-utils unrtf
    python3 python3-openpyxl libxml2-utils gdb
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The suite also runs under German and US regional settings (scripts/test.sh).
for loc in de_DE en_US; do
    if ! locale -a | grep -qix "$loc\.utf-\?8"; then
        echo "Generating the locale $loc.UTF-8"
        SUDO=""
        if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
        $SUDO localedef -i "$loc" -c -f UTF-8 -A /usr/share/locale/locale.alias "$loc.UTF-8"
    fi
done

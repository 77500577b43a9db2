#!/usr/bin/env bash
# The fence check over a small tree with one include of each kind that
# crosses a fence, and as many that do not: it must name exactly the first.
# Usage: include-fences-selftest.sh <Qt header root>
set -euo pipefail
qtroot=${1:?Qt header root}
check=$(dirname "$0")/include-fences.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/shell/ui" "$tree/src/core/ui" "$tree/src/device/ui" "$tree/src/config/k8" "$tree/src/editors/k8"
for h in shell/ShellState.h shell/ui/MainWindow.h core/ui/Widget.h core/Plain.h core/texts/Strings.h device/ui/Plain.h \
         device/Link.h editors/Session.h editors/k8/Rules.h config/k8/Image.h; do
    mkdir -p "$(dirname "$tree/src/$h")"
    echo '#pragma once' >"$tree/src/$h"
done
# A logic file in a room below the shell.
printf '%s\n' '#include "Plain.h"' '#include "ShellState.h"' '#include <QMessageBox>' '#include <QtCharts/QChart>' \
    '#include "ui/Widget.h"' '#include <QString>' '#include "texts/Strings.h"' '  #  include "MainWindow.h"' \
    >"$tree/src/device/Operation.cpp"
# A widget file of that room: widgets and ui headers are fine, the shell is not.
printf '%s\n' '#include "Widget.h"' '#include <QWidget>' '#include <QtWidgets/QLabel>' '#include "ShellState.h"' \
    >"$tree/src/device/ui/Frame.cpp"
# The configuration below the device: its own and the core's headers are fine,
# the device's and the editors' are not.
printf '%s\n' '#include "Image.h"' '#include "Link.h"' '#include "Session.h"' '#include "k8/Rules.h"' '#include "Strings.h"' \
    >"$tree/src/config/k8/Image.cpp"
# The shell itself, and the program's entry.
printf '%s\n' '#include "ShellState.h"' '#include "MainWindow.h"' '#include "Widget.h"' >"$tree/src/shell/ui/MainWindow.cpp"
printf '%s\n' '#include "ShellState.h"' '#include <QApplication>' >"$tree/src/shell/ShellState.cpp"
printf '%s\n' '#include "MainWindow.h"' '#include <QApplication>' >"$tree/src/main.cpp"

expected='src/config/k8/Image.cpp:2: includes "Link.h" of src/device, which stands above the configuration
src/config/k8/Image.cpp:3: includes "Session.h" of src/editors, which stands above the configuration
src/config/k8/Image.cpp:4: includes "k8/Rules.h" of src/editors, which stands above the configuration
src/device/Operation.cpp:2: includes "ShellState.h" of the shell (src/shell/ShellState.h), which only the shell may
src/device/Operation.cpp:3: logic file includes the widget header <QMessageBox>
src/device/Operation.cpp:4: logic file includes the widget header <QtCharts/QChart>
src/device/Operation.cpp:5: logic file includes "ui/Widget.h" of a ui folder (src/core/ui/Widget.h)
src/device/Operation.cpp:8: includes "MainWindow.h" of the shell (src/shell/ui/MainWindow.h), which only the shell may
src/device/ui/Frame.cpp:4: includes "ShellState.h" of the shell (src/shell/ShellState.h), which only the shell may
src/shell/ShellState.cpp:2: logic file includes the widget header <QApplication>
10 include(s) cross a fence'
set +e
actual=$("$check" "$tree" "$qtroot")
code=$?
set -e
if [ "$code" -ne 1 ] || [ "$actual" != "$expected" ]; then
    echo "the fence check gave (exit $code):"
    echo "$actual"
    echo "expected (exit 1):"
    echo "$expected"
    exit 1
fi
echo "the fence check names every crossing and nothing else"

#!/usr/bin/env bash
# The include fences of the house layout, over every file in src/:
#  - only src/shell includes the shell's headers (src/shell and its ui/);
#  - a logic file (one not in a ui/ folder) includes no header of a ui/
#    folder and none of QtWidgets, QtCharts, QtPrintSupport or the other
#    widget modules;
#  - src/config, below the device, includes no header of src/device or of
#    the editors above it (src/editors).
# src/main.cpp, the program itself, stands above every room and is exempt.
# Usage: include-fences.sh <source tree> <Qt header root>
# Prints each offending file:line and fails when there is one.
set -euo pipefail
top=${1:?source tree}
qtroot=${2:?Qt header root}
cd "$top/src"

# Qt's widget-side headers by name (<QWidget>, <QtWidgets/QWidget>, <QChartView>, ...).
declare -A widgetHeaders=()
for module in QtWidgets QtCharts QtPrintSupport QtOpenGLWidgets QtSvgWidgets; do
    [ -d "$qtroot/$module" ] || continue
    widgetHeaders[$module]=1
    for f in "$qtroot/$module"/*; do
        widgetHeaders[${f##*/}]=1
    done
done

if [ -z "${widgetHeaders[QtWidgets]:-}" ]; then
    echo "no $qtroot/QtWidgets: wrong Qt header root" >&2
    exit 2
fi

# Our headers by file name; a name may stand in more than one folder.
declare -A headersByName=()
while IFS= read -r h; do
    headersByName[${h##*/}]+="$h "
done < <(find . -name '*.h' | sed 's|^\./||' | LC_ALL=C sort)

inUi() { [[ "/$1" == */ui/* ]]; }
inShell() { [[ "$1" == shell/* ]]; }
inConfig() { [[ "$1" == config/* ]]; }
aboveConfig() { [[ "$1" == device/* || "$1" == editors/* ]]; }

# Every header path that an include of name (with any folder part) can mean,
# one a line, into meaningCache[name]; looked up once per name. Nothing here
# starts a process: the whole tree is read by one grep below.
declare -A meaningCache=()
lookUp() {
    local name=$1 base=${1##*/} h out=""
    for h in ${headersByName[$base]:-}; do
        [[ "$h" == "$name" || "$h" == */"$name" ]] && out+="$h"$'\n'
    done
    meaningCache[$name]=${out%$'\n'}
}

includeRe='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'
violations=0
report() {
    echo "src/$1: $2"
    violations=$((violations + 1))
}

while IFS= read -r record; do
    file=${record%%:*}
    rest=${record#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [ "$file" = "main.cpp" ] && continue
    [[ "$text" =~ $includeRe ]] || continue
    logic=true
    inUi "$file" && logic=false
    name=${BASH_REMATCH[1]}
    first=${name%%/*}
    if $logic && { [ -n "${widgetHeaders[$first]:-}" ] && [ "$first" != "$name" ] || [ -n "${widgetHeaders[$name]:-}" ]; }; then
        report "$file:$line" "logic file includes the widget header <$name>"
        continue
    fi
    [ -n "${meaningCache[$name]+set}" ] || lookUp "$name"
    [ -n "${meaningCache[$name]}" ] || continue
    # Paths hold no blanks: split at the line ends.
    targets=(${meaningCache[$name]})
    allShell=true
    allUi=true
    allAbove=true
    for t in "${targets[@]}"; do
        inShell "$t" || allShell=false
        inUi "$t" || allUi=false
        aboveConfig "$t" || allAbove=false
    done
    if ! inShell "$file" && $allShell; then
        report "$file:$line" "includes \"$name\" of the shell (src/${targets[0]}), which only the shell may"
    elif inConfig "$file" && $allAbove; then
        report "$file:$line" "includes \"$name\" of src/${targets[0]%%/*}, which stands above the configuration"
    elif $logic && $allUi; then
        report "$file:$line" "logic file includes \"$name\" of a ui folder (src/${targets[0]})"
    fi
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | LC_ALL=C sort | tr '\n' '\0' |
         xargs -0 grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' || true)

if [ "$violations" -gt 0 ]; then
    echo "$violations include(s) cross a fence"
    exit 1
fi
echo "no include crosses a fence"

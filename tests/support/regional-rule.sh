#!/usr/bin/env bash
# The rule of the regional tests: a test source that reads or writes regional
# text carries the line
#     // ctest-label: regional
# so that its tests also run under German and US settings (scripts/test.sh
# runs only the tests labelled "regional" in those locales; every test runs
# in the C locale). Signs of regional text in a test source: QLocale, time
# zones, the regional-text helpers of src/core/RegionalText.h, the test
# support's locale guards, the C library's locale calls and categories, the
# locale names, and a text that is one decimal number ("2.5", "2,5").
# Usage: regional-rule.sh <tests folder>
# Prints each test source with a sign and no line, with the first sign, and
# fails when there is one.
set -euo pipefail
top=${1:?tests folder}
signs='QLocale|QTimeZone|QCalendar|RegionalText\.h|UseMachineNumberFormats|ShortDateFormatFullYear|LongTimeFormatWithoutZone|RegionalDateTimeText|RegionalDateSeparator|RegionalTimeSeparator|RegionalDecimalPoint|TProcessNumberLocale|TDefaultLocale|TGermanNumbers|setlocale|localeconv|LC_ALL|LC_NUMERIC|LC_TIME|de_DE|en_US|toLocalTime|Qt::LocalTime|"[-+]?[0-9]+[.,][0-9]+"'
tests='^[[:space:]]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[[:space:]]*\('
# Three passes of grep over the whole folder (a process per file is slow).
cd "$top"
files() { LC_ALL=C sort; }
mapfile -t testFiles < <(grep -rlE --include='*.cpp' "$tests" . | files)
mapfile -t marked < <(grep -rlx --include='*.cpp' '// ctest-label: regional' . | files)
mapfile -t showing < <(grep -rlE --include='*.cpp' "$signs" . | files)
declare -A isTest=() isMarked=()
for f in "${testFiles[@]}"; do isTest[$f]=1; done
for f in "${marked[@]}"; do isMarked[$f]=1; done
missing=0
for file in "${showing[@]}"; do
    [ -n "${isTest[$file]:-}" ] && [ -z "${isMarked[$file]:-}" ] || continue
    sign=$(grep -n -m1 -E "$signs" "$file")
    echo "${file#./}:${sign%%:*}: regional text (${sign#*:}) but no line '// ctest-label: regional'"
    missing=$((missing + 1))
done
if [ "$missing" -gt 0 ]; then
    echo "$missing test source(s) read or write regional text without the label"
    exit 1
fi
echo "every test source with regional text carries the label"

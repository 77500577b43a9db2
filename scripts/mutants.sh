#!/usr/bin/env bash
# Small faults the editors' enumeration and the report comparison must catch.
# Each mutant is put, one at a time, into a scratch copy of the tree (a
# detached worktree beside this one, holding HEAD and the uncommitted
# changes), built, and the enumeration (EveryEditor/EditorFidelity, with a
# fixed seed), its report comparison and the second reading's comparison are
# run against it. The tree this script lives in is never changed.
#
# Prints, for every mutant, whether it was caught and the first fault that
# caught it; exits 1 when a mutant survived or could not be put in.
# Not part of scripts/test.sh: it builds and runs the enumeration once per
# mutant (some minutes each).
#
#   VANTELO_MUTANTS_DIR     the scratch worktree (default: ../<tree>-mutants)
#   VANTELO_FIDELITY_SEED   the enumeration's seed (default 1)
#   VANTELO_MUTANTS_ONLY    run only the mutants whose name contains this (or
#                           one of these, separated by "|")
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=${VANTELO_MUTANTS_DIR:-$(dirname "$repo")/$(basename "$repo")-mutants}
seed=${VANTELO_FIDELITY_SEED:-1}
only=${VANTELO_MUTANTS_ONLY:-}
jobs=${VANTELO_MUTANTS_JOBS:-4}
export QT_QPA_PLATFORM=offscreen

# The scratch copy: HEAD of this tree and its uncommitted changes.
if [ ! -e "$scratch/.git" ]; then
    git -C "$repo" worktree add --detach "$scratch" HEAD >/dev/null
fi
git -C "$scratch" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
git -C "$scratch" reset -q --hard
git -C "$scratch" clean -q -fd -e build
git -C "$repo" diff HEAD --binary >"$scratch/.mutants-working.diff"
if [ -s "$scratch/.mutants-working.diff" ]; then
    git -C "$scratch" apply "$scratch/.mutants-working.diff"
fi
rm -f "$scratch/.mutants-working.diff"

cmake -S "$scratch" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTELO_LINE_DEBUG_INFO=ON \
    -DVANTELO_LLD=ON -DVANTELO_BUILD_TESTS=ON >/dev/null

build() {
    cmake --build "$scratch/build" -j"$jobs" --target test_editors test_device -- -l $((jobs * 3)) >"$scratch/build/mutant-build.log" 2>&1
}

# Runs the checks with the gtest filter given; their output in $out. The
# enumerations and random sequences are in the editors' tests, the second
# reading's comparison and the device tests in the device's: the filter runs
# in both, and a test it names is in one of them.
out="$scratch/build/mutant-run.log"
run_checks() {
    (cd "$scratch/build" && export VANTELO_FIDELITY_SEED=$seed &&
        ./tests/editors/test_editors --gtest_filter="$1" >"$out" 2>&1 &&
        ./tests/device/test_device --gtest_filter="$1" >>"$out" 2>&1)
}

# Puts a mutant into a file of the scratch copy: python's str.replace of
# the text $3 by $4 in $2, which must occur exactly once.
mutate() {
    python3 - "$scratch/$1" "$2" "$3" <<'EOF'
import sys
path = sys.argv[1]
# Texts separated by a line "@@" are replaced pair by pair: a fault that
# two guards each keep out is planted in both.
olds, news = sys.argv[2].split("\n@@\n"), sys.argv[3].split("\n@@\n")
if len(olds) != len(news):
    sys.exit(f"{path}: {len(olds)} texts to mutate, {len(news)} mutants")
text = open(path, encoding="utf-8").read()
for old, new in zip(olds, news):
    if text.count(old) != 1:
        sys.exit(f"{path}: the text to mutate occurs {text.count(old)} times")
    text = text.replace(old, new)
open(path, "w", encoding="utf-8").write(text)
EOF
}

echo "== Baseline (no mutant): building $scratch"
build || { echo "the scratch copy does not build; see $scratch/build/mutant-build.log"; exit 1; }
all='EveryEditor/EditorFidelity.*:SecondReadingCompare.*'
if ! run_checks "$all"; then
    echo "the checks fail without a mutant; see $out"
    exit 1
fi
echo "   the checks pass"

declare -a results=()
survived=0

# name | file | text | mutant text | gtest filter
try() {
    local name=$1 file=$2 old=$3 new=$4 filter=$5
    if [ -n "$only" ]; then
        local part chosen=
        IFS='|' read -ra parts <<<"$only"
        for part in "${parts[@]}"; do
            [[ $name == *"$part"* ]] && chosen=1
        done
        [ -n "$chosen" ] || return 0
    fi
    echo "== Mutant: $name ($file)"
    if ! mutate "$file" "$old" "$new"; then
        results+=("NOT APPLIED  $name: its text is not in $file")
        survived=1
        return
    fi
    if ! build; then
        results+=("NOT BUILT    $name: see $scratch/build/mutant-build.log")
        survived=1
    elif run_checks "$filter"; then
        results+=("SURVIVED     $name")
        survived=1
    else
        local fault
        fault=$(grep -m1 -E '^  .+ \([a-z]\) ' "$out" || grep -m1 -E 'Failure|Expected' "$out" || true)
        local tests
        tests=$(grep -E '^\[  FAILED  \] .*\(' "$out" | sed -E 's/^\[  FAILED  \] ([^ ,]*).*/\1/' \
            | sed -E 's|EveryEditor/EditorFidelity\.EveryPageAndEveryWidgetKeepWhatTheLoggerHolds/|EditorFidelity/|' \
            | sort -u | paste -sd' ' -)
        results+=("CAUGHT       $name: by $tests; first: ${fault:0:220}")
    fi
    git -C "$scratch" checkout -q -- "$file"
    # The uncommitted changes of this tree to that file come back too.
    git -C "$repo" diff HEAD -- "$file" | (cd "$scratch" && git apply --allow-empty 2>/dev/null || true)
}

try "a value shown clamped to the spin box's range without a marker" \
    src/editors/ui/HeldValues.cpp \
    '        HoldInSpin(spin, min, max, heldText.isEmpty() ? HeldText(value) : heldText);
        return;' \
    '        value = value < min ? min : max;' \
    "$all"

try "a flag read as on for any non-zero word" \
    src/editors/ui/TImageBinder.cpp \
    '    if (v == 0 || v == 1)
        return v == 1;
    return std::nullopt;' \
    '    return v != 0;' \
    "$all"

try "a list showing blank for a code it lacks" \
    src/editors/ui/HeldValues.cpp \
    '    if (index < 0) {
        box->addItem(heldText.isEmpty() ? HeldText(code) : heldText, QVariant::fromValue(code));' \
    '    if (index < 0) {
        box->setCurrentIndex(-1);
        return;
        box->addItem(heldText.isEmpty() ? HeldText(code) : heldText, QVariant::fromValue(code));' \
    "$all"

try "a text cut by the edit's length, unmarked" \
    src/editors/ui/TImageBinder.cpp \
    '            held = edit->maxLength() < text.size();' \
    '            held = false;' \
    "$all"

try "a port shown signed" \
    src/config/brellow/BrellowFXImage.cpp \
    '    U16("spnPrimaryPort", 224),' \
    '    I16("spnPrimaryPort", 224),' \
    'EveryEditor/EditorFidelity.*/BrellowFX:SecondReadingCompare.*'

# The send takes the comms address it carried to the logger; the mutant
# reads the editor's target address again once the update has returned.
# In a tree where Send still reads it after the wait this text is absent and
# the mutant is reported as not applied: the fault is in the tree itself.
try "an address read after the wait" \
    src/editors/TEditorSession.cpp \
    '        profile.CommsAddr = address;' \
    '        profile.CommsAddr = TargetCommsAddress;' \
    "$all:EditorSendAddress.*:*SendWait*"

# The K8's fields its frame shows itself, judged by the second reading.
k8='EveryEditor/EditorFidelity.*/TamrixK8'

try "a composite list (the K8 source) showing blank for a code it lacks" \
    src/editors/k8/ui/K8SensorPages.cpp \
    '        ShowInList(cboSensorSource, code);' \
    '        cboSensorSource->setCurrentIndex(-1);' \
    "$k8"

try "a composite list (the K8 process mode) showing blank for a mode it lacks" \
    src/editors/k8/ui/K8SensorPages.cpp \
    '            HoldInList(cboSensorProcessMode, stored, HeldText(stored));' \
    '            cboSensorProcessMode->setCurrentIndex(-1);' \
    "$k8"

try "a composite list (the K8 related sensor) showing blank for a number it lacks" \
    src/editors/k8/ui/K8WindPages.cpp \
    '        ShowInList(cboSiblingSensor, related);' \
    '        cboSiblingSensor->setCurrentIndex(-1);' \
    "$k8"

try "a composite list (the K8 date format) showing blank for a byte it lacks" \
    src/editors/k8/ui/K8SystemPages.cpp \
    "            HoldInList(cboDateFormat, byte, HeldText(QStringLiteral(\"0x%1\").arg(byte, 2, 16, QLatin1Char('0'))));" \
    '            cboDateFormat->setCurrentIndex(-1);' \
    "$k8"

try "a composite list (the K8 SDI-12 address) showing blank for a code it lacks" \
    src/editors/k8/ui/K8Sdi12Pages.cpp \
    '            ShowInList(cbxSDI12Address, stored,' \
    '            cbxSDI12Address->findData(stored) < 0 ? cbxSDI12Address->setCurrentIndex(-1) : ShowInList(cbxSDI12Address, stored,' \
    "$k8"

try "a K8 schedule time that is no time of day shown as midnight, unmarked" \
    src/editors/k8/ui/K8SystemPages.cpp \
    '                HoldInTime(edit, HeldText(StoredTimeText(image, t.Hour, t.Minute, t.Second)));' \
    '                ShowInTime(edit, QTime(0, 0));' \
    "$k8"

try "a K8 SDI-12 time that is no time of day shown as midnight, unmarked" \
    src/editors/k8/ui/K8Sdi12Pages.cpp \
    '                HoldInTime(edit, HeldText(StoredTimeText(image, at, at + 1, at + 2)));' \
    '                ShowInTime(edit, QTime(0, 0));' \
    "$k8"

try "a K8 write value shown blank" \
    src/editors/k8/ui/K8ModbusPages.cpp \
    '        edtSSIWriteRegVal->setText(registers ? ModbusWriteValueText(' \
    '        edtSSIWriteRegVal->setText(registers ? QString() : QStringLiteral("0")); (void)(registers ? ModbusWriteValueText(' \
    "$k8"

# Reals and addresses, judged by the second reading.
try "a real shown rounded to four decimals, unmarked" \
    src/editors/ui/TImageBinder.cpp \
    '            if (!zeroAsOne && !exact(text)) {' \
    '            if (false) {' \
    'EveryEditor/EditorFidelity.*/QuendalFX:EveryEditor/EditorFidelity.*/TamrixK8:EveryEditor/EditorFidelity.*/TamrixK4FX'

try "an address shown with its octets in storage order" \
    src/core/IPv4Address.cpp \
    '        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);' \
    '        .arg(address & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg(address >> 24);' \
    'EveryEditor/EditorFidelity.*/TamrixK6:EveryEditor/EditorFidelity.*/Brellow'

# Report lines of held controls.
try "a report line of a held flag printed as YES" \
    src/reports/ReportKit.cpp \
    '    return ReportEntry(kYesNo, FImage.I16(at));' \
    '    return YesNo(FImage.I16(at) != 0);' \
    'EveryEditor/EditorFidelity.*/BrellowFX:EveryEditor/EditorFidelity.*/TamrixK9FX:EveryEditor/EditorFidelity.*/TamrixK4FX'

try "a report line of a held site name printed cut to its edit" \
    src/editors/k9/K9FXReport.cpp \
    '    Value(QStringLiteral("Site Name:"), K.Text(0, 20));' \
    '    Value(QStringLiteral("Site Name:"), K.Text(0, 19));' \
    'EveryEditor/EditorFidelity.*/TamrixK9FX'

# The K8's deletes of records others point at and its times typed on the
# days the clocks change, judged by their own sequences (which must pass
# without a mutant first).
k8seq='K8EditorSequences.*'
if [ -z "$only" ] || [[ "a K8 sensor left on a freed measurement|a K8 time typed read on the neighbouring day" == *"$only"* ]]; then
    if run_checks "$k8seq"; then
        try "a K8 sensor left on a freed measurement (the delete of its device)" \
            src/editors/k8/TK8Records.cpp \
            '                cleared.append({sensor, K8ReadU16(FImage, at), 0});
                K8WriteU16(FImage, at, 0);' \
            '                cleared.append({sensor, K8ReadU16(FImage, at), 0});' \
            "$k8seq"
        try "a K8 time typed read on the neighbouring day (the UTC date's offset)" \
            src/config/common/ConfigHelpers.cpp \
            '        const QDateTime wall(day.addDays(d), shown, QTimeZone::utc());' \
            '        const QDateTime wall(from.date(), shown, QTimeZone::utc());' \
            "$k8seq"
    else
        results+=("NOT RUN      the K8 sequences: they fail without a mutant; see $out")
        survived=1
    fi
fi

# The fixed-model editors' times of day typed on the days the clocks change
# (which must pass without a mutant first).
times='AllFixedModels/EditorTimesOfDay.*'
if [ -z "$only" ] || [[ "a fixed editor's time of day taken through the PC's zone" == *"$only"* ]]; then
    if run_checks "$times"; then
        try "a fixed editor's time of day taken through the PC's zone" \
            src/editors/ui/TImageBinder.cpp \
            '        value = time->time();' \
            '        value = time->dateTime().toLocalTime().time();' \
            "$times"
    else
        results+=("NOT RUN      the fixed editors' times of day: they fail without a mutant; see $out")
        survived=1
    fi
fi

# The fixed-record editors' switch-offs of records others point at, judged
# by their own sequences (which must pass without a mutant first).
fixedseq='FixedEditorDeleteSequences.*'
if [ -z "$only" ] || [[ "a sensor on a switched-off SDI-12 device shown as on|an SDI-12 device page silent about its sensors|a switched-off sensor's page silent that its users keep it|a derived sensor's switched-off source named as on|an emptied message an alarm sends told as set|an alarm's switched-off sensor named as on" == *"$only"* ]]; then
    if run_checks "$fixedseq"; then
        try "a sensor on a switched-off SDI-12 device shown as on (the K4 FX's device list)" \
            src/editors/k4fx/ui/TfrCfgTamrixK4FX.cpp \
            '        if (ShownSDI12Address(k) >= 0)
            cboSDI12Device->addItem(' \
            '        if (ShownSDI12Address(k) >= -1)
            cboSDI12Device->addItem(' \
            "$fixedseq"
        try "an SDI-12 device page silent about its sensors (the K9 FX's)" \
            src/editors/k9/ui/TfrCfgTamrixK9FX.cpp \
            '                readers << SensorNameCaption(k, kSourceSDI12, SensorName(image, k));' \
            '                (void)k;' \
            "$fixedseq"
        try "a switched-off sensor's page silent that its users keep it (every fixed-record editor's)" \
            src/editors/fixed/ui/TfrFixedEditor.cpp \
            '    const bool off = FieldInt(findChild<QComboBox*>(QStringLiteral("cboSensorSource")), -1) == 0;' \
            '    const bool off = false;' \
            "$fixedseq"
        try "a derived sensor's switched-off source named as on (the K9 FX's)" \
            src/editors/k9/ui/TfrCfgTamrixK9FX.cpp \
            '                i, IsHeldEntry(cboDerivationSourceSensor, i) && sensor >= 0 && sensor < kSensorCount' \
            '                i, false && sensor >= 0 && sensor < kSensorCount' \
            "$fixedseq"
        try "an emptied message an alarm sends told as set (the K9 FX's)" \
            src/editors/k9/ui/TfrCfgTamrixK9FX.cpp \
            '        lines << (edit && edit->text().isEmpty()' \
            '        lines << (edit && edit->text().isEmpty() && false' \
            "$fixedseq"
        try "an alarm's switched-off sensor named as on (the K9 FX's alarm grid)" \
            src/editors/k9/ui/TK9FXAlarmGrid.cpp \
            '        sensors << (source == 0 ? SensorNameCaption(s, 0, QString())' \
            '        sensors << (source == 99 ? SensorNameCaption(s, 0, QString())' \
            "$fixedseq"
    else
        results+=("NOT RUN      the fixed-record editors' delete sequences: they fail without a mutant; see $out")
        survived=1
    fi
fi

# What the user takes back and what a page refuses, judged by the
# enumeration's take-back and refusal sequences.
takeback='EveryEditor/EditorFidelity.TakenBack*'

try "a derived address left stale when its source is set back" \
    src/editors/fixed/ui/TfrFixedEditor.cpp \
    '    if (!FSerialAddressShown)
        return;
    FSerialAddressShown = false;' \
    '    if (FSerialAddressShown || !FSerialAddressShown)
        return;
    FSerialAddressShown = false;' \
    "$takeback/BrellowFX:$takeback/TamrixK4FX:$takeback/QuendalFX"

try "a fallback stored after a refusal (the end set to the start)" \
    src/editors/fixed/ui/TfrFixedEditor.cpp \
    '    ShowStoredEnd(end);
    FRefusedStart = start;' \
    '    end->setTime(FieldTime(start));
    FRefusedStart = start;' \
    "$takeback/Brellow:$takeback/TamrixK4:$takeback/TamrixK6"

try "a fallback (\"Disabled\") stored after a refused SDI-12 address" \
    src/editors/k4fx/ui/TfrCfgTamrixK4FX.cpp \
    '        FBinder->Refill(cboSDI12Address->objectName());
        FLoading = loading;
        FAddressRefused = true;' \
    '        FLoading = loading;
        cboSDI12Address->setCurrentIndex(0);' \
    "$takeback/TamrixK4FX"

try "a text set back to the logger's value keeping the typed text's tail" \
    src/editors/fixed/ui/TfrFixedEditor.cpp \
    '    if (!FSession || !held)
        return;
    QByteArray& working = FSession->WorkingCopy();' \
    '    if (!FSession || !held || held)
        return;
    QByteArray& working = FSession->WorkingCopy();' \
    "$takeback/BrellowFX:$takeback/TamrixK6"

try "a pick its handler stored at once marked again, and the source the working copy holds taken as a new choice (the source's rules run on the next page change)" \
    src/editors/ui/TImageBinder.cpp \
    '            if (!FStoredPicks.remove(box))
                FFilled.remove(box);
@@
        if (StoredIn(FImage, source) == chosen)
            return one;' \
    '            FStoredPicks.remove(box);
            FFilled.remove(box);
@@
        if (false)
            return one;' \
    "$takeback/TamrixK9FX"

try "what a rule wrote left when the source it followed is set back" \
    src/editors/fixed/ui/TfrFixedEditor.cpp \
    '                if (writer == TImageBinder::TWriter::Rule) {' \
    '                if (writer == TImageBinder::TWriter::None && false) {' \
    "$takeback/TamrixK4FX"

echo
echo "== Mutants (seed $seed)"
for r in "${results[@]}"; do
    echo "$r"
done
exit $survived

#!/usr/bin/env python3
"""Checks that the batched runs run every test (cmake/LabelRegionalTests.cmake).

Each GoogleTest test is registered alone (label "alone") and named once more
in the filter of a batch of its executable (label "batch"); a regional one
also in a regional batch (label "regional_batch"). A name a filter cannot
hold (a "-", which starts the negative patterns, or a wildcard) would leave
tests unrun without a failure, so every filter is read back as GoogleTest
reads it. A folder's swept tests (vantelo_test_folder's SWEPT) run instead
in its own entries labelled "swept", whose filters may hold wildcards and
which GoogleTest may shard: their tests are listed by the executable, and
the shards of a filter must be all there. Usage: batches-cover.py <build folder>
"""
import json
import os
import subprocess
import sys


def gtest_name(ctest_name):
    return ctest_name.split("  # GetParam() = ")[0]


def labels(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return set(prop["value"])
    return set()


def positive_patterns(command):
    for arg in command[1:]:
        if arg.startswith("--gtest_filter="):
            text = arg[len("--gtest_filter="):]
            positive, _, negative = text.partition("-")
            return positive.split(":"), negative
    return None, ""


def environment(test):
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            return dict(v.split("=", 1) for v in prop["value"] if "=" in v)
    return {}


def listed(exe, text):
    """The tests the executable runs for the filter, as GoogleTest names them."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([exe, "--gtest_list_tests", "--gtest_filter=" + text], env=env, check=True,
                         capture_output=True, text=True).stdout
    names = []
    suite = ""
    for line in out.splitlines():
        text = line.split("#")[0].strip()
        if not text:
            continue
        if not line.startswith(" "):
            suite = text if text.endswith(".") else ""
        elif suite:
            names.append(suite + text)
    return names


def swept_runs(tests, faults):
    """The tests the swept entries run: {exe: [names]}, each filter once."""
    shards = {}
    for test in tests:
        if "swept" not in labels(test):
            continue
        command = test.get("command") or []
        text = next((a[len("--gtest_filter="):] for a in command[1:] if a.startswith("--gtest_filter=")), None)
        if text is None:
            faults.append(f"{test['name']}: no filter")
            continue
        env = environment(test)
        total = int(env.get("GTEST_TOTAL_SHARDS", "1"))
        index = int(env.get("GTEST_SHARD_INDEX", "0"))
        shards.setdefault((command[0], text, total), set()).add(index)
    runs = {}
    for (exe, text, total), indices in shards.items():
        if indices != set(range(total)):
            faults.append(f"swept: {exe} {text}: shards {sorted(indices)} of {total}")
        names = listed(exe, text)
        if not names:
            faults.append(f"swept: {exe} {text}: no test")
        runs.setdefault(exe, []).extend(names)
    return runs


def main():
    build = sys.argv[1]
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    faults = []
    want = {"batch": {}, "regional_batch": {}}
    have = {"batch": {}, "regional_batch": {}}
    for test in tests:
        marks = labels(test)
        command = test.get("command") or []
        if not command:
            continue
        exe = command[0]
        if "alone" in marks:
            name = gtest_name(test["name"])
            want["batch"].setdefault(exe, []).append(name)
            if "regional" in marks:
                want["regional_batch"].setdefault(exe, []).append(name)
        for kind in ("batch", "regional_batch"):
            if kind in marks:
                patterns, negative = positive_patterns(command)
                if patterns is None:
                    faults.append(f"{test['name']}: no filter")
                    continue
                if negative:
                    faults.append(f"{test['name']}: its filter holds a '-': the rest would not run: -{negative[:80]}")
                for p in patterns:
                    if any(c in p for c in "*?"):
                        faults.append(f"{test['name']}: the pattern {p!r} is a wildcard")
                    have[kind].setdefault(exe, []).append(p)
    for exe, names in swept_runs(tests, faults).items():
        have["batch"].setdefault(exe, []).extend(names)
    counted = 0
    for kind in want:
        for exe, names in want[kind].items():
            runs = have[kind].get(exe, [])
            for name in names:
                n = runs.count(name)
                counted += 1
                if n != 1:
                    faults.append(f"{kind}: {name} of {exe} is in {n} batches")
            extra = set(runs) - set(names)
            for name in sorted(extra):
                faults.append(f"{kind}: {name} of {exe} is batched but is no test")
    if not want["batch"]:
        faults.append("no test is labelled alone")
    for fault in faults:
        print(fault)
    print(f"{counted} batch places checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes tests/test-costs.txt from the costs CTest kept in a test build.

CTest starts the tests it knows to be slow first, from the costs it keeps
(build/Testing/Temporary/CTestCostData.txt); a fresh build keeps none, and a
slow batch started last holds up the whole run. tests/test-costs.txt carries
the slow tests' costs into every build: CTest reads them as each test's
COST, and the batches (cmake/LabelRegionalTests.cmake) put a slow test in a
batch of its own and weigh each batch by them. Refresh it after a run of
each test alone (`VANTELO_ALONE=1 scripts/test.sh`):

    scripts/test-costs.py build
"""
import os
import re
import sys

THRESHOLD = 2.0  # seconds: the lighter tests are left to the batch size


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    source = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
    costs = {}
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line == "---":
                break
            parts = line.rsplit(" ", 2)
            if len(parts) != 3:
                continue
            name, _, cost = parts
            name = name.split("  # GetParam() = ")[0]
            if re.search(r"_(regional_)?batch_[0-9]+$", name):
                continue
            if float(cost) >= THRESHOLD:
                costs[name] = max(costs.get(name, 0.0), float(cost))
    target = os.path.join(os.path.dirname(__file__), "..", "tests", "test-costs.txt")
    with open(target, "w", encoding="utf-8") as f:
        f.write("# Seconds a test took in a run of each test alone, six at a time on two\n"
                "# cores, for the tests of two seconds or more (scripts/test-costs.py).\n")
        for name, cost in sorted(costs.items(), key=lambda kv: (-kv[1], kv[0])):
            f.write(f"{cost:.1f} {name}\n")
    print(f"{len(costs)} tests written to {os.path.normpath(target)}")


if __name__ == "__main__":
    main()

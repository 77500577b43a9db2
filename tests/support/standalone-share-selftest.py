#!/usr/bin/env python3
"""The standalone check's share of recent sources holds all a merge brought.

Builds a small repository in a temporary folder: a branch of twelve commits,
each adding a source, merged after a later commit on the main line. Every
one of the twelve must be in the share (scripts/check-standalone.py's
recently_changed); the last ten commits of the log hold only ten of them.
A short history (fewer than ten commits) gives all its sources.
Usage: standalone-share-selftest.py <source folder>
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

spec = importlib.util.spec_from_file_location(
    "standalone", os.path.join(sys.argv[1], "scripts", "check-standalone.py"))
standalone = importlib.util.module_from_spec(spec)
spec.loader.exec_module(standalone)


def git(repo, *args):
    env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
               GIT_COMMITTER_EMAIL="t@t", GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_SYSTEM=os.devnull)
    subprocess.run(["git", "-C", repo, *args], check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def commit(repo, name, when):
    with open(os.path.join(repo, name), "w") as f:
        f.write("// " + name + "\n")
    git(repo, "add", name)
    git(repo, "commit", "-q", "-m", name, "--date", when)


failures = []
with tempfile.TemporaryDirectory() as repo:
    git(repo, "init", "-q", "-b", "main")
    commit(repo, "first.cpp", "2026-01-01T00:00:00")
    short = standalone.recently_changed(repo)
    if short != {os.path.join(repo, "first.cpp")}:
        failures.append(f"a history of one commit gives {sorted(short)}")
    git(repo, "checkout", "-q", "-b", "side")
    branch = [f"side{i:02}.cpp" for i in range(12)]
    for i, name in enumerate(branch):
        commit(repo, name, f"2026-01-02T{i:02}:00:00")
    git(repo, "checkout", "-q", "main")
    commit(repo, "main.cpp", "2026-01-03T00:00:00")
    git(repo, "merge", "-q", "--no-ff", "-m", "merge", "side")
    share = standalone.recently_changed(repo)
    missed = [n for n in branch + ["main.cpp"] if os.path.join(repo, n) not in share]
    if missed:
        failures.append("the share misses what the merge brought: " + ", ".join(missed))

for f in failures:
    print("standalone-share-selftest:", f)
sys.exit(1 if failures else 0)

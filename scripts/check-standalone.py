#!/usr/bin/env python3
"""Checks that every source the batched build compiles also compiles on its own.

The test build compiles each target's sources in batches of eight (a test
executable's of forty; cmake/UnityBuild.cmake): a source that forgets a header is then carried by a
neighbour that includes it, and only the plain build (`cmake -S . -B build &&
cmake --build build`) stops on it. This script reads the batched build's
compile commands, and runs each source of each batch through a compiler
alone with the batch's own flags, syntax only (no code is generated).

The compiler is clang++ where it is installed (scripts/setup.sh installs
it), not the build's g++: the fuzz build is made with clang, which refuses
some of what g++ lets through (a lambda that captures a structured binding,
a range-for variable declared again in its own body), and the batched g++
build already compiles every source once. VANTELO_STANDALONE_CXX names
another compiler; its syntax-only pass costs about what g++'s did.

A whole check costs about as much as compiling the tree file by file again,
which is what the batches save, so the test command checks a share each run:
every source the last five commits of the main line brought (a merge's
whole; each is so checked in five runs, where ten cost the test command
minutes of a core after a few large merges), and one in sixty-four of the
others, chosen by the day so that
every source is checked within two months
(a whole check takes about an hour of a core).
VANTELO_STANDALONE_ALL=1 checks every source.

Usage: scripts/check-standalone.py [build folder] [jobs]
Exit 0 when every checked source compiles alone, 1 with the failing sources
and the compiler's first lines, 2 when the build folder holds no batched build.
"""
import concurrent.futures
import datetime
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import zlib

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def batch_members(unity_file):
    with open(unity_file, encoding="utf-8") as f:
        return [p for p in INCLUDE.findall(f.read()) if p.endswith((".cpp", ".cc", ".cxx", ".c"))]


def alone_command(args, unity_file, source, compiler=None):
    """The batch's command for one source: same flags, syntax only, no output.

    With a compiler named, it stands in for the batch's own."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a == unity_file:
            continue
        out.append(a)
    # The launcher (ccache) caches nothing for a syntax-only run: call the compiler.
    while out and (os.path.basename(out[0]) in ("env", "ccache") or "=" in out[0]):
        out.pop(0)
    if compiler:
        out[0] = compiler
        if "clang" in os.path.basename(compiler):
            # The flags are g++'s: a warning clang does not know is no fault.
            out.append("-Wno-unknown-warning-option")
    return out + ["-fsyntax-only", source]


def chosen_compiler():
    named = os.environ.get("VANTELO_STANDALONE_CXX")
    if named:
        return named
    return shutil.which("clang++")


# The commits of the main line whose sources every run checks.
RECENT = 5


def recently_changed(top):
    """Sources the last RECENT commits of the main line brought in, merges whole.

    A merge's own commits can be many more than RECENT, and by date they
    interleave with older ones, so the last commits of the log miss sources
    a large merge brought. The difference from the RECENT-th commit back
    along the first parents holds all of them. A history of RECENT commits
    or fewer, or a shallow clone, is taken from its oldest commit on.
    """
    def git(*args):
        return subprocess.run(["git", "-C", top, *args], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    base = git("rev-parse", "--verify", "-q", f"HEAD~{RECENT}^{{commit}}")
    if base.returncode == 0:
        r = git("diff", "--name-only", base.stdout.strip(), "HEAD")
    else:
        r = git("log", "--name-only", "--format=", "HEAD")
    return {os.path.join(top, line) for line in r.stdout.split()} if r.returncode == 0 else set()


# The day's share of the sources no recent commit touched: one in SHARE.
SHARE = 64


def todays_share(sources, top):
    if os.environ.get("VANTELO_STANDALONE_ALL") == "1":
        return sources
    day = datetime.date.today().toordinal() % SHARE
    changed = recently_changed(top)
    return [s for s in sources
            if s in changed or zlib.crc32(os.path.relpath(s, top).encode()) % SHARE == day]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
    path = os.path.join(build, "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as f:
            entries = json.load(f)
    except OSError:
        print(f"check-standalone: {path} not found; configure and build first", file=sys.stderr)
        return 2
    compiler = chosen_compiler()
    work = []
    for e in entries:
        unity_file = e["file"]
        if "/Unity/unity_" not in unity_file:
            continue  # compiled on its own already
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        for source in batch_members(unity_file):
            work.append((source, e["directory"], alone_command(args, unity_file, source, compiler)))
    if not work:
        print(f"check-standalone: {build} holds no batched build; nothing to check", file=sys.stderr)
        return 2
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    chosen = set(todays_share([w[0] for w in work], top))
    batched = len(work)
    work = [w for w in work if w[0] in chosen]

    def run(item):
        source, directory, cmd = item
        r = subprocess.run(cmd, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return source, r.returncode, r.stdout

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, code, output in pool.map(run, work):
            if code != 0:
                failed.append((source, output))
    if failed:
        for source, output in failed:
            print(f"== {os.path.relpath(source, top)} does not compile on its own with {os.path.basename(work[0][2][0])}:")
            print("\n".join(output.splitlines()[:12]))
        print(f"check-standalone: {len(failed)} of {len(work)} sources do not compile on their own")
        return 1
    by = os.path.basename(compiler) if compiler else "the build's compiler"
    print(f"check-standalone: {len(work)} of {batched} batched sources checked with {by}, all compile on their own")
    return 0


if __name__ == "__main__":
    sys.exit(main())

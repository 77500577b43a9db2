#!/usr/bin/env python3
"""Checks that the batches of the batched build compile as their files do alone.

In the batched build (VANTELO_UNITY_BUILD) up to eight sources of a target
(forty of a test executable) are compiled as one unit. A function that a file keeps to itself (static, or in an
unnamed namespace) is then seen by the files after it in its batch: if one of
them keeps a function of the same name, a call there may pick the other file's
function as a better overload, and the build still succeeds. A macro defined in
a source file likewise reaches the files after it. This check reads each batch
the build generated and fails when two of its files keep a function of the same
name in one namespace, or a file uses a name that an earlier file of the
batch defines as a macro. Such a file wraps its code in a namespace of its
own, renames apart or is listed in cmake/unity-own-units.txt.

Usage: unity-batches.py <build folder>
"""
import os
import re
import sys

NAME = re.compile(r"[A-Za-z_]\w*")


def strip(text):
    """The text with comments, string and character literals blanked."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            i = n if j < 0 else j + len(end)
            out.append('""')
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def local_functions(code):
    """The functions a file keeps to itself (static at namespace scope, or
    defined in an unnamed namespace), each as the named namespaces around it
    and its name: only functions of one namespace meet."""
    names = set()
    stack = []  # 'anon', 'block' or the namespace's name for each open brace
    start = 0  # where the current declaration at this level began
    for m in re.finditer(r"[{};]", code):
        c = m.group()
        at_namespace_level = "block" not in stack
        if c == "{":
            head = code[start:m.start()]
            if at_namespace_level:
                if re.search(r"\bnamespace\s*$", head):
                    stack.append("anon")
                    start = m.end()
                    continue
                named = re.search(r"\bnamespace\s+([\w:]+)\s*$", head)
                if named or re.search(r'\bextern\s*""\s*$', head):
                    stack.append(named.group(1) if named else "")
                    start = m.end()
                    continue
                f = re.search(r"(\w+)\s*\((?:[^()]|\([^()]*\))*\)\s*(?:const\s*)?(?:noexcept\s*)?(?:->[^{]*)?$",
                              head)
                if f and not re.search(r"\b(class|struct|union|enum)\b", head) and "=" not in head.split("(")[0]:
                    name = f.group(1)
                    local = "anon" in stack or re.search(r"(^|\s)static\s", " " + head.strip())
                    if local and not name.isupper() and name not in ("if", "for", "while", "switch", "return"):
                        names.add((tuple(n for n in stack if n not in ("anon", "")), name))
            stack.append("block")
        elif c == "}":
            if stack:
                stack.pop()
        start = m.end()
    return names


def macros(text):
    return set(re.findall(r"^\s*#\s*define\s+(\w+)", text, re.M)) - set(
        re.findall(r"^\s*#\s*undef\s+(\w+)", text, re.M))


def main():
    build = sys.argv[1]
    faults = []
    batches = 0
    for root, _, files in os.walk(build):
        for f in sorted(files):
            if not re.fullmatch(r"unity_\d+_cxx\.cxx", f):
                continue
            batches += 1
            path = os.path.join(root, f)
            sources = re.findall(r'^#include "([^"]+)"', open(path).read(), re.M)
            seen_functions = {}
            seen_macros = {}
            for src in sources:
                text = open(src, encoding="utf-8", errors="replace").read()
                code = strip(text)
                for key in sorted(local_functions(code)):
                    name = "::".join(key[0] + (key[1],))
                    if key in seen_functions:
                        faults.append(f"{src}: keeps a function {name}, as {seen_functions[key]} does in its batch")
                    seen_functions.setdefault(key, src)
                used = set(NAME.findall(code))
                for name in sorted(used & set(seen_macros)):
                    faults.append(f"{src}: uses {name}, a macro {seen_macros[name]} defines in its batch")
                for name in macros(code):
                    seen_macros.setdefault(name, src)
    for fault in faults:
        print(fault)
    if batches == 0:
        print(f"no batches under {build}: not a batched build")
        return 1
    print(f"{batches} batches, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

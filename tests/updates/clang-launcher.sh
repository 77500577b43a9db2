#!/bin/sh
# Compiler and linker launcher of the sanitizer build of the update source's
# tests: runs clang++ in place of the project's compiler ($1) with the same
# arguments. Clang reports a stack variable used after its scope ended even
# in the destructors that run as a function returns; GCC does not.
shift
exec clang++ "$@"

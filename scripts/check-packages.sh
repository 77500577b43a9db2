#!/usr/bin/env bash
# After configuring: every CMake package configuration, library, program and
# pkg-config file that the configure step found must come from a Debian
# package that scripts/setup.sh installs, with its Depends but without its
# Recommends (setup uses --no-install-recommends). A package that happens to
# be on this machine must not hide a missing install step, because a fresh
# machine has only what setup installs.
#
# Usage: scripts/check-packages.sh [build folder]   (default: build)
# Exit 0 when everything is accounted for, 1 with a list when not, 2 when the
# build folder is not configured.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "check-packages: no build folder ${1:-build}" >&2; exit 2; }
cache=$build/CMakeCache.txt
if [ ! -f "$cache" ]; then
    echo "check-packages: $cache not found; configure first" >&2
    exit 2
fi
if ! command -v dpkg >/dev/null 2>&1 || ! command -v apt-cache >/dev/null 2>&1; then
    echo "check-packages: not a Debian system, nothing checked"
    exit 0
fi

# The packages setup.sh installs, read from its own list.
mapfile -t named < <(bash -c 'eval "$(sed -n "/^packages=(/,/)/p" "$1")"; printf "%s\n" "${packages[@]}"' _ scripts/setup.sh)
if [ "${#named[@]}" -eq 0 ]; then
    echo "check-packages: no packages=(...) list in scripts/setup.sh" >&2
    exit 2
fi

# A name that is only provided by other packages never shows as installed
# to setup's own check, so setup would install again on every run.
# (Each apt-cache call loads the whole package cache, so they are few.)
declare -A real=()
while read -r p; do real[$p]=1; done < <(apt-cache show --no-all-versions "${named[@]}" 2>/dev/null | sed -n 's/^Package: //p')
missing=()
for p in "${named[@]}"; do
    if [ -z "${real[$p]:-}" ]; then
        providers=$(apt-cache showpkg "$p" 2>/dev/null | sed -n '/^Reverse Provides:/,$p' | tail -n +2 | awk '{print $1}' | sort -u | tr '\n' ' ')
        missing+=("scripts/setup.sh names $p, which is no package of its own${providers:+ (provided by ${providers% })}")
        read -r -a more <<<"$providers"
        named+=("${more[@]}")
    fi
done

# Their closure over Depends and Pre-Depends. Alternatives are all taken,
# which errs towards passing, never towards a false alarm.
declare -A closure=()
while read -r p; do
    closure[${p%%:*}]=1
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
             --no-enhances "${named[@]}" 2>/dev/null | grep -v '^[ <]' | sort -u)

# What configure found: cache entries that name files or folders outside the
# source and build trees.
declare -A found=() # file -> cache entry that led to it
add_found() {
    case "$1" in "$top"/* | "$build"/*) return ;; esac
    [ -f "$1" ] && found[$1]=$2
    return 0
}
while IFS= read -r line; do
    key=${line%%:*}
    value=${line#*=}
    case "$value" in /*) ;; *) continue ;; esac
    case "$line" in
    *_DIR:PATH=*)
        # A package configuration folder: its <Name>Config.cmake or <name>-config.cmake.
        name=${key%_DIR}
        lower=$(tr '[:upper:]' '[:lower:]' <<<"$name")
        for f in "$value/${name}Config.cmake" "$value/${lower}-config.cmake"; do
            if [ -f "$f" ]; then add_found "$f" "$key"; break; fi
        done
        ;;
    *:FILEPATH=*) add_found "$value" "$key" ;;
    esac
done < <(grep -E '^[A-Za-z0-9_.+-]+:(PATH|FILEPATH)=/' "$cache")
# pkg-config modules found by pkg_check_modules, by their .pc files.
while IFS= read -r module; do
    [ -n "$module" ] || continue
    pc=$(pkg-config --path "$module" 2>/dev/null || true)
    [ -n "$pc" ] && add_found "$(realpath -s "$pc")" "pkg-config $module"
done < <(sed -n 's/^[A-Za-z0-9_]*_MODULE_NAME:INTERNAL=//p' "$cache")

if [ "${#found[@]}" -eq 0 ]; then
    echo "check-packages: the cache names no files; nothing checked"
    exit 0
fi

# Owners, in one dpkg call. A file may be registered under its resolved path
# (alternatives links such as /usr/bin/c++) or without the /usr prefix.
candidates() {
    local f=$1 r
    r=$(realpath "$f")
    printf '%s\n' "$f" "$r"
    case "$f" in /usr/*) printf '%s\n' "${f#/usr}" ;; esac
    case "$r" in /usr/*) printf '%s\n' "${r#/usr}" ;; esac
}
declare -A owners=()
mapfile -t queries < <(for f in "${!found[@]}"; do candidates "$f"; done | sort -u)
while IFS= read -r line; do
    path=${line##*: }
    owners[$path]=${line%: *}
done < <(dpkg -S "${queries[@]}" 2>/dev/null | grep -v '^diversion ' || true)

for f in $(printf '%s\n' "${!found[@]}" | sort); do
    pkgs=""
    while IFS= read -r c; do
        if [ -n "${owners[$c]:-}" ]; then pkgs=${owners[$c]}; break; fi
    done < <(candidates "$f")
    if [ -z "$pkgs" ]; then
        missing+=("$f (${found[$f]}): belongs to no Debian package")
        continue
    fi
    ok=false
    IFS=', ' read -r -a list <<<"$pkgs"
    for p in "${list[@]}"; do
        [ -n "${closure[${p%%:*}]:-}" ] && ok=true
    done
    $ok || missing+=("$f (${found[$f]}): from $(sed -E "s/:[a-z0-9]+//g" <<<"$pkgs"), which scripts/setup.sh does not install")
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "check-packages: a fresh machine set up by scripts/setup.sh would build differently:"
    printf '  %s\n' "${missing[@]}"
    echo "Add the package to the packages=(...) list of scripts/setup.sh, or stop the build from looking for it."
    exit 1
fi
echo "check-packages: all ${#found[@]} files that configure found come from packages that scripts/setup.sh installs"

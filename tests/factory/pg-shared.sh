#!/usr/bin/env bash
# The PostgreSQL server that the factory tests of one CTest run share
# (TPgCluster::Shared): start makes and starts it in <folder>, reachable only
# through a Unix socket there; stop stops it and removes the folder. Run as
# root, the server runs as the postgres (or nobody) account; when that
# account cannot reach <folder> (a folder above it is private: root's home,
# one made by mktemp -d), the server gets a folder of its own under /tmp,
# <folder> becomes a link to it, and stop removes both.
# Without PostgreSQL start does nothing, and the tests say why they skip.
# Usage: pg-shared.sh start|stop <folder>
set -euo pipefail
what=${1:?start or stop}
dir=${2:?folder}
initdb=$(command -v initdb || ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$initdb" ]; then
    echo "PostgreSQL is not installed: the tests start no server"
    rm -rf "$dir"
    exit 0
fi
bin=$(dirname "$initdb")
runas=()
owner=
if [ "$(id -u)" = 0 ]; then
    owner=postgres
    id "$owner" >/dev/null 2>&1 || owner=nobody
    runas=(setpriv --reuid="$(id -u "$owner")" --regid="$(id -g "$owner")" --clear-groups)
fi

# The folder the server lives in: <folder> itself, or what it links to.
place() {
    if [ -L "$dir" ]; then readlink -f "$dir"; else printf '%s\n' "$dir"; fi
}

# Stops a server left in the folder and removes it (and a folder of the
# server's own that <folder> links to).
clear_folder() {
    local real
    real=$(place)
    if [ -f "$real/data/postmaster.pid" ]; then
        "${runas[@]}" "$bin/pg_ctl" -D "$real/data" -m immediate -w -t 600 stop >/dev/null 2>&1 || true
    fi
    if [ -L "$dir" ]; then
        # Only a folder this script made is removed through the link.
        case $real in
        /tmp/vantelo-pg.*) rm -rf "$real" ;;
        esac
        rm -f "$dir"
    fi
    rm -rf "$dir"
}

# The first folder from / down to $1 that the account cannot pass through.
private_folder() {
    local path=$1 part=""
    local IFS=/
    for name in $path; do
        [ -n "$name" ] || continue
        part="$part/$name"
        if [ -d "$part" ] && ! "${runas[@]}" test -x "$part"; then
            printf '%s\n' "$part"
            return
        fi
    done
}

case $what in
start)
    clear_folder
    mkdir -p "$dir"
    if [ -n "$owner" ]; then
        chown "$owner" "$dir"
        if ! "${runas[@]}" test -w "$dir" -a -x "$dir"; then
            blocked=$(private_folder "$(readlink -f "$dir")")
            own=$(mktemp -d /tmp/vantelo-pg.XXXXXX)
            chown "$owner" "$own"
            if ! "${runas[@]}" test -w "$own" -a -x "$own"; then
                rm -rf "$own" "$dir"
                echo "The $owner account, which runs the test server when the tests run as root, cannot reach" \
                     "$dir (${blocked:-a folder above it} is private) nor $own. Run the tests as another user," \
                     "or from a checkout in a folder that account can reach." >&2
                exit 1
            fi
            echo "The $owner account cannot reach $dir (${blocked:-a folder above it} is private):" \
                 "the server runs in $own, which $dir links to"
            rmdir "$dir"
            ln -s "$own" "$dir"
        fi
    fi
    real=$(place)
    "${runas[@]}" "$bin/initdb" -D "$real/data" -U vantelo --auth=trust -E UTF8 --locale=C --no-sync >/dev/null
    "${runas[@]}" "$bin/pg_ctl" -D "$real/data" -l "$real/server.log" -w -t 600 \
        -o "-k $real -c listen_addresses='' -p 5439 -c fsync=off -c max_connections=200" start
    ;;
stop)
    real=$(place)
    if [ -f "$real/data/postmaster.pid" ]; then
        "${runas[@]}" "$bin/pg_ctl" -D "$real/data" -m immediate -w -t 600 stop
    fi
    clear_folder
    ;;
*)
    echo "start or stop" >&2
    exit 2
    ;;
esac

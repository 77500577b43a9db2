#!/usr/bin/env bash
# The PostgreSQL server that the factory tests of one CTest run share
# (TPgCluster::Shared): start makes and starts it in <folder>, reachable only
# through a Unix socket there; stop stops it and removes the folder. Run as
# root, the server runs as the postgres (or nobody) account. Without
# PostgreSQL start does nothing, and the tests say why they skip.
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
case $what in
start)
    if [ -f "$dir/data/postmaster.pid" ]; then
        "${runas[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    [ -z "$owner" ] || chown "$owner" "$dir"
    "${runas[@]}" "$bin/initdb" -D "$dir/data" -U vantelo --auth=trust -E UTF8 --locale=C --no-sync >/dev/null
    "${runas[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 600 \
        -o "-k $dir -c listen_addresses='' -p 5439 -c fsync=off -c max_connections=200" start
    ;;
stop)
    if [ -f "$dir/data/postmaster.pid" ]; then
        "${runas[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 600 stop
    fi
    rm -rf "$dir"
    ;;
*)
    echo "start or stop" >&2
    exit 2
    ;;
esac

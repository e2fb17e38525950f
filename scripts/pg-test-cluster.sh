#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the database tests, apart from the system's own.
#   pg-test-cluster.sh start DIR PORT   create it if missing, start it, ensure role and database
#   pg-test-cluster.sh stop DIR         stop it (the files stay for the next start)
# Role "salary" (password "salary") logs in over TCP on 127.0.0.1:PORT with a password, so the
# tests go through the same credentials path as production; the superuser uses the socket in DIR.
# The role may create databases: each test program makes its own beside salary_test.
set -euo pipefail

usage() {
    echo "usage: $0 start DIR PORT | stop DIR" >&2
    exit 2
}

# The newest installed server version, so a Debian upgrade needs no edit here.
bin_dir() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [[ -x "$dir/initdb" ]] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
    echo "$dir"
}

# The server refuses to run as root; as root, run it as the postgres account.
as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

running() {
    as_owner "$BIN/pg_ctl" status -D "$DIR/data" >/dev/null 2>&1
}

create_cluster() {
    mkdir -p "$DIR"
    if [[ $(id -u) -eq 0 ]]; then chown postgres: "$DIR"; fi
    chmod 700 "$DIR"
    as_owner "$BIN/initdb" -D "$DIR/data" -U postgres -E UTF8 --no-locale \
        --auth-local=trust --auth-host=scram-sha-256 >/dev/null
}

ensure_role_and_database() {
    as_owner "$BIN/psql" -h "$DIR" -p "$PORT" -U postgres -d postgres -qAt -v ON_ERROR_STOP=1 \
        >/dev/null <<'SQL'
SELECT 'CREATE ROLE salary LOGIN PASSWORD ''salary'''
    WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'salary') \gexec
ALTER ROLE salary CREATEDB;
SELECT 'CREATE DATABASE salary_test OWNER salary ENCODING ''UTF8'' TEMPLATE template0'
    WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = 'salary_test') \gexec
SQL
}

start() {
    [[ -f "$DIR/data/PG_VERSION" ]] || create_cluster
    if ! running; then
        as_owner "$BIN/pg_ctl" start -D "$DIR/data" -l "$DIR/server.log" -w -s \
            -o "-p $PORT -k $DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    ensure_role_and_database
}

stop() {
    [[ -f "$DIR/data/PG_VERSION" ]] || return 0
    if running; then
        as_owner "$BIN/pg_ctl" stop -D "$DIR/data" -m fast -w -s
    fi
}

[[ $# -ge 2 ]] || usage
BIN=$(bin_dir)
DIR=$(realpath -m "$2")
case "$1" in
    start) [[ $# -eq 3 ]] || usage; PORT=$3; start ;;
    stop) [[ $# -eq 2 ]] || usage; stop ;;
    *) usage ;;
esac

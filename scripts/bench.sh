#!/usr/bin/env bash
# The benchmark command (never part of the tests): builds the server, makes the large SQLite
# database once (salary-admin bench: 5,000 employees, 24 months), starts the real server on a
# free port against it and prints, for each hot call, the call through the HTTP API next to the
# bare work it cannot avoid.
#   SALARY_BENCH_BUILD   build folder (default: the release build)
#   SALARY_BENCH_RUNS    timed runs per figure (default 15, after 3 warm-ups)
#   SALARY_BENCH_ONLY    one part alone: postgres, lists, payments, bulk, documents, summary,
#                        paying, review, history, tax, taxmonth, memory (100 sessions at once,
#                        two rounds), sessions (what logged-in clerks cost) or page
#   SALARY_BENCH_CORES   the processors the browser of the page part runs on (default the last
#                        two: a clerk's office computer has two)
# The lists are also timed on PostgreSQL: a throw-away cluster of its own holds the same large
# data, and a second server runs on it, a third through psqlODBC (the ODBC engine of SQL
# Server's path, timed against libpq's). The page part drives the built client in Chromium on the
# same server, each action from the clerk's input to the frame that shows its last change.
source "$(dirname "$0")/lib.sh"
install_packages "${RUNTIME_PACKAGES[@]}" "${DEVELOPMENT_PACKAGES[@]}" postgresql chromium
ONLY="${SALARY_BENCH_ONLY:-}"

BENCH_BUILD="${SALARY_BENCH_BUILD:-$BUILD}"
BENCH_ROOT="$REPO/build/bench"
PROGRAM_DIR="$BENCH_ROOT/program"
SERVER_PID=""
PG_PROGRAM_DIR="$BENCH_ROOT/program-pg"
PG_CLUSTER="$BENCH_ROOT/pg"
PG_SERVER_PID=""
PG_ODBC_PROGRAM_DIR="$BENCH_ROOT/program-pg-odbc"
PG_ODBC_SERVER_PID=""

cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  [ -n "$PG_SERVER_PID" ] && kill "$PG_SERVER_PID" 2>/dev/null && wait "$PG_SERVER_PID" 2>/dev/null
  [ -n "$PG_ODBC_SERVER_PID" ] && kill "$PG_ODBC_SERVER_PID" 2>/dev/null &&
    wait "$PG_ODBC_SERVER_PID" 2>/dev/null
  "$REPO/scripts/pg-test-cluster.sh" stop "$PG_CLUSTER" || true
  return 0
}
trap cleanup EXIT

log "Building the server and the benchmark"
cmake -S "$REPO" -B "$BENCH_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALARY_BUILD_TESTS=OFF >/dev/null
cmake --build "$BENCH_BUILD" -j "$(nproc)" --target salary salary-admin salary_bench

# The program folder: the server's own folders, a settings file naming the bench database, and
# the client as built (the first load is counted from what the server sends of it).
mkdir -p "$PROGRAM_DIR/files/etc" "$PROGRAM_DIR/web" "$PROGRAM_DIR/temp" "$PROGRAM_DIR/log"
install -m 755 "$BENCH_BUILD/server/salary" "$BENCH_BUILD/server/admin/salary-admin" "$PROGRAM_DIR/"
cp "$REPO/server/etc/jdata.defaults.ini" "$PROGRAM_DIR/files/etc/"
# No backup of the large database while the figures are timed.
printf '[SECURITY]\nDB_DRIVER=SQLite\nDB_SERVER=localhost\nDB_NAME=bench.db\nDB_PORT=1433\n[SERVER]\nBACKUP_TIME=\n' \
  >"$PROGRAM_DIR/files/etc/jdata.ini"
sed -n '/^\[ORGANISATION\]/,$p' "$REPO/server/etc/jdata.demo.ini" >>"$PROGRAM_DIR/files/etc/jdata.ini"
# A build without the compressed copies is older than the server that sends them.
[ -f "$REPO/client/dist/index.html.br" ] || { log "Building the client"; build_client; }
[ -d "$REPO/client/node_modules/@playwright/test" ] ||
  (cd "$REPO/client" && npm ci --no-audit --no-fund --loglevel=error)
rm -rf "$PROGRAM_DIR/web" && cp -r "$REPO/client/dist" "$PROGRAM_DIR/web"
# The templates, as an installation lays them out for group 01.
mkdir -p "$PROGRAM_DIR/files/report"
cp "$REPO/server/etc/report/rpttotalsalary.fr3" "$PROGRAM_DIR/files/report/rpttotalsalary01.fr3"
cp "$REPO/server/etc/report/Slip2023.fr3" "$REPO/server/etc/report/TransferList.fr3" \
  "$REPO/server/etc/report/Pnd1Attachment.fr3" \
  "$REPO/server/etc/report/Pnd1kAttachment.fr3" "$REPO/server/etc/report/Certificate50.fr3" \
  "$PROGRAM_DIR/files/report/"
DATABASE="$PROGRAM_DIR/files/bench.db"
if [ ! -s "$DATABASE" ]; then
  log "Creating the benchmark database (once)"
  "$PROGRAM_DIR/salary-admin" bench --ini "$PROGRAM_DIR/files/etc/jdata.ini"
fi
# A database kept from an older version gets what this one needs (the change history among it):
# the saves and copies are timed with their records.
"$PROGRAM_DIR/salary-admin" upgrade --ini "$PROGRAM_DIR/files/etc/jdata.ini"

PORT="$(free_port)"
log "Starting the server on port $PORT"
SALARY_TEST_PORT=$PORT "$PROGRAM_DIR/salary" >"$BENCH_ROOT/server.out" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do
  curl -fs "http://127.0.0.1:$PORT/" >/dev/null && break
  kill -0 "$SERVER_PID" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$SERVER_PID" 2>/dev/null; then
  cat "$BENCH_ROOT/server.out"
  echo "The server did not start" >&2
  exit 1
fi

# The page as the clerk feels it, in Chromium held to two processors.
page_part() {
  local last=$(($(nproc) - 1))
  local cores="${SALARY_BENCH_CORES:-$((last > 0 ? last - 1 : 0)),$last}"
  log "The page in Chromium on processors $cores: medians of ${SALARY_BENCH_RUNS:-15} runs after 2 warm-ups"
  (cd "$REPO/client" &&
    SALARY_BENCH_PAGE=1 SALARY_BASE_URL="http://127.0.0.1:$PORT" \
      taskset -c "$cores" npx playwright test --project page-bench --reporter=list)
}
if [ "$ONLY" = page ]; then
  page_part
  exit
fi

PG_PORT="$(free_port)"
log "Starting PostgreSQL on port $PG_PORT with the same data"
"$REPO/scripts/pg-test-cluster.sh" start "$PG_CLUSTER" "$PG_PORT"
PG_CONNECTION="host=127.0.0.1 port=$PG_PORT dbname=salary_bench user=salary password=salary"
PGPASSWORD=salary psql -h 127.0.0.1 -p "$PG_PORT" -U salary -d salary_test -qAt -v ON_ERROR_STOP=1 \
  >/dev/null <<'SQL'
SELECT 'CREATE DATABASE salary_bench ENCODING ''UTF8'' TEMPLATE template0'
    WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = 'salary_bench') \gexec
SQL
# The same program folder without the SQLite file, its settings naming the cluster.
rm -rf "$PG_PROGRAM_DIR"
mkdir -p "$PG_PROGRAM_DIR/files"
cp -a "$PROGRAM_DIR/salary" "$PROGRAM_DIR/salary-admin" "$PROGRAM_DIR/web" "$PROGRAM_DIR/temp" \
  "$PROGRAM_DIR/log" "$PG_PROGRAM_DIR/"
cp -a "$PROGRAM_DIR/files/etc" "$PROGRAM_DIR/files/report" "$PG_PROGRAM_DIR/files/"
printf '[SECURITY]\nDB_DRIVER=PostgreSQL\nDB_SERVER=127.0.0.1\nDB_NAME=salary_bench\nDB_PORT=%s\nUSERNAME=salary\nPASSWORD=salary\n' \
  "$PG_PORT" >"$PG_PROGRAM_DIR/files/etc/jdata.ini"
"$PG_PROGRAM_DIR/salary-admin" bench --ini "$PG_PROGRAM_DIR/files/etc/jdata.ini" --if-empty
"$PG_PROGRAM_DIR/salary-admin" upgrade --ini "$PG_PROGRAM_DIR/files/etc/jdata.ini"
# The same database through psqlODBC: a third server on the ODBC engine, SQL Server's path.
rm -rf "$PG_ODBC_PROGRAM_DIR"
cp -a "$PG_PROGRAM_DIR" "$PG_ODBC_PROGRAM_DIR"
echo "ODBC_DRIVER=PostgreSQL Unicode" >>"$PG_ODBC_PROGRAM_DIR/files/etc/jdata.ini"
# start_server DIR LOG PORT: starts the program of DIR on PORT (its pid in STARTED_PID) and
# waits for its answer.
start_server() {
  SALARY_TEST_PORT=$3 "$1/salary" >"$2" 2>&1 &
  STARTED_PID=$!
  for _ in $(seq 100); do
    curl -fs "http://127.0.0.1:$3/" >/dev/null && break
    kill -0 "$STARTED_PID" 2>/dev/null || { cat "$2"; exit 1; }
    sleep 0.1
  done
}
PG_WEB_PORT="$(free_port)"
start_server "$PG_PROGRAM_DIR" "$BENCH_ROOT/server-pg.out" "$PG_WEB_PORT"
PG_SERVER_PID=$STARTED_PID
PG_ODBC_WEB_PORT="$(free_port)"
start_server "$PG_ODBC_PROGRAM_DIR" "$BENCH_ROOT/server-pg-odbc.out" "$PG_ODBC_WEB_PORT"
PG_ODBC_SERVER_PID=$STARTED_PID

log "Medians of ${SALARY_BENCH_RUNS:-15} runs after 3 warm-ups (group 01, the largest)"
mkdir -p "$BENCH_ROOT/temp"
"$BENCH_BUILD/server/bench/salary_bench" --port "$PORT" --db "$DATABASE" \
  --user user1 --password user1 --group 01 --temp "$BENCH_ROOT/temp" \
  --runs "${SALARY_BENCH_RUNS:-15}" --server-pid "$SERVER_PID" --pg-port "$PG_WEB_PORT" --pg "$PG_CONNECTION" \
  --pg-odbc-port "$PG_ODBC_WEB_PORT" --server-temp "$PROGRAM_DIR/temp" \
  ${ONLY:+--only "$ONLY"}
[ -n "$ONLY" ] || page_part

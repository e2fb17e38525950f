#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the C++ unit and integration
# tests (on SQLite and on a throw-away PostgreSQL cluster), the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the browser tests against an installed test server.
source "$(dirname "$0")/lib.sh"
install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

TEST_ROOT="$REPO/build/test"
PG_DIR="$TEST_ROOT/postgres"
PG_PORT=55432
WEB_PORT=18088
SERVER_PID=""

cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  "$REPO/scripts/pg-test-cluster.sh" stop "$PG_DIR" >/dev/null 2>&1 || true
}
trap cleanup EXIT

log "Checking the C++ layout (clang-format)"
(cd "$REPO" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)

log "Building the server"
build_server "$BUILD"
log "Building the server with sanitizers"
build_server "$REPO/build/sanitize" -DSALARY_SANITIZE=ON
log "Building the client"
build_client
log "Linting the client (ESLint)"
(cd "$REPO/client" && npm run lint)

log "Starting PostgreSQL for the integration tests"
"$REPO/scripts/pg-test-cluster.sh" start "$PG_DIR" "$PG_PORT"
export SALARY_TEST_PG="host=127.0.0.1;port=$PG_PORT;database=salary_test;user=salary;password=salary"

log "C++ tests"
ctest --test-dir "$BUILD" --output-on-failure -j 2
log "C++ tests under sanitizers"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$REPO/server/tests/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$REPO/build/sanitize" --output-on-failure -j 2

"$REPO/scripts/fuzz.sh"

log "Browser tests"
rm -rf "$TEST_ROOT/program"
lay_out_program "$TEST_ROOT/program"
SALARY_TEST_PORT=$WEB_PORT "$TEST_ROOT/program/salary" >"$TEST_ROOT/server.out" 2>&1 &
SERVER_PID=$!
for _ in $(seq 50); do
  curl -fs "http://127.0.0.1:$WEB_PORT/" >/dev/null && break
  sleep 0.2
done
if ! kill -0 "$SERVER_PID" 2>/dev/null; then
  cat "$TEST_ROOT/server.out"
  echo "The test server did not start" >&2
  exit 1
fi
(cd "$REPO/client" &&
  SALARY_BASE_URL="http://127.0.0.1:$WEB_PORT" SALARY_PROGRAM_DIR="$TEST_ROOT/program" \
    npx playwright test)
log "All tests passed"

#!/usr/bin/env bash
# Installs what is missing, builds and runs every check and test: the C++ layout, the SQL Server
# statements read by a Transact-SQL parser, the client's lint, the C++ unit and integration tests
# under AddressSanitizer and UndefinedBehaviorSanitizer (on SQLite and on a throw-away PostgreSQL
# cluster, through libpq and again through psqlODBC for the ODBC engine that SQL Server uses), a
# short fuzz run of the report template reader, and the browser tests against an installed test
# server. The C++ is compiled once, with the sanitizers: the browser tests drive that same server,
# so a fault it meets on their paths stops it, and no second build is needed.
source "$(dirname "$0")/lib.sh"

TEST_ROOT="$REPO/build/test"
SANITIZE_BUILD="$REPO/build/sanitize"
PG_DIR="$TEST_ROOT/postgres"
# Overridable, so that two checkouts on one machine can run their tests side by side.
PG_PORT="${SALARY_TEST_PG_PORT:-55432}"
WEB_PORT="${SALARY_TEST_WEB_PORT:-18088}"
SERVER_PID=""
declare -A BESIDE=()  # name -> pid of the work started beside the steps

cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  local pid
  for pid in "${BESIDE[@]}"; do kill "$pid" 2>/dev/null; done
  "$REPO/scripts/pg-test-cluster.sh" stop "$PG_DIR" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# beside NAME COMMAND...: starts work that goes beside the next steps, its output kept aside;
# waited NAME: waits for it, shows its output and answers its status.
beside() {
  local name="$1"
  shift
  mkdir -p "$TEST_ROOT"
  ("$@") >"$TEST_ROOT/$name.log" 2>&1 &
  BESIDE[$name]=$!
}
waited() {
  local name="$1" status=0
  wait "${BESIDE[$name]}" || status=$?
  unset "BESIDE[$name]"
  cat "$TEST_ROOT/$name.log"
  return "$status"
}

check_layout() {
  (cd "$REPO" && git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror)
}

# No SQL Server runs here: what the ledger sends it, and its schema file, are read by a
# Transact-SQL parser instead.
check_tsql() {
  (cd "$REPO/scripts/tsql-check" && npm ci --no-audit --no-fund --loglevel=error && node check.js)
}

# The client's build and lint wait mostly on npm and the disk: they go beside the C++ build,
# and the browser tests wait for them.
client_build_and_lint() {
  build_client && cd "$REPO/client" && npm run lint
}

cpp_tests() {
  "$REPO/scripts/pg-test-cluster.sh" start "$PG_DIR" "$PG_PORT"
  SALARY_TEST_PG="host=127.0.0.1;port=$PG_PORT;database=salary_test;user=salary;password=salary" \
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$REPO/server/tests/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$SANITIZE_BUILD" --output-on-failure -j 2
}

# The browser tests need only the two programs; the rest of the build (the test programs) goes
# beside them.
build_programs() {
  cmake -S "$REPO" -B "$SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSALARY_SANITIZE=ON \
    >/dev/null
  cmake --build "$SANITIZE_BUILD" -j "$JOBS" --target salary salary-admin
}

# The test programs' build, the C++ tests and the fuzz run go beside the browser tests, which
# leave the processors idle while the page and its animations settle. At a lower priority: the
# browser and the test server come first. Their report follows the browser tests'.
cpp_tests_and_fuzz() {
  renice -n 10 -p "$BASHPID" >/dev/null
  cmake --build "$SANITIZE_BUILD" -j "$JOBS" && cpp_tests && "$REPO/scripts/fuzz.sh"
}

browser_tests() {
  rm -rf "$TEST_ROOT/program"
  # Leaks are the C++ tests' to find: a program stopped at the end would report its live objects.
  export ASAN_OPTIONS=detect_leaks=0
  lay_out_program "$TEST_ROOT/program" "$SANITIZE_BUILD"
  SALARY_TEST_PORT=$WEB_PORT "$TEST_ROOT/program/salary" >"$TEST_ROOT/server.out" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 50); do
    curl -fs "http://127.0.0.1:$WEB_PORT/" >/dev/null && break
    sleep 0.2
  done
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    cat "$TEST_ROOT/server.out"
    echo "The test server did not start" >&2
    return 1
  fi
  (cd "$REPO/client" &&
    SALARY_BASE_URL="http://127.0.0.1:$WEB_PORT" SALARY_PROGRAM_DIR="$TEST_ROOT/program" \
      npx playwright test) || { tail -n 50 "$TEST_ROOT/server.out"; return 1; }
}

# The Debian package, made of the same sanitizer build, installed into this machine and taken out
# again.
package_test() {
  SALARY_PACKAGE_BUILD="$SANITIZE_BUILD" "$REPO/scripts/package-test.sh"
}

step "Installing what is missing" install_packages "${RUNTIME_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
step "Checking the C++ layout (clang-format)" check_layout
step "Reading the SQL Server statements with a Transact-SQL parser" check_tsql
beside client client_build_and_lint
step "Building the server and the admin tool with sanitizers" build_programs
step "Building and linting the client (beside the C++ build)" waited client
beside cpp cpp_tests_and_fuzz
browser_status=0
step "Browser tests (the test programs' build, the C++ tests and the fuzz run beside them)" \
  browser_tests || browser_status=$?
package_status=0
step "The Debian package: lintian, systemd-analyze, installed, started, upgraded, removed, purged" \
  package_test || package_status=$?
cpp_status=0
step "C++ test programs built and run under sanitizers on SQLite, PostgreSQL and ODBC, fuzzing" \
  waited cpp || cpp_status=$?
step_times
[ "$browser_status" -eq 0 ] || echo "The browser tests failed" >&2
[ "$cpp_status" -eq 0 ] || echo "The C++ tests or the fuzz run failed" >&2
[ "$package_status" -eq 0 ] || echo "The package test failed" >&2
[ "$browser_status" -eq 0 ] && [ "$cpp_status" -eq 0 ] && [ "$package_status" -eq 0 ] || exit 1
log "All tests passed"

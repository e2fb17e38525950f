# Shared by the project's scripts: where things are and how to install what is missing.
set -euo pipefail

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$REPO/build/release"
PROGRAM="$REPO/dist/salary"
# Compile jobs: all the processors unless SALARY_JOBS says fewer.
JOBS="${SALARY_JOBS:-$(nproc)}"

RUNTIME_PACKAGES=(
  g++ cmake pkg-config make
  libboost1.81-dev nlohmann-json3-dev libsqlite3-dev libicu-dev libsodium-dev libsimpleini-dev
  unixodbc-dev tdsodbc libpq-dev
  libxlsxwriter-dev libpango1.0-dev libcairo2-dev libpugixml-dev libzip-dev zlib1g-dev libdeflate-dev libssl-dev
  fonts-tlwg-laksaman
  libjemalloc-dev
)
# The test programs and the benchmark.
DEVELOPMENT_PACKAGES=(libcpp-httplib-dev libgtest-dev googletest odbc-postgresql)
TEST_PACKAGES=("${DEVELOPMENT_PACKAGES[@]}" postgresql chromium curl clang-format clang libclang-rt-14-dev
  poppler-utils openssl dpkg-dev lintian systemd haproxy)

log() { printf '\n== %s\n' "$*"; }

# A loopback port nobody answers on.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# step "WHAT" COMMAND...: runs one step of a script and notes how long it took; step_times prints
# the notes.
STEP_TIMES=()
step() {
  local what="$1" started=$SECONDS status=0
  shift
  log "$what"
  "$@" || status=$?
  STEP_TIMES+=("$(printf '%5ds  %s' $((SECONDS - started)) "$what")")
  return "$status"
}
step_times() {
  log "Time taken"
  printf '%s\n' "${STEP_TIMES[@]}"
  printf '%5ds  in all\n' "$SECONDS"
}

# apt-get only when something is missing, so a second run starts at once.
install_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if ((${#missing[@]})); then
    log "Installing ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    log "Installing Node.js"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q nodejs npm
  fi
}

# build_server DIR [cmake options...]
build_server() {
  local dir="$1"; shift
  cmake -S "$REPO" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

build_client() {
  (cd "$REPO/client" && npm ci --no-audit --no-fund --loglevel=error && npm run build)
}

# lay_out_program DIR [BUILD]: a self-contained program folder of the programs built in BUILD
# (the release build unless named); the settings file, the setup key and the demo database are
# kept when they already exist.
lay_out_program() {
  local dir="$1" build="${2:-$BUILD}"
  mkdir -p "$dir/files/etc" "$dir/web"
  install -m 755 "$build/server/salary" "$build/server/admin/salary-admin" "$dir/"
  rm -rf "$dir/web" && cp -r "$REPO/client/dist" "$dir/web"
  cp "$REPO/server/etc/jdata.defaults.ini" "$REPO/server/etc/jdata.demo.ini" "$dir/files/etc/"
  [ -f "$dir/files/etc/jdata.ini" ] || cp "$REPO/server/etc/jdata.demo.ini" "$dir/files/etc/jdata.ini"
  if [ ! -s "$dir/files/etc/setup.key" ]; then
    (umask 077 && head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$dir/files/etc/setup.key")
  fi
  # The document templates: the office edits its copies, so an existing one is never replaced.
  mkdir -p "$dir/files/report"
  local template
  for template in Slip2023 TransferList Pnd1Attachment Pnd1kAttachment Certificate50; do
    [ -f "$dir/files/report/$template.fr3" ] ||
      cp "$REPO/server/etc/report/$template.fr3" "$dir/files/report/$template.fr3"
  done
  local group
  for group in 01 02 03; do
    [ -f "$dir/files/report/rpttotalsalary$group.fr3" ] ||
      cp "$REPO/server/etc/report/rpttotalsalary.fr3" "$dir/files/report/rpttotalsalary$group.fr3"
  done
  if [ ! -f "$dir/files/demo.db" ]; then
    log "Creating the demo database"
    "$dir/salary-admin" demo --ini "$dir/files/etc/jdata.demo.ini"
  else
    # A demo database kept from an earlier build gets what this version adds.
    "$dir/salary-admin" upgrade --ini "$dir/files/etc/jdata.demo.ini"
  fi
}

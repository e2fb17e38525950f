#!/usr/bin/env bash
# The Debian package, installed into this machine and taken out again (as root): built (from the
# build folder SALARY_PACKAGE_BUILD names, the test command's sanitizer build), checked by lintian
# and systemd-analyze, installed with apt with what it depends on, started as its user, logged in
# to, backed up, upgraded over an install the office has changed, removed and purged. Everything
# it made is gone afterwards, the system user included.
#
# systemd does not run as PID 1 where the tests run, so the service is started the way its unit
# starts it, read from the unit: its ExecStart as its User and Group, with its UMask and
# NoNewPrivileges. The unit's other hardening options are checked by systemd-analyze alone.
source "$(dirname "$0")/lib.sh"

: "${SALARY_PACKAGE_BUILD:?the build folder whose programs are packaged}"
WORK="$REPO/build/test/package"
MARKER=/var/lib/salary/.made-by-package-test
VERSION="$(sed -n 's/^project(salary VERSION \([0-9.]*\).*/\1/p' "$REPO/CMakeLists.txt")"
UNIT=/lib/systemd/system/salary.service
SERVER_PID=""
MADE_USER=""

fail() {
  echo "package test: $*" >&2
  exit 1
}

# Never beside another checkout's package test on this machine: there is one /etc/salary.
exec 9>/run/lock/salary-package-test.lock
flock -w 900 9 || fail "another package test holds /run/lock/salary-package-test.lock"

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"
}

stop_server() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
}

cleanup() {
  stop_server
  if dpkg-query -W -f='${Status}' salary 2>/dev/null | grep -q "ok installed\|config-files"; then
    apt_get purge salary >/dev/null 2>&1 || dpkg --purge salary >/dev/null 2>&1 || true
  fi
  if [ -n "$MADE_USER" ] && getent passwd salary >/dev/null; then
    deluser --system --quiet salary >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

# An install of the office's own is never touched; one an interrupted test left is purged.
if dpkg-query -W -f='${Status}' salary 2>/dev/null | grep -q "ok installed"; then
  [ -f "$MARKER" ] || fail "salary is installed on this machine; this test installs and purges it: remove it first (apt purge salary)"
  apt_get purge salary >/dev/null
fi
getent passwd salary >/dev/null || MADE_USER=yes

PORT="$(free_port)"

# Two versions: the second is the first with a later version and a changed defaults file (the
# office's settings file as it was).
rm -rf "$WORK" && mkdir -p "$WORK"
FIRST="$(SALARY_PACKAGE_OUT="$WORK" SALARY_PACKAGE_COMPRESSION="-Zgzip -z1" bash "$REPO/scripts/package.sh" | tail -n 1)"
[ -f "$FIRST" ] || fail "the package was not built"
dpkg-deb -R "$FIRST" "$WORK/second"
printf '; shipped with %s\n' "$VERSION+1" >>"$WORK/second/etc/salary/jdata.defaults.ini"
sed -i "s/^Version: .*/Version: $VERSION+1/" "$WORK/second/DEBIAN/control"
(cd "$WORK/second" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
  xargs -0 md5sum >DEBIAN/md5sums)
SECOND="$WORK/salary_${VERSION}+1_amd64.deb"
dpkg-deb --root-owner-group -Zgzip -z1 --build "$WORK/second" "$SECOND" >/dev/null

log "lintian"
# The sanitizer build is compiled with -Og and without Debian's build flags: what the hardening
# checks say of it is not what they say of the package scripts/package.sh builds, and the
# override that the release build's code needs goes unused here. Every other finding fails.
lintian_status=0
lintian --display-info --pedantic "$FIRST" >"$WORK/lintian.txt" 2>&1 || lintian_status=$?
[ "$lintian_status" -le 1 ] || { cat "$WORK/lintian.txt"; fail "lintian did not run"; }
if grep -E '^[EWIPX]: ' "$WORK/lintian.txt" |
  grep -v -E ': (hardening-no-bindnow|hardening-no-fortify-functions) |: unused-override spelling-error-in-binary userA '; then
  fail "lintian has the findings above, neither mended nor listed in packaging/lintian-overrides"
fi

log "What the package brings: no compiler, no -dev package, no Node.js"
depends="$(dpkg-deb -f "$FIRST" Depends)"
names="$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g' | grep -v '^$')"
closure="$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $names | grep -v '^ ' | grep -v '^<' | sort -u)"
[ "$(echo "$closure" | wc -l)" -gt 20 ] || fail "apt-cache gave no dependency closure"
if echo "$closure" | grep -E -e '-dev$' -e '^(gcc|g\+\+|cpp|clang|nodejs|npm|cmake)(-[0-9]+)?$'; then
  fail "the package would bring the tools above"
fi

log "Installing $(basename "$FIRST")"
apt_get install --no-install-recommends "$FIRST" >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log"
  fail "apt could not install the package"
}
touch "$MARKER"
getent passwd salary | grep -q ':/var/lib/salary:/usr/sbin/nologin$' || fail "no system user salary"
[ "$(id -u salary)" -lt 1000 ] || fail "salary is not a system user"
[ "$(stat -c '%a %U %G' /etc/salary/jdata.ini)" = "640 root salary" ] || fail "jdata.ini: $(stat -c '%a %U %G' /etc/salary/jdata.ini)"
[ "$(stat -c '%a %U %G' /etc/salary/setup.key)" = "640 root salary" ] || fail "setup.key"
for folder in /var/lib/salary /var/lib/salary/backup /var/cache/salary /var/log/salary; do
  [ "$(stat -c '%a %U' "$folder")" = "750 salary" ] || fail "$folder: $(stat -c '%a %U' "$folder")"
done
[ "$(readlink /var/lib/salary/etc)" = /etc/salary ] || fail "files/etc is not /etc/salary"
[ -f /var/lib/salary/report/Slip2023.fr3 ] && [ -f /var/lib/salary/report/rpttotalsalary02.fr3 ] ||
  fail "the templates were not laid out"
[ -L /etc/systemd/system/multi-user.target.wants/salary.service ] || fail "the service is not enabled at boot"
grep -qx /etc/salary/jdata.ini /var/lib/dpkg/info/salary.conffiles || fail "jdata.ini is not a conffile"

log "systemd-analyze verify and security"
systemd-analyze verify "$UNIT" || fail "systemd-analyze verify found faults in the unit"
systemd-analyze security --offline=true --threshold=30 "$UNIT" >"$WORK/security.txt" ||
  { cat "$WORK/security.txt"; fail "the unit's exposure is above 3.0"; }
tail -n 1 "$WORK/security.txt"

# The unit's way of starting the program, read from the unit itself.
unit_value() { sed -n "s/^$1=//p" "$UNIT" | tail -n 1; }
# In place of the shell that runs it.
exec_as_unit() {
  [ "$(unit_value NoNewPrivileges)" = yes ] || fail "the unit does not set NoNewPrivileges"
  umask "$(unit_value UMask)"
  exec setpriv --reuid="$(unit_value User)" --regid="$(unit_value Group)" --init-groups \
    --no-new-privs --reset-env env ASAN_OPTIONS=detect_leaks=0 SALARY_TEST_PORT="$PORT" "$@"
}
as_unit() { (exec_as_unit "$@"); }
start_server() {
  exec_as_unit "$(unit_value ExecStart)" >>"$WORK/server.out" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do
    curl -fs "http://127.0.0.1:$PORT/api/health" >/dev/null && break
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$WORK/server.out"; fail "the server did not start"; }
    sleep 0.2
  done
  [ "$(ps -o user= -p "$SERVER_PID")" = salary ] || fail "the server does not run as salary"
}
# A login and the personnel list, as the browser makes them.
log_in() {
  local visit=0123456789abcdef0123456789abcdef jar="$WORK/cookies" answer
  rm -f "$jar"
  curl -fs -c "$jar" -b "$jar" -H "X-Visit: $visit" -H 'Content-Type: application/json' -d '{}' \
    "http://127.0.0.1:$PORT/api/session" >/dev/null || fail "no session"
  answer="$(curl -fs -c "$jar" -b "$jar" -H "X-Visit: $visit" -H 'Content-Type: application/json' \
    -d '{"username":"admin","password":"admin"}' "http://127.0.0.1:$PORT/api/login")"
  echo "$answer" | grep -q '"failed"' && fail "the login failed: $answer"
  curl -fs -b "$jar" -H "X-Visit: $visit" "http://127.0.0.1:$PORT/api/personnel" >"$1"
  grep -q '"rows"' "$1" || fail "no personnel list after the login"
}

log "Started as its user: the demo data, a login, a backup"
as_unit /usr/sbin/salary-admin demo >"$WORK/demo.log" 2>&1 || { cat "$WORK/demo.log"; fail "salary-admin demo"; }
start_server
log_in "$WORK/personnel-before.json"
as_unit /usr/sbin/salary-admin backup >"$WORK/backup.log" 2>&1 || { cat "$WORK/backup.log"; fail "salary-admin backup"; }
BACKUP="$(ls /var/lib/salary/backup/salary-*.db | tail -n 1)"
[ -n "$BACKUP" ] && [ "$(stat -c '%U %a' "$BACKUP")" = "salary 600" ] || fail "no backup of the service's own"
if as_unit /usr/sbin/salary-admin restore "$BACKUP" >"$WORK/restore.log" 2>&1; then
  fail "a restore ran while the server ran"
fi
grep -q "the server is running" "$WORK/restore.log" || { cat "$WORK/restore.log"; fail "restore"; }
ls /var/log/salary/*.log >/dev/null || fail "no log in /var/log/salary"

log "The office changes its install; the upgrade keeps the changes"
printf '\n; the office was here\n' >>/etc/salary/jdata.ini
printf '<!-- the office was here -->\n' >>/var/lib/salary/report/Slip2023.fr3
stop_server
apt_get install --no-install-recommends "$SECOND" >"$WORK/upgrade.log" 2>&1 || {
  cat "$WORK/upgrade.log"
  fail "apt could not upgrade the package"
}
grep -A 3 "^salary: upgraded" "$WORK/upgrade.log" || true
grep -q "salary-admin upgrade" "$WORK/upgrade.log" && grep -q "salary-admin check" "$WORK/upgrade.log" ||
  fail "the upgrade does not say to run salary-admin upgrade and check"
[ "$(dpkg-query -W -f='${Version}' salary)" = "$VERSION+1" ] || fail "not upgraded"
grep -q "the office was here" /etc/salary/jdata.ini || fail "the upgrade replaced the office's settings"
grep -q "shipped with $VERSION+1" /etc/salary/jdata.defaults.ini || fail "the defaults were not upgraded"
grep -q "the office was here" /var/lib/salary/report/Slip2023.fr3 || fail "the upgrade replaced a template"
[ "$(stat -c '%a %U %G' /etc/salary/jdata.ini)" = "640 root salary" ] || fail "jdata.ini after the upgrade"
as_unit /usr/sbin/salary-admin upgrade >"$WORK/admin-upgrade.log" 2>&1 || { cat "$WORK/admin-upgrade.log"; fail "salary-admin upgrade"; }
start_server
log_in "$WORK/personnel-after.json"
cmp -s "$WORK/personnel-before.json" "$WORK/personnel-after.json" ||
  fail "the personnel list reads otherwise after the upgrade"
stop_server

log "Removed: the data, settings and log stay; purged: they go"
apt_get remove salary >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log"; fail "apt remove"; }
[ ! -e /usr/lib/salary/salary ] && [ ! -e "$UNIT" ] || fail "the programs or the unit stayed after removal"
[ -f /var/lib/salary/salary.db ] && [ -f "$BACKUP" ] && [ -f /etc/salary/jdata.ini ] &&
  ls /var/log/salary/*.log >/dev/null || fail "removal took the data, the settings or the log"
apt_get purge salary >"$WORK/purge.log" 2>&1 || { cat "$WORK/purge.log"; fail "apt purge"; }
for gone in /var/lib/salary /etc/salary /var/log/salary /var/cache/salary \
  /etc/systemd/system/multi-user.target.wants/salary.service; do
  [ ! -e "$gone" ] && [ ! -L "$gone" ] || fail "$gone is still there after the purge"
done
if dpkg-query -W -f='${Status}' salary 2>/dev/null | grep -q "ok installed\|config-files"; then
  fail "dpkg still holds the package"
fi
log "The package: built, checked, installed, started, logged in to, backed up, upgraded, removed and purged"

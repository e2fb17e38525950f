#!/usr/bin/env bash
# Builds the Debian package dist/salary_<version>_amd64.deb: the server and the administration
# tool (built with Debian's hardening flags), the client, the systemd unit and the maintainer
# scripts of packaging/. The package's layout:
#   /usr/lib/salary/          the programs; files -> /var/lib/salary, temp -> /var/cache/salary,
#                             log -> /var/log/salary, web -> /usr/share/salary/web
#   /etc/salary/              jdata.ini (the office's, kept on upgrade) and jdata.defaults.ini
#   /var/lib/salary/          the database, its backups, the templates; etc -> /etc/salary
#   /usr/sbin/salary-admin    the administration tool
# Settings:
#   SALARY_PACKAGE_BUILD     package the programs of this build folder as they are (the test
#                            command packages its sanitizer build rather than build again)
#   SALARY_PACKAGE_VERSION   the package's version (default: the project's)
#   SALARY_PACKAGE_OUT       where the package goes (default: dist/)
#   SALARY_PACKAGE_COMPRESSION  dpkg-deb's compression options (default -Zxz; the test's own
#                            package takes the quicker -Zgzip -z1)
source "$(dirname "$0")/lib.sh"

VERSION="${SALARY_PACKAGE_VERSION:-$(sed -n 's/^project(salary VERSION \([0-9.]*\).*/\1/p' "$REPO/CMakeLists.txt")}"
OUT="${SALARY_PACKAGE_OUT:-$REPO/dist}"
ROOT="$REPO/build/package-root"
PACKAGING="$REPO/packaging"
# Reproducible: the dates inside are the last commit's.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$REPO" log -1 --format=%ct 2>/dev/null || date +%s)}"

build_programs() {
  local build="$REPO/build/package"
  # Debian's hardening: stack protector, fortified functions, read-only relocations bound now.
  DEB_BUILD_MAINT_OPTIONS=hardening=+all CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" \
    cmake -S "$REPO" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSALARY_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$JOBS" --target salary salary-admin
}

# The tree the package unpacks, as root will own it.
stage() {
  local build="$1"
  rm -rf "$ROOT" && mkdir -p "$ROOT/DEBIAN"
  local lib="$ROOT/usr/lib/salary" share="$ROOT/usr/share/salary" doc="$ROOT/usr/share/doc/salary"
  install -d "$lib" "$share/report" "$doc" "$ROOT/usr/sbin" "$ROOT/usr/share/man/man8" \
    "$ROOT/etc/salary" "$ROOT/lib/systemd/system" "$ROOT/usr/share/lintian/overrides"
  install -m 755 "$build/server/salary" "$build/server/admin/salary-admin" "$lib/"
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib/salary" \
    "$lib/salary-admin"
  cp -r "$REPO/client/dist" "$share/web"
  ln -s ../../share/salary/web "$lib/web"
  ln -s /var/lib/salary "$lib/files"
  ln -s /var/cache/salary "$lib/temp"
  ln -s /var/log/salary "$lib/log"
  ln -s ../lib/salary/salary-admin "$ROOT/usr/sbin/salary-admin"
  install -m 644 \
    "$REPO/server/etc/report/"{Slip2023,TransferList,Pnd1Attachment,Pnd1kAttachment,Certificate50,rpttotalsalary}.fr3 \
    "$share/report/"
  # The settings hold the database's password: never readable by others, not even while the
  # package unpacks (postinst gives the group salary read access).
  install -m 640 "$PACKAGING/jdata.ini" "$ROOT/etc/salary/jdata.ini"
  install -m 644 "$REPO/server/etc/jdata.defaults.ini" "$ROOT/etc/salary/"
  install -m 644 "$PACKAGING/salary.service" "$ROOT/lib/systemd/system/"
  install -m 644 "$PACKAGING/copyright" "$REPO/README.md" "$doc/"
  changelog | gzip -9n >"$doc/changelog.gz"
  gzip -9n <"$PACKAGING/salary-admin.8" >"$ROOT/usr/share/man/man8/salary-admin.8.gz"
  install -m 644 "$PACKAGING/lintian-overrides" "$ROOT/usr/share/lintian/overrides/salary"
  find "$ROOT" -type d -exec chmod 755 {} +
  find "$share/web" -type f -exec chmod 644 {} +
  install -m 755 "$PACKAGING/postinst" "$PACKAGING/prerm" "$PACKAGING/postrm" "$ROOT/DEBIAN/"
  printf '/etc/salary/jdata.ini\n/etc/salary/jdata.defaults.ini\n' >"$ROOT/DEBIAN/conffiles"
  (cd "$ROOT" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 md5sum >DEBIAN/md5sums)
  control >"$ROOT/DEBIAN/control"
  find "$ROOT" -newermt "@$SOURCE_DATE_EPOCH" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
}

changelog() {
  printf 'salary (%s) bookworm; urgency=medium\n\n' "$VERSION"
  printf '  * Built from the project at %s.\n\n' "$(git -C "$REPO" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  printf ' -- Salary ledger maintainers <salary-ledger@maintainers.invalid>  %s\n' \
    "$(date -R -u -d "@$SOURCE_DATE_EPOCH")"
}

# The run-time libraries as dpkg-shlibdeps finds them from the programs' own links.
control() {
  local scratch depends size
  scratch="$(mktemp -d)"
  mkdir -p "$scratch/debian"
  printf 'Source: salary\n\nPackage: salary\nArchitecture: amd64\n' >"$scratch/debian/control"
  depends="$(cd "$scratch" && dpkg-shlibdeps -O "$ROOT/usr/lib/salary/salary" \
    "$ROOT/usr/lib/salary/salary-admin" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
  rm -rf "$scratch"
  size="$(du -k -s --apparent-size --exclude=DEBIAN "$ROOT" | cut -f1)"
  sed -e "s/@VERSION@/$VERSION/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    "$PACKAGING/control.in"
}

install_packages "${RUNTIME_PACKAGES[@]}" dpkg-dev
if [ -n "${SALARY_PACKAGE_BUILD:-}" ]; then
  BUILT="$SALARY_PACKAGE_BUILD"
  [ -f "$REPO/client/dist/index.html" ] || build_client
else
  step "Building the server and the administration tool for the package" build_programs
  BUILT="$REPO/build/package"
  step "Building the client" build_client
fi
stage "$BUILT"
mkdir -p "$OUT"
DEB="$OUT/salary_${VERSION}_amd64.deb"
# shellcheck disable=SC2086 # options, split at blanks
dpkg-deb --root-owner-group ${SALARY_PACKAGE_COMPRESSION:--Zxz} --build "$ROOT" "$DEB" >/dev/null
echo "$DEB"

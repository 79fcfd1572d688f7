#!/usr/bin/env bash
# Builds the Release tree with the tests and the benchmarks (build/release-full,
# the tree bench/run uses; the tests are compiled here, not run: they run in the
# sanitizer tree), so an optimised build's warnings fail CI; makes the two
# Debian packages
# (brimvale-pos, brimvale-backend) with CPack and checks them without
# installing anything: their control data and contents, the desktop entry,
# the AppStream metainfo, the systemd unit, lintian, and the programs run
# from a root the packages were extracted into, with the source and build
# trees out of their way.
#
# The packages are left in build/release-full. Exits non-zero at the first fault.
set -euo pipefail
cd "$(dirname "$0")/.."
project="$PWD"
# Compiles are shared with the other trees and with other clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

scripts/deps.sh
cmake -S . -B build/release-full -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BUILD_BENCH=ON >/dev/null
cmake --build build/release-full

build="$PWD/build/release-full"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)

fail() {
  echo "package check: $*" >&2
  exit 1
}

# The project's version with the packaging's Debian revision (0.1.0-1).
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
revision="$(sed -n 's/^BRIMVALE_DEBIAN_REVISION:STRING=//p' "$build/CMakeCache.txt")"
{ [ -n "$version" ] && [ -n "$revision" ]; } || fail "no project version or Debian revision in $build/CMakeCache.txt"
arch="$(dpkg --print-architecture)"
client_deb="$build/brimvale-pos_${version}-${revision}_$arch.deb"
backend_deb="$build/brimvale-backend_${version}-${revision}_$arch.deb"
debs=("$build"/*.deb)
[ ${#debs[@]} -eq 2 ] || fail "cpack made ${#debs[@]} packages, expected two: ${debs[*]}"
[ -f "$client_deb" ] || fail "missing $client_deb"
[ -f "$backend_deb" ] || fail "missing $backend_deb"

scratch="$(mktemp -d)"
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# --- control data ---------------------------------------------------------------

field() { dpkg-deb --field "$1" "$2"; }
for deb in "$client_deb" "$backend_deb"; do
  name="$(field "$deb" Package)"
  [ "$(field "$deb" Version)" = "$version-$revision" ] ||
    fail "$name: version $(field "$deb" Version), expected $version-$revision"
  for f in Section Priority Maintainer Description Installed-Size; do
    [ -n "$(field "$deb" "$f")" ] || fail "$name: no $f field"
  done
  # The long description follows the one-line summary.
  [ "$(field "$deb" Description | wc -l)" -gt 2 ] || fail "$name: no long description"
done
[ "$(field "$client_deb" Package)" = brimvale-pos ] || fail "the client package is not called brimvale-pos"
[ "$(field "$backend_deb" Package)" = brimvale-backend ] || fail "the back-end package is not called brimvale-backend"

# Shared libraries come from dpkg-shlibdeps, the QML modules from the list.
client_depends="$(field "$client_deb" Depends)"
for dep in libqt6quick6 libqt6qml6 libqt6widgets6 libqt6svg6 libsqlite3-0 libc6 \
  qml6-module-qtquick-controls qml6-module-qtquick-layouts \
  qml6-module-qtquick-shapes qml6-module-qtqml-workerscript; do
  [[ ",$client_depends," == *[\ ,]"$dep"[\ ,\(]* ]] || fail "brimvale-pos does not depend on $dep: $client_depends"
done
[[ "$(field "$client_deb" Recommends)" == *gnome-keyring* ]] || fail "brimvale-pos does not recommend a secret service"
backend_depends="$(field "$backend_deb" Depends)"
for dep in adduser libqt6httpserver6 libsqlite3-0; do
  [[ ",$backend_depends," == *[\ ,]"$dep"[\ ,\(]* ]] || fail "brimvale-backend does not depend on $dep: $backend_depends"
done

control="$scratch/control"
dpkg-deb --control "$backend_deb" "$control"
[ "$(cat "$control/conffiles")" = /etc/default/brimvale-backend ] ||
  fail "brimvale-backend's conffiles: $(cat "$control/conffiles")"
for script in postinst prerm postrm; do
  [ -x "$control/$script" ] || fail "brimvale-backend has no executable $script"
  sh -n "$control/$script" || fail "brimvale-backend's $script is not valid sh"
done
grep -q 'adduser .*--system' "$control/postinst" || fail "brimvale-backend's postinst makes no system user"
# The service is installed off: no maintainer script enables or starts it.
if grep -nE '(systemctl|deb-systemd-helper|deb-systemd-invoke).*\b(enable|start|restart|reload-or-restart|unmask)\b' \
  "$control"/postinst "$control"/prerm "$control"/postrm; then
  fail "a maintainer script of brimvale-backend enables or starts the service"
fi

# --- contents -------------------------------------------------------------------

contents() { dpkg-deb --contents "$1" | awk '{ print $1, $2, $6 }'; }
contents "$client_deb" >"$scratch/client.list"
contents "$backend_deb" >"$scratch/backend.list"
has() { # list mode path
  grep -qxF -- "$2 root/root ./$3" "$scratch/$1.list" || fail "$1 package: no $2 ./$3 (root/root)"
}
has client -rwxr-xr-x usr/bin/brimvale-pos
has client -rw-r--r-- usr/share/applications/brimvale-pos.desktop
for size in 16 22 24 32 48 64 128 256; do
  has client -rw-r--r-- "usr/share/icons/hicolor/${size}x${size}/apps/brimvale-pos.png"
done
has client -rw-r--r-- usr/share/icons/hicolor/scalable/apps/brimvale-pos.svg
grep -qE '^-rw-r--r-- root/root \./usr/share/metainfo/[^/]+\.metainfo\.xml$' "$scratch/client.list" ||
  fail "client package: no AppStream metainfo"
has client -rw-r--r-- usr/share/man/man1/brimvale-pos.1.gz
has backend -rwxr-xr-x usr/bin/brimvale-backend
has backend -rw-r--r-- lib/systemd/system/brimvale-backend.service
has backend -rw-r--r-- etc/default/brimvale-backend
has backend -rw-r--r-- usr/share/man/man1/brimvale-backend.1.gz
for pkg in client backend; do
  name=brimvale-pos
  [ $pkg = backend ] && name=brimvale-backend
  has $pkg -rw-r--r-- "usr/share/doc/$name/copyright"
  has $pkg -rw-r--r-- "usr/share/doc/$name/changelog.Debian.gz"
  # Every directory is world-searchable and nothing lands outside the
  # system's own places.
  if grep -vE '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) root/root \./(usr/(bin|share)|etc/default|lib/systemd/system)?' \
    "$scratch/$pkg.list"; then
    fail "$pkg package: unexpected mode, owner or place above"
  fi
done
grep -q brimvale-backend "$scratch/client.list" && fail "the client package holds back-end files"
grep -q brimvale-pos "$scratch/backend.list" && fail "the back-end package holds client files"

root="$scratch/root"
dpkg-deb -x "$client_deb" "$root"
dpkg-deb -x "$backend_deb" "$root"

for bin in brimvale-pos brimvale-backend; do
  readelf -S "$root/usr/bin/$bin" | grep -q '\.symtab' && fail "$bin is not stripped"
  readelf -d "$root/usr/bin/$bin" | grep -qE 'R(UN)?PATH' && fail "$bin carries an rpath"
done

# --- desktop files --------------------------------------------------------------

desktop-file-validate "$root/usr/share/applications/brimvale-pos.desktop"
grep -qx 'Exec=brimvale-pos' "$root/usr/share/applications/brimvale-pos.desktop" || fail "the desktop entry does not start brimvale-pos"
grep -qx 'Icon=brimvale-pos' "$root/usr/share/applications/brimvale-pos.desktop" || fail "the desktop entry names another icon"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metainfo does not list release $version"
for size in 16 256; do
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/brimvale-pos.png")" = "${size}x${size}" ] ||
    fail "the ${size}x${size} icon has another size"
done
for bin in brimvale-pos brimvale-backend; do
  page="$(zcat "$root/usr/share/man/man1/$bin.1.gz")"
  grep -q '^\.TH ' <<<"$page" || fail "$bin.1 is no man page"
  grep -q -- 'help' <<<"$page" || fail "$bin.1 does not list the options"
done
grep -q -- 'api\\-base\\-url' <(zcat "$root/usr/share/man/man1/brimvale-pos.1.gz") || fail "brimvale-pos.1 misses --api-base-url"
grep -q -- 'tls\\-cert' <(zcat "$root/usr/share/man/man1/brimvale-backend.1.gz") || fail "brimvale-backend.1 misses --tls-cert"
grep -q -- 'test\\-routes' <(zcat "$root/usr/share/man/man1/brimvale-backend.1.gz") || fail "brimvale-backend.1 misses --test-routes"

unit="$root/lib/systemd/system/brimvale-backend.service"
for line in 'User=brimvale-backend' 'EnvironmentFile=/etc/default/brimvale-backend' 'NoNewPrivileges=yes' \
  'ProtectSystem=strict' 'StateDirectory=brimvale-backend'; do
  grep -qxF "$line" "$unit" || fail "the unit lacks $line"
done
grep -q '^ExecStart=/usr/bin/brimvale-backend .*--data /var/lib/brimvale-backend' "$unit" || fail "the unit's ExecStart"
# The service never opens the test routes; its options file does not either.
grep -q -- '--test-routes' "$unit" && fail "the unit starts the back-end with --test-routes"
grep -q '^BRIMVALE_BACKEND_OPTIONS=.*--test-routes' "$root/etc/default/brimvale-backend" &&
  fail "/etc/default/brimvale-backend passes --test-routes"
# systemd's own reading of the unit, with ExecStart pointed at the extracted
# program; it exits 0 on keys it ignores, so any word from it is a fault.
mkdir -p "$scratch/unit"
sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" >"$scratch/unit/brimvale-backend.service"
verdict="$(systemd-analyze verify --man=no "$scratch/unit/brimvale-backend.service" 2>&1)"
[ -z "$verdict" ] || fail "systemd-analyze on the unit: $verdict"

# --- lintian ----------------------------------------------------------------------

lintian --fail-on error "$client_deb" "$backend_deb" | tee "$scratch/lintian.log"
grep -q '^E:' "$scratch/lintian.log" && fail "lintian reports errors"

# --- the programs from the extracted root --------------------------------------------

# A clean environment: no import or plugin paths, a scratch home, and the
# working folder outside the project.
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
run_env=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
  XDG_CACHE_HOME="$scratch/home/.cache" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8)
cd "$scratch"

"${run_env[@]}" "$root/usr/bin/brimvale-pos" --help | grep -q -- '--api-base-url' || fail "brimvale-pos --help"
[ "$("${run_env[@]}" "$root/usr/bin/brimvale-pos" --version)" = "Brimvale POS $version" ] || fail "brimvale-pos --version"

# The window with its QML and assets, pointed at a port where nothing
# answers. strace lists every file it touches: none may be in the project.
shot="$scratch/window.png"
if ! "${run_env[@]}" strace -f -qq -e trace=%file -o "$scratch/client.trace" \
  "$root/usr/bin/brimvale-pos" --api-base-url http://127.0.0.1:9 --data-dir "$scratch/client-data" \
  --screenshot "$shot" >"$scratch/client.log" 2>&1; then
  cat "$scratch/client.log" >&2
  fail "the extracted client did not show its window"
fi
if grep -F "$project" "$scratch/client.trace"; then
  fail "the extracted client reached into the project tree"
fi
# The trace did see the file work: Qt's own QML modules come from the system.
grep -q '/qt6/qml/QtQuick/Controls/' "$scratch/client.trace" || fail "no QtQuick.Controls load in the client's trace"
colours="$(identify -format '%k' "$shot")"
[ "$colours" -gt 16 ] || fail "the window's picture is nearly blank ($colours colours): $shot"

"${run_env[@]}" "$root/usr/bin/brimvale-backend" --version | grep -qx "brimvale-backend $version" || fail "brimvale-backend --version"
"${run_env[@]}" "$root/usr/bin/brimvale-backend" --port 0 --data "$scratch/backend-data" >"$scratch/backend.log" 2>&1 &
backend_pid=$!
url=""
for _ in $(seq 1 600); do
  url="$(sed -n 's/^LISTENING //p' "$scratch/backend.log" | head -n 1)"
  [ -n "$url" ] && break
  kill -0 "$backend_pid" 2>/dev/null || { cat "$scratch/backend.log" >&2; fail "the extracted back-end stopped"; }
  sleep 0.1
done
[ -n "$url" ] || { cat "$scratch/backend.log" >&2; fail "the extracted back-end did not start listening"; }
[[ "$url" == http://127.0.0.1:* ]] || fail "the back-end listens on $url, not on loopback"
config="$(curl -fsS "$url/api/v1/config")" || fail "the extracted back-end does not answer $url/api/v1/config"
[[ "$config" == *'{'* ]] || fail "the extracted back-end does not answer $url/api/v1/config"
# Started as the service starts it: no test routes, no demo sign-in in the
# public configuration, and nothing answered under another host name.
[[ "$config" == *'"pos_test_password":null'* ]] ||
  fail "the extracted back-end publishes the demo sign-in without --demo: $config"
[ "$(curl -sS -o /dev/null -w '%{http_code}' "$url/__test/state")" = 404 ] ||
  fail "the extracted back-end answers /__test/state without --test-routes"
[ "$(curl -sS -o /dev/null -w '%{http_code}' -H 'Host: evil.example' "$url/api/v1/config")" = 421 ] ||
  fail "the extracted back-end answers a request for another host"
kill -TERM "$backend_pid"
wait "$backend_pid" || fail "the extracted back-end did not stop cleanly on SIGTERM"
backend_pid=""

echo "packages checked:"
echo "  $client_deb"
echo "  $backend_deb"

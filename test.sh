#!/usr/bin/env bash
# Builds the sanitizer tree (ASan + UBSan) and runs every test label:
# unit, qml, integration, e2e; then a short round of the fuzz targets and
# the check of the Debian packages.
set -euo pipefail
cd "$(dirname "$0")"
# Compiles are shared with the other trees and with other clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# Each stage's time, printed at the end (and on a failure, up to where it stopped).
started=$SECONDS
stage_started=$SECONDS
stage_name=""
stage_times=()
stage() {
  if [ -n "$stage_name" ]; then
    stage_times+=("$(printf '%-12s %5d s' "$stage_name" $((SECONDS - stage_started)))")
  fi
  stage_name="$1"
  stage_started=$SECONDS
}
report_times() {
  stage ""
  echo "== stage times"
  printf '%s\n' "${stage_times[@]}"
  printf '%-12s %5d s\n' "total" $((SECONDS - started))
}

stage deps
scripts/deps.sh
# The scratch home below would hide ccache's cache from the builds after the
# tests (fuzz targets, Release packages); they keep using the caller's.
if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null 2>&1; then
  CCACHE_DIR="$(ccache -k cache_dir)"
  export CCACHE_DIR
fi
stage build
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMVALE_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build build/asan

# Headless, isolated environment for every test process.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"; report_times' EXIT
mkdir -p "$scratch/home" "$scratch/run" "$scratch/cache"
chmod 700 "$scratch/run"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_CACHE_HOME="$scratch/cache"
export QT_QPA_PLATFORM=offscreen QT_QUICK_CONTROLS_STYLE=Material
# Full stacks on allocation, so the leak suppressions can match the system
# library deep in a stack rather than the Qt frame on top.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Every label runs inside a private D-Bus session with an unlocked secret
# service, as the secret-store tests need one. A label without tests is an
# error: a renamed label must not pass by running nothing.
for label in unit qml integration e2e; do
  stage "$label"
  echo "== $label"
  tests/with-keyring.sh ctest --test-dir build/asan -L "^${label}\$" --output-on-failure --no-tests=error \
    -j2 --timeout 600
done

# A few seconds of each libFuzzer target (clang tree build/fuzz).
stage fuzz
echo "== fuzz"
fuzz/run 5

# The Debian packages of the Release tree, checked as installed files.
stage packages
echo "== packages"
scripts/package-check.sh

#!/usr/bin/env bash
# Every QML module the client loads is installed by scripts/deps.sh and named
# in the client package's dependencies: the modules its own QML imports, and
# the modules those import in turn (a module's own QML files, the Material
# style's variants, and its qmldir's "depends" and "import" lines). A module
# that is imported but not installed on this machine fails as well: a clean
# machine set up by the same list would not have it either.
# Usage: qml-modules-check.sh <source dir> <Qt's QML dir>
set -euo pipefail
src=$1
qml_root=$2

fail() { echo "FAIL: $*" >&2; failed=1; }
failed=0

mapfile -t own < <(grep -rhE '^\s*import\s+[A-Za-z]' --include='*.qml' "$src/src/ui" | awk '{print $2}' |
  grep -v '^Brimvale\.' | sort -u)
[ ${#own[@]} -gt 0 ] || { echo "FAIL: no QML imports found under $src/src/ui" >&2; exit 1; }

declare -A seen=()
queue=("${own[@]}")
modules=()
while [ ${#queue[@]} -gt 0 ]; do
  module=${queue[0]}
  queue=("${queue[@]:1}")
  [ -n "${seen[$module]:-}" ] && continue
  seen[$module]=1
  dir="$qml_root/${module//.//}"
  if [ ! -f "$dir/qmldir" ]; then
    fail "the QML module $module is loaded but not installed ($dir/qmldir)"
    continue
  fi
  modules+=("$module")
  while read -r next; do queue+=("$next"); done < <(
    { find "$dir" -maxdepth 3 -name '*.qml' -not -path '*/+*' -not -path '*/designer/*'
      find "$dir" -maxdepth 4 -path '*/+Material/*.qml'; } |
      xargs -r grep -hE '^\s*import\s+[A-Za-z]' | awk '{print $2}' | sort -u)
  while read -r next; do queue+=("$next"); done < <(grep -E '^(depends|import) ' "$dir/qmldir" | awk '{print $2}')
done

deps_list=" $(sed -n '/^packages=(/,/^)/p' "$src/scripts/deps.sh" | tr -s '\n\t ' ' ') "
depends=$(sed -n '/CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS/,/)/p' "$src/packaging/CMakeLists.txt" | tr -d '"\n')
for module in "${modules[@]}"; do
  package=$(dpkg -S "$qml_root/${module//.//}/qmldir" 2>/dev/null | head -n1 | cut -d: -f1)
  if [ -z "$package" ]; then
    fail "no Debian package holds the QML module $module"
    continue
  fi
  [[ "$deps_list" == *" $package "* ]] || fail "scripts/deps.sh does not install $package (QML module $module)"
  [[ "$depends" =~ [\ \",]$package[\ \",\)] ]] ||
    fail "the client package does not depend on $package (QML module $module)"
done
[ "$failed" -eq 0 ] && echo "${#modules[@]} QML modules, all installed and packaged"
exit "$failed"

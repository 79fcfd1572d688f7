#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the product and the tests need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git ccache
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-tools-dev-tools qt6-httpserver-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-shapes qml6-module-qttest
  locales qcoro-qt6-dev nlohmann-json3-dev libsqlite3-dev sqlite3 qtkeychain-qt6-dev libphonenumber-dev libicu-dev
  libcups2-dev libgl-dev libcurl4-openssl-dev
  fonts-dejavu-core fonts-liberation2
  xvfb xauth imagemagick poppler-utils dbus gnome-keyring openssl ca-certificates curl python3
  dpkg-dev lintian appstream desktop-file-utils help2man strace systemd
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked secret
# service (gnome-keyring) of its own, so the secret store works in headless
# test runs and tests running side by side never see each other's secrets:
# the daemon keeps its keyrings and its control socket in a fresh folder.
set -euo pipefail
keyring_home="$(mktemp -d)"
trap 'rm -rf "$keyring_home"' EXIT
mkdir -m 700 "$keyring_home/data" "$keyring_home/run"
export BRIMVALE_KEYRING_HOME="$keyring_home"
dbus-run-session -- bash -c '
  printf "%s" "brimvale-tests" | XDG_DATA_HOME="$BRIMVALE_KEYRING_HOME/data" \
    XDG_RUNTIME_DIR="$BRIMVALE_KEYRING_HOME/run" \
    gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  unset BRIMVALE_KEYRING_HOME
  # Tests that need the store fail, rather than skip, when it does not answer.
  export BRIMVALE_SECRET_SERVICE_PROMISED=1
  exec "$@"' _ "$@"

#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked secret
# service (gnome-keyring), so the secret store works in headless test runs.
set -euo pipefail
exec dbus-run-session -- bash -c '
  printf "%s" "brimvale-tests" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"' _ "$@"

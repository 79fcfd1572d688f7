#!/usr/bin/env bash
# Builds a Release tree and starts Brimvale POS against the bundled
# development back-end with demo data, over HTTPS with a local CA.
# Without a display it runs the client under Xvfb, saves a screenshot of the
# window and prints where it is.
set -euo pipefail
cd "$(dirname "$0")"
# Compiles are shared with the other trees and with other clones of the project.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BUILD_TESTS=OFF >/dev/null
cmake --build build/release

client=build/release/bin/brimvale-pos
backend=build/release/bin/brimvale-backend
demo="$PWD/build/demo"
mkdir -p "$demo"

# A local CA and a server certificate for the demo back-end.
scripts/demo-pki.sh "$demo/pki"

# The back-end: seeded on first use, HTTPS on a free loopback port, the demo
# sign-in shown on the login page.
backend_log="$demo/backend.log"
QT_QPA_PLATFORM=offscreen "$backend" --port 0 --data "$demo/backend" --demo \
  --tls-cert "$demo/pki/server.pem" --tls-key "$demo/pki/server.key" >"$backend_log" 2>&1 &
backend_pid=$!
trap 'kill "$backend_pid" 2>/dev/null; wait "$backend_pid" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 1 600); do
  url="$(sed -n 's/^LISTENING //p' "$backend_log" | head -n 1)"
  [ -n "$url" ] && break
  kill -0 "$backend_pid" 2>/dev/null || { cat "$backend_log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "The back-end did not start:" >&2; cat "$backend_log" >&2; exit 1; }

echo "Development back-end: $url"
echo "Demo sign-in: demo@brimvale.test / brimvale-demo"

client_args=(--api-base-url "$url" --ca-file "$demo/pki/ca.pem" --data-dir "$demo/client-data")
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$client" "${client_args[@]}" "$@"
  exit $?
fi

# No display: run under a virtual one and keep a picture of the window.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
shot="$PWD/build/screenshots/run.png"
mkdir -p "$(dirname "$shot")"
echo "No display found; running under Xvfb."
xvfb-run -a -s "-screen 0 1600x1000x24" "$client" "${client_args[@]}" --screenshot "$shot" "$@"
echo "Screenshot of the window: $shot"

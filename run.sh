#!/usr/bin/env bash
# Builds a Release tree and starts Brimvale POS.
# Without a display it runs the client under Xvfb, saves a screenshot of the
# window and prints where it is.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BUILD_TESTS=OFF >/dev/null
cmake --build build/release

client=build/release/bin/brimvale-pos
data_dir="${BRIMVALE_DATA_DIR:-$PWD/build/demo-data}"
mkdir -p "$data_dir"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$client" --data-dir "$data_dir" "$@"
fi

# No display: run under a virtual one and keep a picture of the window.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
shot="$PWD/build/screenshots/run.png"
mkdir -p "$(dirname "$shot")"
echo "No display found; running under Xvfb."
xvfb-run -a -s "-screen 0 1600x1000x24" "$client" --data-dir "$data_dir" --screenshot "$shot" "$@"
echo "Screenshot of the window: $shot"

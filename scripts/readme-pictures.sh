#!/usr/bin/env bash
# Copies the README's pictures from the last run of the journeys on a real X
# window (CTest entry tst_counter_journeys_xcb) into docs/images. Run it after
# that entry passed: `scripts/readme-pictures.sh [build tree]` (build/asan
# unless given).
set -euo pipefail
cd "$(dirname "$0")/.."
tree="${1:-build/asan}"
from="$tree/screenshots/journeys"
for picture in $(grep -o 'docs/images/[A-Za-z0-9_.-]*\.png' README.md | sort -u); do
  source="$from/$(basename "$picture")"
  [[ -s "$source" ]] || { echo "missing: $source (run the xcb journeys first)" >&2; exit 1; }
  cp "$source" "$picture"
  echo "$picture"
done

#!/usr/bin/env bash
# Compiles the Release tree with its default options, the tests and the
# benchmarks (build/release-full, the tree bench/run uses): an optimised build
# warns where the sanitizer tree's -O1 does not, and warnings fail the build.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/deps.sh
cmake -S . -B build/release-full -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_BUILD_BENCH=ON >/dev/null
cmake --build build/release-full

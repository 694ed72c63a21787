#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game in a window.
# JOBS (or CMAKE_BUILD_PARALLEL_LEVEL) sets how many compile jobs run at once; default: all cores.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}}
cmake --build --preset release --target inkguard -j "$jobs"
exec build/release/inkguard "$@"

#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target inkguard -j "$(nproc 2>/dev/null || echo 2)"
exec build/release/inkguard "$@"

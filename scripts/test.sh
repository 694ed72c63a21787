#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first in the whole release tree (game,
# tools, tests, benchmarks and the check that every header compiles alone, each file on its own as
# players get it), then the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, then
# it fuzzes every reader of outside input briefly (scripts/fuzz.sh --smoke), and last it plays
# the web build in a headless browser (scripts/web.sh --test). Fails on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Tests never touch the player's own data folder.
export XDG_DATA_HOME="${XDG_DATA_HOME_FOR_TESTS:-$(mktemp -d)}"

run_suite() {
  local preset=$1
  echo "== ${preset}: configure and build"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "${jobs}"
  echo "== ${preset}: tests"
  ctest --preset "${preset}" -j "${jobs}" --timeout 300
}

run_suite release
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
run_suite ci-asan
# Every reader of outside input gets a few seconds of fuzzing on its seed corpus.
if command -v clang++ >/dev/null; then
  scripts/fuzz.sh --smoke
else
  echo "== fuzz: skipped, clang++ is not installed"
fi
# The web page in headless Chromium as a phone. The libraries built for it are kept in the web
# cache (scripts/web.sh), so only the first run on a machine builds them.
JOBS=${jobs} scripts/web.sh --test
echo "== all tests passed"

#!/usr/bin/env bash
# Starts the game in a real X window (under Xvfb) for a few hundred frames and checks that it
# reaches the menu, saves and ends cleanly. Exits 77 (skipped) where Xvfb is not installed.
set -euo pipefail
binary=${1:?usage: window_smoke.sh path/to/inkguard}

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window smoke: xvfb-run is not installed; skipped"
  exit 77
fi

# Under AddressSanitizer the X and GL libraries that SDL loads and unloads at run time leave
# leaks that cannot be named or fixed here; memory errors are still reported.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The test environment asks SDL for its dummy video driver; this run wants the X window.
out=$(env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 60 \
  xvfb-run -a -s "-screen 0 540x960x24 -nolisten tcp" \
  "$binary" --frames 120 --data-dir "$data")
echo "$out"
if [[ $out != *'"scene":"Menu","frames":120'* ]]; then
  echo "window smoke: the game did not reach the menu in its window" >&2
  exit 1
fi
if [[ -z $(sqlite3 "$data/settings.db" "select value from kv where key = 'savedata'") ]]; then
  echo "window smoke: the game did not save when its window closed" >&2
  exit 1
fi

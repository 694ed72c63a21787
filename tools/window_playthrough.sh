#!/usr/bin/env bash
# Plays the game as a new player in a real X window on a virtual screen and keeps a screenshot
# of every step, to look at after a change to the window, input or flow:
#   menu -> level 1 (hand tutorial) -> win -> level 2 -> level 3 (hint tutorial) -> level 4 lost
#   and replayed -> level grid -> menu -> window closed -> reopened (progress kept) -> wide window.
# Needs Xvfb, xdotool, ImageMagick's import and python3; with openbox and wmctrl installed the
# window gets a window manager and is closed through it like on a desktop, else by SIGTERM.
#
#   tools/window_playthrough.sh [game binary, default build/release/inkguard as scripts/play.sh
#                                builds it] [shots folder, default /tmp/window-shots]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/inkguard}
shots=${2:-/tmp/window-shots}
if [ ! -x "$binary" ]; then
  echo "window_playthrough: there is no game binary at $binary; build it with scripts/play.sh" \
    "(or name another build's inkguard as the first argument)" >&2
  exit 1
fi
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "window_playthrough: $tool is missing" >&2; exit 1; }
done
mkdir -p "$shots"
data=$(mktemp -d)
display=:$((70 + RANDOM % 20))
export DISPLAY=$display SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$data"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
if command -v openbox >/dev/null && command -v wmctrl >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

game=0
n=0
start_game() {
  "$binary" --data-dir "$data" >>"$shots/game.log" 2>&1 &
  game=$!
  for _ in $(seq 1 50); do window=$(xdotool search --name '^Inkguard$' 2>/dev/null | head -1) && break; sleep 0.2; done
  xdotool windowsize "$window" 540 960
  sleep 3
}
shot() {
  n=$((n + 1))
  import -window "$window" "$shots/$(printf %02d $n)-$1.png"
}
tap() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep "${3:-0.5}"
}
# Draws the hint path of level N with the mouse, in 8-pixel steps: press, drag, release.
draw_hint() {
  local points
  points=$(python3 - "$1" <<'EOF'
import json, sys
level = json.load(open(f"resources/AllLevel/level{sys.argv[1]}.json"))
root = level["objects"][0] if "objects" in level else level
def position(node, parts):
    x, y = (node.get("position") or [0, 0])[:2]
    if not parts:
        return x, y
    child = next(c for c in node.get("children", []) if c.get("name") == parts[0])
    cx, cy = position(child, parts[1:])
    return x + cx, y + cy
def hint(node):
    for c in node.get("components", []):
        if "drawPoint" in c:
            return c["drawPoint"]
    for child in node.get("children", []):
        found = hint(child)
        if found:
            return found
# A 540x960 window shows 12.8 world units of height: 75 pixels a unit around its centre.
for path in hint(root):
    x, y = position(root, path.split("/"))
    print(round(270 + x * 75), round(480 - y * 75))
EOF
)
  local px="" py=""
  while read -r x y; do
    if [[ -z $px ]]; then
      xdotool mousemove --window "$window" "$x" "$y" mousedown 1
    else
      local steps
      steps=$(python3 -c "print(max(1, int(((($x)-($px))**2 + (($y)-($py))**2) ** 0.5 / 8)))")
      for i in $(seq 1 "$steps"); do
        xdotool mousemove --window "$window" $((px + (x - px) * i / steps)) $((py + (y - py) * i / steps))
        sleep 0.016
      done
    fi
    px=$x py=$y
  done <<<"$points"
  xdotool mouseup 1
}
close_game() {
  if command -v wmctrl >/dev/null && wmctrl -l >/dev/null 2>&1; then
    wmctrl -i -c "$window"
  else
    kill -TERM "$game"
  fi
  wait "$game" || echo "window_playthrough: the game ended with $?" >&2
}

# The result card's Next button: the card sits at the top, above the characters, in levels 1-3.
next_x=270 next_y=361

start_game
shot menu
tap 270 650 3.5
shot level1-hand
draw_hint 1
sleep 0.3
shot level1-drawn
sleep 7
shot level1-won
tap $next_x $next_y 3.5
shot level2
draw_hint 2
sleep 7.5
shot level2-won
tap $next_x $next_y 3.5
shot level3-hint-tutorial
tap 270 894 1
shot level3-hint-shown
draw_hint 3
sleep 7.5
shot level3-won
tap $next_x $next_y 3.5
shot level4
xdotool mousemove --window "$window" 60 300 mousedown 1 mousemove --window "$window" 120 300 mouseup 1
sleep 1
shot level4-lost
sleep 4
shot level4-replayed
tap 135 55 3.5
shot level-grid
tap 471 107 1
shot menu-again
close_game
start_game
shot reopened-progress-kept
xdotool windowsize "$window" 1200 700
sleep 1
shot wide-menu
tap 600 493 3.5
shot wide-level5
close_game
echo "window_playthrough: $n screenshots and game.log in $shots"

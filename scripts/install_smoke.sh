#!/usr/bin/env bash
# Installs a build into a temporary prefix, moves the prefix elsewhere, and plays the moved game:
# it must reach the menu headless and win level 1 with its hint, reading its own resources (not
# the source tree's). Then the desktop entry and the metainfo are validated where the validators
# are installed. Usage: scripts/install_smoke.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: install_smoke.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
game="$work/moved/games/inkguard"
export XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fail() {
  echo "install_smoke: $*" >&2
  exit 1
}

# From another folder, so that nothing is found relative to the working directory.
cd /
menu=$("$game" --headless --scene Loading --frames=600)
[[ $menu == *'"scene":"Menu"'* ]] || fail "the moved game did not reach the menu: $menu"
played=$("$game" --headless --level 1 --stroke hint --report)
[[ $played == *'"result":"won"'* ]] || fail "the moved game did not win level 1 with its hint: $played"
"$work/moved/libexec/inkguard/bake_levels" --check >/dev/null 2>&1 ||
  fail "the installed bake_levels finds the installed levels stale or missing"

# The game reads the moved tree: without its first scene there, it must not find one elsewhere.
rm "$work/moved/share/inkguard/scenes/Loading.json"
if "$game" --headless --scene Loading --frames 5 >/dev/null 2>&1; then
  fail "the moved game found a first scene outside its installation"
fi

share="$work/moved/share"
for f in applications/org.inkguard.Inkguard.desktop metainfo/org.inkguard.Inkguard.metainfo.xml \
  icons/hicolor/scalable/apps/org.inkguard.Inkguard.svg \
  icons/hicolor/256x256/apps/org.inkguard.Inkguard.png man/man6/inkguard.6.gz \
  doc/inkguard/copyright; do
  [[ -f "$share/$f" ]] || fail "$f is not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/org.inkguard.Inkguard.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$share/metainfo/org.inkguard.Inkguard.metainfo.xml" >/dev/null ||
    fail "appstreamcli rejects the metainfo"
fi
echo "install_smoke: the moved installation plays"

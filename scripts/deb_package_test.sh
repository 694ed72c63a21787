#!/usr/bin/env bash
# Installs the game's Debian package in a fresh Debian 12 root made with debootstrap, plays level
# 1 there headless, then removes the package and checks that nothing of it is left. Needs root and
# the network; the Debian mirror is the one this machine's apt uses.
# Usage: scripts/deb_package_test.sh PACKAGE.deb
set -euo pipefail

deb=$(realpath "${1:?usage: deb_package_test.sh PACKAGE.deb}")
root=$(mktemp -d /tmp/inkguard-debroot-XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

# The first Debian archive in the machine's apt sources (deb822 "URIs:" or one-line "deb URL").
mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
  awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}')
if [[ -z $mirror ]]; then
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" && $2 !~ /^\[/ && $2 ~ /debian\/?$/ {print $2; exit}')
fi
[[ -n $mirror ]] || { echo "deb_package_test: no Debian mirror in the apt sources" >&2; exit 1; }

echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -20 "$root.log" >&2; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/inkguard.deb"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
  DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== install"
in_root apt-get install -y -qq /tmp/inkguard.deb >/dev/null
in_root dpkg -L inkguard >/dev/null
played=$(in_root env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=/tmp/data \
  inkguard --headless --level 1 --stroke hint --report)
echo "$played"
[[ $played == *'"result":"won"'* ]] || { echo "deb_package_test: level 1 not won" >&2; exit 1; }

echo "== remove"
files=$(in_root dpkg -L inkguard | grep -v '^/\.$')
in_root apt-get purge -y -qq inkguard >/dev/null
left=()
while read -r f; do
  # Shared folders such as /usr/share stay; the package's own files and folders go.
  if [[ -e $root$f && ! -d $root$f ]] || [[ $f == */inkguard && -e $root$f ]]; then
    left+=("$f")
  fi
done <<<"$files"
if ((${#left[@]})); then
  echo "deb_package_test: left after removal: ${left[*]}" >&2
  exit 1
fi
echo "deb_package_test: the package installs, plays and removes cleanly"

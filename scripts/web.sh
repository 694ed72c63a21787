#!/usr/bin/env bash
# The game as a web page: installs what is missing, builds it into build/web/ and serves it.
#   scripts/web.sh           builds, then serves build/web/ on http://127.0.0.1:8080/
#   scripts/web.sh --build   builds only
#   scripts/web.sh --test    builds, then plays it in headless Chromium as a phone (tests/web)
# PORT chooses the port; HOST=0.0.0.0 serves it to the other devices of the local network (a
# phone on the same Wi-Fi opens http://<this computer's address>:8080/).
# The libraries are built for WebAssembly from Debian's source packages once and kept under
# INK_WEB_CACHE (default ~/.cache/inkguard-web), outside the checkout, for every later build.
# JOBS sets how many compile jobs run at once; default: all cores.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
case "${1:-}" in
  "") ;;
  --build) mode=build ;;
  --test) mode=test ;;
  *)
    echo "usage: scripts/web.sh [--build|--test]" >&2
    exit 2
    ;;
esac

# Debian's emscripten and chromium; dpkg-dev and tcl unpack and prepare the source packages.
extra=(emscripten dpkg-dev tcl)
[[ ${mode} == test ]] && extra+=(chromium)
command -v node >/dev/null || extra+=(nodejs)
command -v npm >/dev/null || extra+=(npm)
scripts/setup.sh "${extra[@]}"

cache=${INK_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME}/.cache}/inkguard-web}
mkdir -p "${cache}"
# shellcheck source=scripts/web/emscripten_env.sh
source scripts/web/emscripten_env.sh "${cache}"
# Debian's emscripten finds its JavaScript parser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:${NODE_PATH}}
export JOBS=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}}

INK_WEB_PREFIX=$(scripts/web/libs.sh "${cache}" | tail -1)
export INK_WEB_PREFIX
echo "== web: building the game into build/web/"
# Found libraries stay in CMake's cache: a build folder made with other libraries starts over.
if [[ -f build/web/CMakeCache.txt && "$(cat build/web/.libs-prefix 2>/dev/null)" != "${INK_WEB_PREFIX}" ]]; then
  rm -rf build/web/CMakeCache.txt build/web/CMakeFiles
fi
cmake --preset web >/dev/null
echo "${INK_WEB_PREFIX}" >build/web/.libs-prefix
cmake --build --preset web -j "${JOBS}"

case "${mode}" in
  build) ;;
  serve)
    exec node tests/web/serve.mjs build/web "${PORT:-8080}" "${HOST:-127.0.0.1}"
    ;;
  test)
    echo "== web: the browser test"
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    node --test tests/web/play_test.mjs
    ;;
esac

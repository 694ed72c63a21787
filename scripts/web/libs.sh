#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's own source packages, at the versions
# the desktop build uses, into a prefix under the web cache:
#   scripts/web/libs.sh CACHE_DIR     prints the prefix on its last line
# A prefix is kept under a key made of the package versions, the compiler and the recipes, so a
# later build (or another checkout) reuses it; a prefix that was not finished is built again.
# Expects EM_CONFIG to name a private emscripten configuration (scripts/web/emscripten_env.sh).
set -euo pipefail

cache=$1

# Source package, and the desktop package whose installed version it is built at.
packages=(
  "libsdl2 libsdl2-dev"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "freetype libfreetype-dev"
  "harfbuzz libharfbuzz-dev"
  "box2d libbox2d-dev"
  "sqlite3 libsqlite3-dev"
  "nlohmann-json3 nlohmann-json3-dev"
  "fmtlib libfmt-dev"
  "spdlog libspdlog-dev"
)

versions=""
for entry in "${packages[@]}"; do
  read -r source binary <<<"${entry}"
  version=$(dpkg-query -W -f='${Version}' "${binary}")
  versions+="${source}=${version}"$'\n'
done
# Raise when a recipe below changes, so that prefixes built by the old one are not reused.
recipe=2
key=$( (printf '%s' "${versions}"; echo "recipe ${recipe}"; emcc --version | head -1) |
  sha256sum | cut -c1-16)
prefix="${cache}/libs-${key}"
if [[ -f "${prefix}/.complete" ]]; then
  echo "${prefix}"
  exit 0
fi

work="${cache}/work-${key}"
rm -rf "${work}" "${prefix}"
mkdir -p "${work}/src" "${prefix}"

# The source entries are the machine's own binary entries turned into deb-src, in a private apt
# state, so neither the system's lists nor its configuration change.
apt_dir="${work}/apt"
mkdir -p "${apt_dir}/sources.list.d" "${apt_dir}/lists/partial" "${apt_dir}/archives/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$f" ]] && sed 's/^Types:.*/Types: deb-src/' "$f" >"${apt_dir}/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [[ -f "$f" ]] && { grep -E '^deb\s' "$f" | sed 's/^deb\s/deb-src /' || true; }
done >"${apt_dir}/sources.list.d/derived.list"
apt_opts=(-q -o Dir::Etc::sourcelist=/dev/null
  -o "Dir::Etc::sourceparts=${apt_dir}/sources.list.d"
  -o "Dir::State::lists=${apt_dir}/lists" -o "Dir::Cache::archives=${apt_dir}/archives"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o "APT::Sandbox::User=$(id -un)")
echo "== web libraries: fetching the source packages" >&2
apt-get "${apt_opts[@]}" update >&2
requests=()
while read -r line; do
  [[ -n "${line}" ]] && requests+=("${line}")
done <<<"${versions}"
(cd "${work}/src" && apt-get "${apt_opts[@]}" source --download-only "${requests[@]}" >&2)
for dsc in "${work}"/src/*.dsc; do
  (cd "${work}/src" && dpkg-source --no-check -x "$(basename "${dsc}")" >/dev/null)
done

src_of() { find "${work}/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

jobs=${JOBS:-$(nproc)}
cmake_lib() {
  local name=$1
  shift
  echo "== web libraries: ${name}" >&2
  emcmake cmake -S "$(src_of "${name}")" -B "${work}/build/${name}" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="${prefix}" -DCMAKE_PREFIX_PATH="${prefix}" \
    -DCMAKE_FIND_ROOT_PATH="${prefix}" "$@" >"${work}/${name}.log" 2>&1 ||
    { tail -40 "${work}/${name}.log" >&2; return 1; }
  cmake --build "${work}/build/${name}" -j "${jobs}" >>"${work}/${name}.log" 2>&1 &&
    cmake --install "${work}/build/${name}" >>"${work}/${name}.log" 2>&1 ||
    { tail -40 "${work}/${name}.log" >&2; return 1; }
}

cmake_lib nlohmann-json3 -DJSON_BuildTests=OFF
cmake_lib fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
cmake_lib spdlog -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF
cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
# Its package file asks for libjpeg and libpng even when the built-in decoders stand in for them.
sed -i -e 's/NOT SDL2IMAGE_VENDORED AND NOT TARGET \(JPEG::JPEG\|PNG::PNG\)/NOT SDL2IMAGE_VENDORED AND NOT SDL2IMAGE_BACKEND_STB AND NOT TARGET \1/' \
  "${prefix}/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF

# Debian's SQLite is the full tree: the host's tools make the one-file amalgamation, which is
# then compiled for the browser.
echo "== web libraries: sqlite3" >&2
sqlite_build="${work}/build/sqlite3"
mkdir -p "${sqlite_build}" "${prefix}/include" "${prefix}/lib"
(cd "${sqlite_build}" && "$(src_of sqlite3)/configure" --disable-tcl &&
  make -j "${jobs}" sqlite3.c &&
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION &&
  emar rcs "${prefix}/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "${prefix}/include/") \
  >"${work}/sqlite3.log" 2>&1 || { tail -40 "${work}/sqlite3.log" >&2; exit 1; }

rm -rf "${work}"
touch "${prefix}/.complete"
echo "${prefix}"

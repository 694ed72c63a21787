# Sourced: points emscripten at a private copy of its configuration and cache under the web
# cache ($1), since Debian's own cache is frozen and owned by root.
web_cache=$1
em_dir="${web_cache}/emscripten"
if [[ ! -f "${em_dir}/.complete" ]]; then
  rm -rf "${em_dir}"
  mkdir -p "${em_dir}"
  cp -a /usr/share/emscripten/cache "${em_dir}/cache"
  sed -e 's/^FROZEN_CACHE.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten \
    >"${em_dir}/config"
  printf "\nCACHE = '%s'\n" "${em_dir}/cache" >>"${em_dir}/config"
  touch "${em_dir}/.complete"
fi
export EM_CONFIG="${em_dir}/config"

#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build/fuzz and runs them.
#
#   scripts/fuzz.sh [TARGET] [SECONDS]  fuzzes TARGET (every target in turn when omitted or
#                                       "all") for SECONDS each, 60 by default. New inputs are
#                                       kept in build/fuzz/corpus/TARGET, crashes in
#                                       build/fuzz/crashes/TARGET.
#   scripts/fuzz.sh --smoke             what CI runs: every target for a few seconds on a copy of
#                                       its seed corpus; fails when any of them crashes.
#   scripts/fuzz.sh --list              names the targets.
#
# A crash file replays with build/fuzz/fuzz_TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seeds=tests/fuzz/corpus
smoke_seconds=4
# A run that outlives its time by this much has hung, whatever libFuzzer's own clocks say.
hang_margin=30
limits=(-timeout=5 -rss_limit_mb=2048)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp}"

targets() {
  for source in tests/fuzz/*_fuzz.cpp; do
    source=${source##*/}
    echo "${source%_fuzz.cpp}"
  done
}

build_targets() {
  echo "== fuzz: build (clang, ${build})"
  cmake -S . -B "${build}" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DINK_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g0" \
    -DINK_BUILD_TESTS=OFF -DINK_BUILD_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 >/dev/null
  cmake --build "${build}" --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)"
}

smoke() {
  local failed=()
  work=$(mktemp -d)
  trap 'rm -rf "${work}"' EXIT
  # A crashing target cannot remove its own temporary folders; these go with the run's.
  mkdir -p "${work}/tmp"
  export TMPDIR="${work}/tmp"
  echo "== fuzz: ${smoke_seconds} s a target on its seed corpus"
  for target in $(targets); do
    if [[ ! -d "${seeds}/${target}" ]]; then
      echo "fuzz_${target}: no seed corpus in ${seeds}/${target}"
      failed+=("${target}")
      continue
    fi
    mkdir -p "${work}/${target}/corpus" "${work}/${target}/crashes"
    cp "${seeds}/${target}"/* "${work}/${target}/corpus/"
    local log="${work}/${target}/log"
    if timeout "$((smoke_seconds + hang_margin))" "${build}/fuzz_${target}" \
      -max_total_time="${smoke_seconds}" "${limits[@]}" \
      -artifact_prefix="${work}/${target}/crashes/" "${work}/${target}/corpus" >"${log}" 2>&1; then
      echo "fuzz_${target}: $(grep -o 'DONE .*' "${log}" | tail -n 1)"
    else
      echo "fuzz_${target}: FAILED (exit $?); the end of its output:"
      tail -n 40 "${log}"
      mkdir -p "${build}/crashes/${target}"
      cp "${work}/${target}/crashes/"* "${build}/crashes/${target}/" 2>/dev/null || true
      failed+=("${target}")
    fi
  done
  if ((${#failed[@]} > 0)); then
    echo "== fuzz: failed: ${failed[*]} (inputs kept in ${build}/crashes/)"
    return 1
  fi
  echo "== fuzz: every target ran clean"
}

hunt() {
  local target=$1 seconds=$2
  local corpus="${build}/corpus/${target}" crashes="${build}/crashes/${target}"
  mkdir -p "${corpus}" "${crashes}" "${build}/tmp"
  echo "== fuzz_${target}: ${seconds} s; new inputs in ${corpus}, crashes in ${crashes}"
  TMPDIR="$(pwd)/${build}/tmp" timeout "$((seconds + hang_margin))" "${build}/fuzz_${target}" \
    -max_total_time="${seconds}" "${limits[@]}" -print_final_stats=1 \
    -artifact_prefix="${crashes}/" "${corpus}" "${seeds}/${target}"
}

case "${1:-all}" in
  --list)
    targets
    ;;
  --smoke)
    build_targets
    smoke
    ;;
  *)
    wanted=${1:-all}
    seconds=${2:-60}
    if [[ ${wanted} != all ]] && ! targets | grep -qx "${wanted}"; then
      echo "fuzz.sh: no target '${wanted}'; the targets are: $(targets | tr '\n' ' ')" >&2
      exit 2
    fi
    build_targets
    for target in $(targets); do
      if [[ ${wanted} == all || ${wanted} == "${target}" ]]; then
        hunt "${target}" "${seconds}"
      fi
    done
    ;;
esac

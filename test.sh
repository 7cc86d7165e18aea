#!/usr/bin/env bash
# Builds velc with its tests and runs every test.
#   ./test.sh             regular build in build-test/
#   ./test.sh --sanitize  AddressSanitizer and UndefinedBehaviorSanitizer build in build-asan/
# VELC_BUILD_DIR names another build directory; CXX chooses the
# compiler (CC=clang CXX=clang++ ./test.sh --sanitize).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
dir=build-test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DVELC_SANITIZE=ON)
fi
dir=${VELC_BUILD_DIR:-$dir}
[[ -n "${CXX:-}" ]] && flags+=(-DCMAKE_CXX_COMPILER="$CXX")
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"

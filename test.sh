#!/usr/bin/env bash
# Builds velc with its tests and runs every test.
#   ./test.sh                 regular build in build-test/
#   ./test.sh --sanitize      AddressSanitizer and UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --fuzz SECONDS  the sanitized clang build in build-asan/, then the fuzz target
#                             (tests/fuzz) for SECONDS; its new inputs stay in
#                             build-asan/tests/fuzz/corpus, what it finds in build-asan/tests/fuzz/found
# VELC_BUILD_DIR names another build directory; CXX chooses the
# compiler (CC=clang CXX=clang++ ./test.sh --sanitize).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
dir=build-test
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fuzz_seconds=""
case "${1:-}" in
  --sanitize)
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DVELC_SANITIZE=ON)
    ;;
  --fuzz)
    fuzz_seconds=${2:?"usage: ./test.sh --fuzz SECONDS"}
    dir=build-asan
    flags=(-DCMAKE_BUILD_TYPE=Debug -DVELC_SANITIZE=ON)
    # libFuzzer is clang's
    export CC=clang CXX=clang++
    ;;
esac
dir=${VELC_BUILD_DIR:-$dir}
[[ -n "${CXX:-}" ]] && flags+=(-DCMAKE_CXX_COMPILER="$CXX")
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
if [[ -n "$fuzz_seconds" ]]; then
  cmake --build "$dir" -j "$(nproc)" --target velc-fuzz
  fuzz="$dir/tests/fuzz"
  mkdir -p "$fuzz/corpus" "$fuzz/found"
  # -timeout fails an input that runs over 10 seconds; new inputs go to
  # corpus/, crashes and time-outs to found/. Longer inputs than 16 KiB
  # (the deep-nesting seeds) are cut, and the plain schedule runs twice as
  # many inputs a second as the entropic one on this target.
  "$fuzz/velc-fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -max_len=16384 -entropic=0 -print_funcs=0 \
    -dict="$fuzz/velc.dict" -artifact_prefix="$fuzz/found/" -print_final_stats=1 "$fuzz/corpus" "$fuzz/seeds" ||
    {
      # while velc runs, libFuzzer's own lines go where velc's standard error goes
      echo "velc-fuzz failed; its findings, in $fuzz/found:" >&2
      ls -t "$fuzz/found" >&2
      exit 1
    }
  exit
fi
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Builds velc in Release, generates a large model (100,000 lines by default)
# and reports the time and peak memory of parsing ("velc -p"), checking
# ("velc -c") and printing it back ("velc -f").
#   bench/run.sh [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-100000}
dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELC_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target velc velmor_bench_model >/dev/null
model="$dir/bench/model.vlm"
"$dir/bench/velmor_bench_model" "$lines" >"$model"
echo "model: $(wc -l <"$model") lines, $(wc -c <"$model") bytes"
for mode in -p -c -f; do
  /usr/bin/time -f "velc $mode: %e s elapsed, %M KiB peak resident" \
    "$dir/src/velc" "$mode" "$model" >/dev/null
done

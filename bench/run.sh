#!/usr/bin/env bash
# Builds velc in Release, generates a 100,000-line model and reports the
# time and peak memory of parsing it ("velc -p").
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
/usr/bin/time -f "velc -p: %e s elapsed, %M KiB peak resident" "$dir/src/velc" -p "$model"

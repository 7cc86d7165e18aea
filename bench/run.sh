#!/usr/bin/env bash
# Builds velc in Release, generates a large model (100,000 lines by default)
# and a C file of the same line count, and reports the time and peak memory
# of parsing ("velc -p"), checking ("velc -c") and printing it back
# ("velc -f"), then "velc -c" against "gcc -fsyntax-only" side by side: the
# median of RUNS alternating runs of each, their ratio and velc's peak
# memory per source byte.
#   bench/run.sh [LINES [RUNS]]
#   bench/run.sh --scaling    velc -c alone at 100,000 and 1,000,000 lines
#                             (gcc takes minutes on the larger file), and
#                             how time and memory grow between them
#   bench/run.sh --ring [N ...]
#                             token rings of N instances of one process
#                             (1,000 and 10,000 by default; 2N composed
#                             transitions): velc -c and velc -G -g
#                             -nopriocheck, the least processor time of 5
#                             runs each, and how the compile time grows
#                             from the first N to the last
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELC_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target velc velmor_bench_model velmor_bench_ring >/dev/null
velc="$dir/src/velc"

# "SECONDS KIB" of one run of the command, its output dropped.
measure() {
  /usr/bin/time -f "%e %M" -o "$dir/bench/time.txt" "$@" >/dev/null 2>&1 || true
  cat "$dir/bench/time.txt"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Runs the whole comparison on a model of $1 lines with $2 runs of each.
front_end() {
  local lines=$1 runs=$2
  local model="$dir/bench/model.vlm" cfile="$dir/bench/model.c"
  "$dir/bench/velmor_bench_model" "$lines" >"$model"
  "$dir/bench/velmor_bench_model" --c "$lines" >"$cfile"
  local bytes
  bytes=$(wc -c <"$model")
  echo "model: $(wc -l <"$model") lines, $bytes bytes; C file: $(wc -l <"$cfile") lines, $(wc -c <"$cfile") bytes"
  for mode in -p -c -f; do
    read -r s k < <(measure "$velc" "$mode" "$model")
    echo "velc $mode: $s s elapsed, $k KiB peak resident"
  done
  : >"$dir/bench/velc.txt"
  : >"$dir/bench/gcc.txt"
  for ((i = 0; i < runs; i++)); do
    measure "$velc" -c "$model" >>"$dir/bench/velc.txt"
    measure gcc -fsyntax-only "$cfile" >>"$dir/bench/gcc.txt"
  done
  local vs vk gs gk
  vs=$(cut -d' ' -f1 "$dir/bench/velc.txt" | median)
  vk=$(cut -d' ' -f2 "$dir/bench/velc.txt" | median)
  gs=$(cut -d' ' -f1 "$dir/bench/gcc.txt" | median)
  gk=$(cut -d' ' -f2 "$dir/bench/gcc.txt" | median)
  echo "velc -c:            $vs s, $vk KiB peak (median of $runs)"
  echo "gcc -fsyntax-only:  $gs s, $gk KiB peak (median of $runs)"
  awk -v vs="$vs" -v gs="$gs" -v vk="$vk" -v b="$bytes" 'BEGIN {
    printf "velc -c / gcc -fsyntax-only wall time: %.2f (goal at most 0.50)\n", (gs > 0 ? vs / gs : 0)
    printf "velc -c peak memory: %.1f bytes per source byte (goal at most 30)\n", vk * 1024 / b
  }'
}

# Times the front end and the whole compilation of token rings of the given
# sizes: the least processor time (user and system) of 5 runs each, which a
# busy machine disturbs less than the elapsed time, and the peak memory. The
# composition must grow linearly.
ring() {
  local sizes=("$@") first="" n model mode s k
  [[ ${#sizes[@]} -gt 0 ]] || sizes=(1000 10000)
  for n in "${sizes[@]}"; do
    model="$dir/bench/ring$n.vlm"
    "$dir/bench/velmor_bench_ring" "$n" >"$model"
    echo "ring of $n: $(wc -l <"$model") lines, $(wc -c <"$model") bytes"
    for mode in "-c" "-G -g -nopriocheck"; do
      : >"$dir/bench/ring.txt"
      for ((i = 0; i < 5; i++)); do
        # bash's own timing has millisecond resolution
        # shellcheck disable=SC2086
        { TIMEFORMAT="%3U %3S"; time "$velc" $mode "$model" >/dev/null 2>&1; } 2>"$dir/bench/time.txt" || true
        awk '{printf "%.3f\n", $1 + $2}' "$dir/bench/time.txt" >>"$dir/bench/ring.txt"
      done
      s=$(sort -g "$dir/bench/ring.txt" | head -1)
      # shellcheck disable=SC2086
      k=$(measure "$velc" $mode "$model" | cut -d' ' -f2)
      echo "  velc $mode: $s s processor time (least of 5), $k KiB peak"
    done
    if [[ -z "$first" ]]; then
      first="$n $s"
    else
      awk -v f="$first" -v n="$n" -v s="$s" 'BEGIN {
        split(f, a, " ")
        printf "  %d against %d instances: %.1f times the time of velc -G (goal at most %.0f)\n",
               n, a[1], (a[2] > 0 ? s / a[2] : 0), 1.1 * n / a[1]
      }'
    fi
  done
}

# "SECONDS KIB" of velc -c on a model of $1 lines: the median of 3 runs.
velc_alone() {
  local model="$dir/bench/model.vlm"
  "$dir/bench/velmor_bench_model" "$1" >"$model"
  : >"$dir/bench/velc.txt"
  for ((i = 0; i < 3; i++)); do measure "$velc" -c "$model" >>"$dir/bench/velc.txt"; done
  echo "$(cut -d' ' -f1 "$dir/bench/velc.txt" | median) $(cut -d' ' -f2 "$dir/bench/velc.txt" | median)"
}

if [[ "${1:-}" == "--ring" ]]; then
  shift
  ring "$@"
elif [[ "${1:-}" == "--scaling" ]]; then
  read -r s1 k1 < <(velc_alone 100000)
  echo "velc -c, 100,000 lines: $s1 s, $k1 KiB peak (median of 3)"
  read -r s2 k2 < <(velc_alone 1000000)
  echo "velc -c, 1,000,000 lines: $s2 s, $k2 KiB peak (median of 3)"
  awk -v s1="$s1" -v s2="$s2" -v k1="$k1" -v k2="$k2" 'BEGIN {
    printf "1,000,000 lines against 100,000: %.1f times the time, %.1f times the memory (goal at most 11)\n",
           s2 / s1, k2 / k1
  }'
else
  front_end "${1:-100000}" "${2:-5}"
fi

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
#                             (1,000, 10,000 and 100,000 by default; 2N
#                             composed transitions): velc -strip against
#                             spin -a on the ring in Promela, velc's peak
#                             memory per instance with -strip and -t, the
#                             growth per tenfold, and gcc -O1 on the
#                             generated C of 1,000 and 10,000 instances
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVELC_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(($(nproc) < 8 ? $(nproc) : 8))" --target velc velmor_bench_model velmor_bench_ring >/dev/null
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
    printf "velc -c / gcc -fsyntax-only wall time: %.2f\n", (gs > 0 ? vs / gs : 0)
    printf "velc -c peak memory: %.1f bytes per source byte\n", vk * 1024 / b
  }'
}

# The least processor time (user and system) of $1 runs of the command,
# which a busy machine disturbs less than the elapsed time; bash's own
# timing has millisecond resolution.
least_cpu() {
  local runs=$1 i
  shift
  : >"$dir/bench/cpu.txt"
  for ((i = 0; i < runs; i++)); do
    { TIMEFORMAT="%3U %3S"; time "$@" >/dev/null 2>&1; } 2>"$dir/bench/time.txt" || true
    awk '{printf "%.3f\n", $1 + $2}' "$dir/bench/time.txt" >>"$dir/bench/cpu.txt"
  done
  sort -g "$dir/bench/cpu.txt" | head -1
}

# SPIN translates the ring's Promela form; the benchmark installs it as
# tools/install-deps.sh installs the build's packages.
ensure_spin() {
  command -v spin >/dev/null && return
  local sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  echo "bench: installing spin with ${sudo:+sudo }apt-get"
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq spin >/dev/null
}

# Token rings of N instances of one process (1,000, 10,000 and 100,000 by
# default): velc -strip against spin -a on the same ring in Promela, the
# least processor time of 7 rounds (spin runs once past 10,000: its time
# grows with the square of the ring), velc's peak memory per instance with
# -strip and with -t, how both grow per tenfold, then gcc -O1 on the
# generated C of the rings of 1,000 and 10,000. This machine's processor
# times move by a third with the load of its host, so each round runs every
# size once, velc then spin: a change of load strikes all sizes and both
# compilers, not the sizes measured while it lasts.
ring() {
  local sizes=("$@") n model pml vs ss ks kt round rounds=7 prev=""
  [[ ${#sizes[@]} -gt 0 ]] || sizes=(1000 10000 100000)
  ensure_spin
  mkdir -p "$dir/bench/spin"
  for n in "${sizes[@]}"; do
    "$dir/bench/velmor_bench_ring" "$n" >"$dir/bench/ring$n.vlm"
    "$dir/bench/velmor_bench_ring" --promela "$n" >"$dir/bench/spin/ring$n.pml"
    : >"$dir/bench/velc$n.txt"
    : >"$dir/bench/spin$n.txt"
  done
  for ((round = 0; round < rounds; round++)); do
    for n in "${sizes[@]}"; do
      least_cpu 1 "$velc" -strip "$dir/bench/ring$n.vlm" "$dir/bench/ring$n.tts" >>"$dir/bench/velc$n.txt"
      if ((n <= 10000 || round == 0)); then
        least_cpu 1 env -C "$dir/bench/spin" spin -a "ring$n.pml" >>"$dir/bench/spin$n.txt"
      fi
    done
  done
  printf "%-8s %10s %10s %7s %14s %14s\n" "ring" "velc -strip" "spin -a" "ratio" "KB/inst -strip" "KB/inst -t"
  for n in "${sizes[@]}"; do
    model="$dir/bench/ring$n.vlm"
    vs=$(sort -g "$dir/bench/velc$n.txt" | head -1)
    ss=$(sort -g "$dir/bench/spin$n.txt" | head -1)
    ks=$(measure "$velc" -strip "$model" "$dir/bench/ring$n.tts" | cut -d' ' -f2)
    kt=$(measure "$velc" -t "$model" "$dir/bench/ring$n.tts" | cut -d' ' -f2)
    awk -v n="$n" -v vs="$vs" -v ss="$ss" -v ks="$ks" -v kt="$kt" 'BEGIN {
      printf "%-8d %9.3fs %9.3fs %7.2f %14.1f %14.1f\n", n, vs, ss, (ss > 0 ? vs / ss : 0), ks * 1.024 / n, kt * 1.024 / n
    }'
    if [[ -n "$prev" ]]; then
      awk -v p="$prev" -v n="$n" -v vs="$vs" -v ks="$ks" 'BEGIN {
        split(p, a, " ")
        printf "         %d against %d: %.1f times the time, %.1f times the memory of -strip\n",
               n, a[1], (a[2] > 0 ? vs / a[2] : 0), (a[3] > 0 ? ks / a[3] : 0)
      }'
    fi
    prev="$n $vs $ks"
  done
  gcc_ring
}

# gcc -O1 on the generated C of the rings of 1,000 and 10,000. Its processor
# time moves by half with the load of the machine (another process on the
# same core or cache), faster than a compilation of a minute lasts, so a
# least time favours the short compilation: a round compiles the larger file
# once while the smaller one compiles again and again beside it, so that
# both meet the same load, and each size's figure is its mean over 2 rounds.
gcc_ring() {
  local n pid round t
  for n in 1000 10000; do
    "$dir/bench/velmor_bench_ring" "$n" >"$dir/bench/ring$n.vlm"
    "$velc" -strip "$dir/bench/ring$n.vlm" "$dir/bench/ring$n.tts"
  done
  : >"$dir/bench/gcc1000.txt"
  : >"$dir/bench/gcc10000.txt"
  for ((round = 0; round < 2; round++)); do
    gcc_once 10000 >>"$dir/bench/gcc10000.txt" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      t=$(gcc_once 1000)
      # a run that ended after the larger one met less load
      kill -0 "$pid" 2>/dev/null && echo "$t" >>"$dir/bench/gcc1000.txt"
    done
    wait "$pid" || true
  done
  local g1 g2
  g1=$(mean <"$dir/bench/gcc1000.txt")
  g2=$(mean <"$dir/bench/gcc10000.txt")
  echo "gcc -O1 on the C of the ring of 1000: $g1 s ($(wc -c <"$dir/bench/ring1000.tts/ring1000.c") bytes)"
  echo "gcc -O1 on the C of the ring of 10000: $g2 s ($(wc -c <"$dir/bench/ring10000.tts/ring10000.c") bytes)"
  awk -v a="$g1" -v b="$g2" 'BEGIN {
    printf "gcc -O1, 10000 against 1000 instances: %.1f times\n", (a > 0 ? b / a : 0)
  }'
}

# The processor time of gcc -O1 on the C of the ring of $1, timed into a
# file of its own (least_cpu's would collide between two compilations).
gcc_once() {
  local tfile="$dir/bench/gcctime$1.txt"
  { TIMEFORMAT="%3U %3S"; time env -C "$dir/bench/ring$1.tts" gcc -std=gnu17 -O1 -c -I "$PWD/tests/toolbox" -o /dev/null "ring$1.c" >/dev/null 2>&1; } 2>"$tfile" || true
  awk '{printf "%.3f\n", $1 + $2}' "$tfile"
}

mean() { awk '{s += $1} END {printf "%.3f\n", (NR > 0 ? s / NR : 0)}'; }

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
    printf "1,000,000 lines against 100,000: %.1f times the time, %.1f times the memory\n",
           s2 / s1, k2 / k1
  }'
else
  front_end "${1:-100000}" "${2:-5}"
fi

#!/usr/bin/env bash
# Whole-run throughput beside `cat` of the same budget file from the page cache.
#
#   bash bench/throughput.sh
#
# Builds the optimised program, writes two benchmark runs into a scratch directory (a grid of
# 200 x 250 x 20 cells with 10 time steps, one of 100 x 125 x 20 cells with 40; nine records a
# time step), warms the page cache, then times the program and `cat M2.BUD >/dev/null` in turn
# over several rounds and prints the median ratio, the program's MB/s and its peak resident
# memory. Settings: BUILD_DIR (default build/release), ROUNDS (default 7), TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/release}
rounds=${ROUNDS:-7}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target varnostelk make_throughput_files peak_rss >/dev/null
program=$(realpath "$build/varnostelk")
generator=$(realpath "$build/bench/make_throughput_files")
peak_rss=$(realpath "$build/bench/peak_rss")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/varnostelk-throughput.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Seconds taken by a command, from the shell's microsecond clock.
seconds() {
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

peak_kilobytes() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%M' "$program" 2>&1 >/dev/null | tail -n 1
  else
    "$peak_rss" "$program" 2>&1 >/dev/null | awk '{ print $NF }'
  fi
}

run_program() { "$program" >/dev/null; }
run_cat() { cat M2.BUD >/dev/null; }

measure() {
  local name=$1 columns=$2 rows=$3 layers=$4 steps=$5
  local dir=$scratch/$name
  mkdir -p "$dir"
  "$generator" "$dir" "$columns" "$rows" "$layers" "$steps"
  (
    cd "$dir"
    local bytes
    bytes=$(stat -c %s M2.BUD)
    # Warm the page cache and check that the run completes.
    run_cat
    run_cat
    if ! "$program" >/dev/null; then
      echo "$name: the program failed" >&2
      exit 1
    fi
    : >ratios
    : >program_times
    : >cat_times
    for ((round = 1; round <= rounds; round++)); do
      local cat_time program_time
      cat_time=$(seconds run_cat)
      program_time=$(seconds run_program)
      echo "$cat_time" >>cat_times
      echo "$program_time" >>program_times
      awk -v p="$program_time" -v c="$cat_time" 'BEGIN { printf "%.4f\n", p / c }' >>ratios
    done
    local ratio program_median cat_median kilobytes
    ratio=$(median <ratios)
    program_median=$(median <program_times)
    cat_median=$(median <cat_times)
    kilobytes=$(peak_kilobytes)
    awk -v n="$name" -v cells=$((columns * rows * layers)) -v steps="$steps" -v b="$bytes" \
      -v r="$ratio" -v p="$program_median" -v c="$cat_median" -v k="$kilobytes" 'BEGIN {
        printf "%-8s %7d cells %3d steps %6.1f MB  program %7.4f s  cat %7.4f s  ratio %5.2f  %6.0f MB/s  peak RSS %5.1f MB\n",
          n, cells, steps, b / 1e6, p, c, r, b / 1e6 / p, k / 1024 }'
  )
}

echo "$(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg), $rounds rounds (median ratio of program to cat)"
measure million 200 250 20 10
measure quarter 100 125 20 40
